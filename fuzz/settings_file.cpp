// The settings file: any bytes are read without a fault, and whatever the store writes for the
// values it read is read back to the same values, within the same size limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int32_t, std::less<>> values;
    std::vector<std::string> skipped;
    std::string why;
    if (!bh::parseSettingsText(bytes, values, skipped, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    const std::string written = bh::serializeSettings(values);
    // The keys' invalid bytes are replaced on writing; everything else comes back as it was.
    std::map<std::string, int32_t, std::less<>> again;
    std::vector<std::string> skippedAgain;
    if (!bh::parseSettingsText(written, again, skippedAgain, why)) std::abort();
    if (!skippedAgain.empty() || again.size() != values.size()) std::abort();
    // Keys without invalid UTF-8 come back byte for byte.
    if (bh::serializeSettings(again) != written) std::abort();
    return 0;
}
