// fishtank_web_bench: the program's frame through our runtime compiled to WebAssembly,
// headless (no Present), on the same school and timed the same way as fishtank_bench's
// "ours" natively. bench/web/run.sh runs it in headless Chromium beside the native one.
#include "../Fixtures.h"
#include "../Renderers.h"
#include "../Timing.h"

#include <vcl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main()
{
    using namespace bench;
    Application->Initialize();
    std::string Error;
    FishPictures Pictures;
    // The pictures are part of the program (linked in as files).
    if (!LoadPictures("/assets", Pictures, Error)) {
        std::fprintf(stderr, "fishtank_web_bench: %s\n", Error.c_str());
        return 1;
    }
    const School Fishes = MakeSchool(10);
    auto Ours = MakeOurRenderer(308, 327, Fishes, Pictures, Error);
    if (!Ours) {
        std::fprintf(stderr, "fishtank_web_bench: %s\n", Error.c_str());
        return 1;
    }
    // The browser compiles WebAssembly quickly first and well only for code that has
    // run hot for a while; the timing starts once that is done.
    const auto WarmUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < WarmUntil)
        if (!Ours->Frame()) {
            std::fprintf(stderr, "fishtank_web_bench: a frame failed\n");
            return 1;
        }
    std::vector<Timing> T;
    if (!TimeInterleaved({{"ours", [&Ours] { return Ours->Frame(); }}}, TimingPlan{41, 20e6, 20e9}, T, Error)) {
        std::fprintf(stderr, "fishtank_web_bench: %s\n", Error.c_str());
        return 1;
    }
    std::printf("10 fish, 308x327: ours %.0f ns, IQR / median %.1f%%\n", T[0].MedianNs, T[0].Spread * 100.0);
    return 0;
}
