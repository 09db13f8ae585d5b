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

int Distance(FrameFormat Format, std::uint32_t A, std::uint32_t B)
{
    return ChannelDistance(LayoutOf(Format), A, B);
}

namespace {

// Where window pixel N of Count samples a back buffer SourceCount pixels across.
struct Taken
{
    int First;     // the pixel Nearest takes, or the first of the two at whose border it samples
    int Last;      // the second of those two, or First again
    int Low;       // the two pixels Bilinear blends (one, at the edges)
    int High;
    double Weight; // High's share
};

Taken TakenAt(int N, int Count, int SourceCount)
{
    // The centre of window pixel N lies A / D back buffer pixels in.
    const long long A = (2LL * N + 1) * SourceCount;
    const long long D = 2LL * Count;
    Taken T{};
    T.Last = std::min(SourceCount - 1, static_cast<int>(A / D));
    T.First = A % D == 0 ? std::max(0, T.Last - 1) : T.Last;
    // Measured from the centre of pixel 0 instead: (A - Count) / D.
    const long long C = A - Count;
    const long long Below = C >= 0 ? C / D : -((D - 1 - C) / D);
    T.Weight = static_cast<double>(C - Below * D) / static_cast<double>(D);
    T.Low = static_cast<int>(std::clamp<long long>(Below, 0, SourceCount - 1));
    T.High = static_cast<int>(std::clamp<long long>(Below + 1, 0, SourceCount - 1));
    return T;
}

bool TakenByNearest(const Frame& Source, const Taken& X, const Taken& Y, std::uint32_t Shown)
{
    for (const int J : {Y.First, Y.Last})
        for (const int I : {X.First, X.Last})
            if (ChannelDistance(LayoutOf(Source.Format), Source.At(I, J), Shown) == 0)
                return true;
    return false;
}

// How far a bilinear filter may be from the exact blend, in steps. With weights held to
// 1/256, as llvmpipe holds them, each of its two blends may miss by half a step across
// an edge that spans every step, and the result is rounded once more.
constexpr double BilinearSlack = 2.0;

bool TakenByBilinear(const Frame& Source, const Taken& X, const Taken& Y, std::uint32_t Shown)
{
    for (const Channel& C : LayoutOf(Source.Format).Channels) {
        const auto Value = [&](int I, int J) { return static_cast<double>(C.Of(Source.At(I, J))); };
        const double Top = Value(X.Low, Y.Low) * (1 - X.Weight) + Value(X.High, Y.Low) * X.Weight;
        const double Bottom = Value(X.Low, Y.High) * (1 - X.Weight) + Value(X.High, Y.High) * X.Weight;
        const double Blend = Top * (1 - Y.Weight) + Bottom * Y.Weight;
        if (std::fabs(static_cast<double>(C.Of(Shown)) - Blend) > BilinearSlack)
            return false;
    }
    return true;
}

} // namespace

std::size_t StrayPixels(const Frame& Source, const Frame& Window, Filter By)
{
    std::size_t Stray = 0;
    for (int Y = 0; Y < Window.Height; ++Y) {
        const Taken Row = TakenAt(Y, Window.Height, Source.Height);
        for (int X = 0; X < Window.Width; ++X) {
            const Taken Column = TakenAt(X, Window.Width, Source.Width);
            const std::uint32_t Shown = Window.At(X, Y);
            const bool Given = By == Filter::Nearest ? TakenByNearest(Source, Column, Row, Shown)
                                                     : TakenByBilinear(Source, Column, Row, Shown);
            Stray += Given ? 0 : 1;
        }
    }
    return Stray;
}

Area PixelsUnder(const Frame& Source, int Width, int Height, int X, int Y)
{
    const Taken Column = TakenAt(X, Width, Source.Width);
    const Taken Row = TakenAt(Y, Height, Source.Height);
    return {std::min(Column.First, Column.Low), std::min(Row.First, Row.Low), std::max(Column.Last, Column.High),
            std::max(Row.Last, Row.High)};
}

bool Uneven(const Frame& First, const Frame& Second, const Area& Under)
{
    for (const Channel& C : LayoutOf(First.Format).Channels) {
        std::uint32_t Low = ~0u;
        std::uint32_t High = 0;
        for (const Frame* Source : {&First, &Second})
            for (int J = Under.Top; J <= Under.Bottom; ++J)
                for (int I = Under.Left; I <= Under.Right; ++I) {
                    Low = std::min(Low, C.Of(Source->At(I, J)));
                    High = std::max(High, C.Of(Source->At(I, J)));
                }
        if (High - Low > 1)
            return true;
    }
    return false;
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
