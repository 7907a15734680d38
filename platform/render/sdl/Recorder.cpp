// Recorder: command lines with folded frame counts.
#include "platform/render/sdl/Recorder.h"

namespace bh {

Recorder::Recorder(const std::string& path, const std::string& game) : out_(path) {
    // The header is the e2e runner's too, so a recording can become a test as it is.
    out_ << "# game: " << game << "\n";
    out_ << "# recorded run; replay with: boxhaul --headless --game " << game << " --script FILE\n";
}

Recorder::~Recorder() {
    flushFrames();
}

void Recorder::flushFrames() {
    if (quietFrames_ > 0) out_ << "frames " << quietFrames_ << "\n";
    quietFrames_ = 0;
    out_.flush();
}

void Recorder::command(const std::string& line) {
    flushFrames();
    out_ << line << "\n";
}

void Recorder::frameDone() {
    ++quietFrames_;
}

std::string Recorder::quote(const std::string& word) {
    if (word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string q = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

}  // namespace bh
