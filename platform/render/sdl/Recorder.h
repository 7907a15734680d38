// Recorder: writes the autopilot commands of a played run, so that the run replays.
#pragma once

#include <fstream>
#include <string>

namespace bh {

// A played run is recorded frame by frame: the commands that happened before a frame, then the
// frame itself. Runs of quiet frames fold into one "frames N" line. The window loop steps the
// engine with a fixed frame time while recording so that the script replays the same frames.
class Recorder {
public:
    Recorder(const std::string& path, const std::string& game);
    ~Recorder();
    bool ok() const { return out_.good(); }
    // One command line, exactly as the autopilot reads it, e.g. "key left down",
    // "press \"path:Canvas/Start\"", "axis Horizontal 0.5".
    void command(const std::string& line);
    // One engine frame has run.
    void frameDone();
    // Quotes a selector or argument when it holds spaces.
    static std::string quote(const std::string& word);

private:
    void flushFrames();
    std::ofstream out_;
    long quietFrames_ = 0;
};

}  // namespace bh
