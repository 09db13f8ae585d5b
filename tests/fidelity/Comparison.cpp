#include "Comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fidelity {
namespace {

// The largest difference of any channel of two stored words.
int ChannelDistance(const Layout& Pixels, std::uint32_t A, std::uint32_t B)
{
    int Largest = 0;
    for (const Channel& C : Pixels.Channels)
        Largest = std::max(Largest, std::abs(static_cast<int>(C.Of(A)) - static_cast<int>(C.Of(B))));
    return Largest;
}

std::uint32_t Widen(const Channel& C, std::uint32_t Word)
{
    const std::uint32_t Max = (1u << C.Bits) - 1;
    return (C.Of(Word) * 255 + Max / 2) / Max;
}

std::uint32_t Rgb(const Layout& Pixels, std::uint32_t Word)
{
    return Widen(Pixels.Channels[0], Word) << 16 | Widen(Pixels.Channels[1], Word) << 8 |
           Widen(Pixels.Channels[2], Word);
}

} // namespace

Difference& Difference::operator+=(const Difference& Other)
{
    Pixels += Other.Pixels;
    Exact += Other.Exact;
    WithinOne += Other.WithinOne;
    Largest = std::max(Largest, Other.Largest);
    return *this;
}

Difference Compare(const Frame& Ours, const Frame& Theirs)
{
    const Layout& Pixels = LayoutOf(Ours.Format);
    Difference Result;
    Result.Pixels = Ours.Words.size();
    for (std::size_t I = 0; I < Ours.Words.size(); ++I) {
        const int Distance = ChannelDistance(Pixels, Ours.Words[I], Theirs.Words[I]);
        Result.Exact += Distance == 0 ? 1 : 0;
        Result.WithinOne += Distance <= 1 ? 1 : 0;
        Result.Largest = std::max(Result.Largest, Distance);
    }
    return Result;
}

std::size_t StrayPixels(const Frame& Source, const Frame& Window)
{
    const Layout& Pixels = LayoutOf(Source.Format);
    // Source pixels from First to Last (inclusive) lie under window pixel N of Count.
    const auto Under = [](int N, int Count, int SourceCount, int& First, int& Last) {
        const double Scale = static_cast<double>(SourceCount) / Count;
        First = std::max(0, static_cast<int>(std::floor(N * Scale - 0.5)));
        Last = std::min(SourceCount - 1, static_cast<int>(std::ceil((N + 1) * Scale - 0.5)));
    };
    std::size_t Stray = 0;
    for (int Y = 0; Y < Window.Height; ++Y) {
        int Top = 0;
        int Bottom = 0;
        Under(Y, Window.Height, Source.Height, Top, Bottom);
        for (int X = 0; X < Window.Width; ++X) {
            int Left = 0;
            int Right = 0;
            Under(X, Window.Width, Source.Width, Left, Right);
            bool Inside = true;
            for (const Channel& C : Pixels.Channels) {
                int Low = 1 << C.Bits;
                int High = -1;
                for (int J = Top; J <= Bottom; ++J)
                    for (int I = Left; I <= Right; ++I) {
                        const auto Value = static_cast<int>(C.Of(Source.At(I, J)));
                        Low = std::min(Low, Value);
                        High = std::max(High, Value);
                    }
                const auto Shown = static_cast<int>(C.Of(Window.At(X, Y)));
                Inside = Inside && Shown >= Low - 1 && Shown <= High + 1;
            }
            Stray += Inside ? 0 : 1;
        }
    }
    return Stray;
}

testsupport::Image Picture(const Frame& Source)
{
    const Layout& Pixels = LayoutOf(Source.Format);
    testsupport::Image Shown{Source.Width, Source.Height, {}};
    Shown.Pixels.reserve(Source.Words.size());
    for (const std::uint32_t Word : Source.Words)
        Shown.Pixels.push_back(Rgb(Pixels, Word));
    return Shown;
}

testsupport::Image DifferencePicture(const Frame& Ours, const Frame& Theirs)
{
    const Layout& Pixels = LayoutOf(Ours.Format);
    testsupport::Image Shown{Ours.Width, Ours.Height, {}};
    Shown.Pixels.reserve(Ours.Words.size());
    for (std::size_t I = 0; I < Ours.Words.size(); ++I) {
        const int Distance = ChannelDistance(Pixels, Ours.Words[I], Theirs.Words[I]);
        if (Distance == 0) {
            const std::uint32_t C = Rgb(Pixels, Ours.Words[I]);
            const std::uint32_t Grey = (((C >> 16) & 255) + ((C >> 8) & 255) + (C & 255)) / 12 + 32;
            Shown.Pixels.push_back(Grey * 0x010101u);
        } else {
            Shown.Pixels.push_back(Distance == 1 ? 0xFFFF00u : 0xFF0000u);
        }
    }
    return Shown;
}

Frame FromCapture(const testsupport::Image& Captured, FrameFormat Format)
{
    const Layout& Pixels = LayoutOf(Format);
    Frame Made{Captured.Width, Captured.Height, Format, {}};
    Made.Words.reserve(Captured.Pixels.size());
    for (const std::uint32_t Colour : Captured.Pixels) {
        std::uint32_t Word = 0;
        for (int K = 0; K < 3; ++K) {
            const Channel& C = Pixels.Channels[K];
            const std::uint32_t Max = (1u << C.Bits) - 1;
            const std::uint32_t Eight = (Colour >> (16 - 8 * K)) & 255;
            Word |= ((Eight * Max + 127) / 255) << C.Shift;
        }
        Made.Words.push_back(Word);
    }
    return Made;
}

} // namespace fidelity
