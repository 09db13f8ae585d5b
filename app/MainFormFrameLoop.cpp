#include "MainForm.h"

#include "School.h"

int FrameCount = 0;

namespace {

// Frame-rate updates come only after strictly more than this many milliseconds.
constexpr DWORD MeterInterval = 50;

} // namespace

void TfrmD3D::ApplicationEvents1Idle(TObject*, bool& Done)
{
    if (!Rendering) {
        Done = false;
        return;
    }

    // Counted before it is drawn, so a frame that fails still counts.
    ++FrameCount;

    HRESULT hr = Render();
    if (FAILED(hr)) {
        Rendering = false;
        ReportError("Render", hr);
        return;
    }

    // Unsigned arithmetic keeps the difference true across the tick counter's wrap.
    DWORD Elapsed = GetTickCount() - LastTick;
    if (Elapsed > MeterInterval) {
        double Rate = static_cast<double>(static_cast<std::int64_t>(FrameCount) * 1000) / Elapsed;
        SetCaption("FPS = " + Format("%6.2f", Rate));
        FrameCount = 0;

        for (auto& Fish : Fishes)
            if (Fish)
                Fish->Move();

        // Taken after the fish have moved, so the time spent moving them falls
        // between two intervals.
        LastTick = GetTickCount();
    }

    Done = false;
}
