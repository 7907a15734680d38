// Model files: any bytes given as a .glb are flattened or refused with a message, for the whole
// scene and for a wheel's node; nothing throws, overflows or reads outside the file's buffers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* node : {"", "wheel_fl"}) {
        bh::ModelLook look;
        std::string error;
        if (bh::parseModel(data, size, node, look, error)) {
            for (const bh::ModelPart& part : look.parts)
                for (uint32_t i : part.indices)
                    if (i >= part.vertices.size()) std::abort();
        } else if (error.empty()) {
            std::abort();  // a refusal always says why
        }
    }
    return 0;
}
