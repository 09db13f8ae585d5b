// fishtank_present_only SECONDS: the program's window with nothing drawn, the floor
// for its frame rate when every frame is sent whole. Each frame clears the back buffer
// to the program's cyan, or one step of blue from it in every other frame, so that no
// frame is the same as the one the window shows, and presents it through our runtime,
// as fast as it goes, handling window events between frames. Prints "FPS = rate" over
// the run, the first half second left out.
#include "OurDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Width = 308;
constexpr int Height = 327;
constexpr D3DCOLOR ClearColours[2] = {D3DCOLOR_ARGB(0, 0, 255, 255), D3DCOLOR_ARGB(0, 0, 255, 254)};

bool PumpEvents()
{
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0)
        if (Event.type == SDL_QUIT)
            return false;
    return true;
}

bool Frame(IDirect3DDevice8* Device, D3DCOLOR Colour)
{
    return SUCCEEDED(Device->Clear(0, nullptr, D3DCLEAR_TARGET, Colour, 0.0f, 0)) &&
           SUCCEEDED(Device->BeginScene()) && SUCCEEDED(Device->EndScene()) &&
           SUCCEEDED(Device->Present(nullptr, nullptr, nullptr, nullptr));
}

int Run(double Seconds)
{
    using Clock = std::chrono::steady_clock;
    bench::OurDevice Device;
    std::string Error;
    if (!bench::MakeOurDevice(Width, Height, true, "present only", Device, Error)) {
        std::fprintf(stderr, "fishtank_present_only: %s\n", Error.c_str());
        return 1;
    }
    const auto Start = Clock::now();
    const auto Counting = Start + std::chrono::milliseconds(500);
    const auto End = Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds));
    long Frames = 0;
    unsigned Drawn = 0;
    Clock::time_point Now = Start;
    while (Now < End && PumpEvents()) {
        if (!Frame(Device.Device.Get(), ClearColours[Drawn++ & 1u])) {
            std::fprintf(stderr, "fishtank_present_only: a frame failed\n");
            return 1;
        }
        Now = Clock::now();
        if (Now >= Counting)
            ++Frames;
    }
    const double Counted = std::chrono::duration<double>(Now - Counting).count();
    std::printf("FPS = %.2f\n", Counted > 0.0 ? static_cast<double>(Frames) / Counted : 0.0);
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    const double Seconds = Argc > 1 ? std::atof(Argv[1]) : 5.0;
    if (Argc > 2 || Seconds <= 0.5) {
        std::fprintf(stderr, "usage: fishtank_present_only [SECONDS > 0.5]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    const int Result = Run(Seconds);
    SDL_Quit();
    return Result;
}
