// Peak memory of the windowed game on every drivable scene, split into the GL driver's share
// (its libraries' code and data), the game's own (heap and other anonymous memory) and the
// rest (the program's and other libraries' files). Each scene runs in a fresh process of this
// program (`--one LABEL`): it is driven for some seconds (kept under way, and failing when it
// was not) while /proc/self/smaps is read, and the split at the largest resident size is
// printed with the process's peak (VmHWM).
// Needs a display: without one it runs itself again under xvfb-run, as the render benchmark.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/support/DriveKeeper.h"
#include "bench/support/DriveStage.h"
#include "platform/render/gl/GameRenderer.h"

namespace {

constexpr double kGameOwnAimMb = 80;  // models and their coarse copies included
constexpr int kFrames = 300;          // five seconds of driving
constexpr int kSampleEvery = 20;      // frames between reads of smaps

struct Split {
    double driver = 0, game = 0, other = 0;  // kB
    double total() const { return driver + game + other; }
};

// Libraries of the GL stack: the dispatch libraries, the Mesa drivers and the compiler they
// carry (llvmpipe's shaders are compiled by LLVM), and the kernel's DRM helpers.
bool isDriverFile(const std::string& path) {
    for (const char* part : {"_dri.so", "libgallium", "libLLVM", "libGLX", "libGL.so", "libEGL", "libglapi",
                             "libGLdispatch", "libOpenGL", "libdrm", "libvulkan", "/dev/dri"})
        if (path.find(part) != std::string::npos) return true;
    return false;
}

// Resident sizes of the mappings in /proc/self/smaps, by whom they belong to.
Split readSplit() {
    std::ifstream in("/proc/self/smaps");
    Split s;
    std::string line;
    double* bucket = &s.other;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A mapping's header starts with its address range; its fields follow as "Name: value kB".
        if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
            std::istringstream header(line);
            std::string range, perms, offset, dev, inode, path;
            header >> range >> perms >> offset >> dev >> inode;
            std::getline(header, path);
            size_t start = path.find_first_not_of(' ');
            path = start == std::string::npos ? "" : path.substr(start);
            bool anonymous = path.empty() || path[0] == '[';
            bucket = anonymous ? &s.game : isDriverFile(path) ? &s.driver : &s.other;
            continue;
        }
        if (line.rfind("Rss:", 0) == 0) *bucket += std::atof(line.c_str() + 4);
    }
    return s;
}

double peakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
    return 0;
}

int runOne(const std::string& label) {
    const bh::bench::DriveScene* scene = bh::bench::findDriveScene(label);
    std::string error;
    if (!scene) {
        std::fprintf(stderr, "window_memory: no scene %s\n", label.c_str());
        return 1;
    }
    bh::GlWindow* window = bh::bench::openWindow(error);
    std::unique_ptr<bh::Engine> engine = window ? bh::bench::startDriving(*scene, error) : nullptr;
    auto renderer = std::make_unique<bh::GameRenderer>();
    if (!engine || !renderer->init(error)) {
        std::fprintf(stderr, "window_memory: %s\n", error.c_str());
        return 1;
    }
    int w = 0, h = 0;
    window->drawableSize(w, h);
    Split atPeak;
    bh::bench::DriveKeeper keeper(*engine);
    for (int i = 0; i < kFrames; ++i) {
        engine->tick(1.0f / 60.0f);
        keeper.afterFrame(1.0f / 60.0f);
        renderer->draw(*engine, w, h);
        window->swap();
        if (i % kSampleEvery == kSampleEvery - 1) {
            Split s = readSplit();
            if (s.total() > atPeak.total()) atPeak = s;
        }
    }
    if (!keeper.droveAllTheWay(error)) {
        std::fprintf(stderr, "window_memory: %s was not driven: %s\n", label.c_str(), error.c_str());
        return 1;
    }
    std::printf("memory %s %.0f %.0f %.0f %.0f\n", label.c_str(), peakKb(), atPeak.driver, atPeak.game,
                atPeak.other);
    std::fflush(stdout);
    renderer.reset();
    engine.reset();
    bh::bench::closeWindow();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bh::bench::ensureDisplay(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--one") return runOne(argv[i + 1]);
    int failures = 0;
    for (const bh::bench::DriveScene& scene : bh::bench::driveScenes()) {
        std::string command = "'" + std::string(argv[0]) + "' --one " + scene.label;
        FILE* child = popen(command.c_str(), "r");
        char buf[512];
        std::string line, out;
        while (child && std::fgets(buf, sizeof buf, child)) out += buf;
        if (!child || pclose(child) != 0 || out.find("memory ") == std::string::npos) {
            std::fprintf(stderr, "window_memory: %s did not run\n%s", scene.label.c_str(), out.c_str());
            ++failures;
            continue;
        }
        std::istringstream fields(out.substr(out.find("memory ")));
        std::string word, label;
        double peak = 0, driver = 0, game = 0, other = 0;
        fields >> word >> label >> peak >> driver >> game >> other;
        std::printf(
            "window_memory %s: peak %.1f MB; at the largest reading: GL driver %.1f MB, game's own %.1f MB, "
            "other files %.1f MB\n",
            label.c_str(), peak / 1024, driver / 1024, game / 1024, other / 1024);
        figures::report("memory_" + label + "_peak_mb", "windowed peak resident size in " + label + ", MB",
                        peak / 1024, figures::Aim::none());
        figures::report("memory_" + label + "_driver_mb", "GL driver's share in " + label + ", MB",
                        driver / 1024, figures::Aim::none());
        figures::report("memory_" + label + "_game_mb",
                        "game's own share (heap and anonymous) in " + label + ", MB", game / 1024,
                        figures::Aim::atMost(kGameOwnAimMb));
    }
    return failures ? 1 : 0;
}
