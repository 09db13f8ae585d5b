// A frame drawn band by band (Rasterizer.h, DeferredFrame). A sprite's quad is recorded
// with its set-up done: the rectangle, its table of texel columns and the cuts that narrow
// its rows to the texels that show, kept in one store, and the texel row's quotient, which
// is stepped on from band to band. Any other triangle keeps its vertices and is set up
// afresh in each band it may cover, drawn only into that band's rows: every decision is
// exact, so a triangle drawn in pieces of rows gives the pixels it gives drawn whole.
#include "Separable.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace raster {
namespace {

// The rows of one band, target and texels together, should stay in the first-level cache
// (32 or 48 KiB a core on the processors measured): measured, a band of 16 KiB beat
// 8 and 32 KiB.
constexpr std::int64_t BandBytes = 16 * 1024;

// Draws recorded before the frame is drawn in between; so many sprites are far more
// than a frame of the program's has, and few enough that the records take little memory.
constexpr std::int32_t RecordCapacity = 256;

// Room for the column tables of this many full-width rectangles, and at least for one
// of the widest with its cuts, so that an empty record always has room.
constexpr std::int64_t FullRowsStored = 32;

template <typename T> std::unique_ptr<T[]> Allocate(std::int64_t Count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(Count)]);
}

} // namespace

struct DeferredFrame::Record
{
    std::int64_t FirstRow; // the rows it may write
    std::int64_t LastRow;
    bool Quad;
    // A quad: rows of the rectangle's columns Left to Right, their texel columns at
    // Columns.
    SeparableRows Rows;
    ColumnCuts Cuts;
    const std::int32_t* Columns;
    std::int64_t Left;
    std::int64_t Right;
    // Any other triangle.
    Texture Source;
    bool Textured;
    DrawState State;
    Vertex Corners[3];
};

DeferredFrame::DeferredFrame() = default;
DeferredFrame::~DeferredFrame() = default;

bool DeferredFrame::Open(std::int32_t Width, std::int32_t Height, std::int32_t PixelBytes)
{
    const std::int64_t RowBytes = std::max<std::int64_t>(1, std::int64_t{Width} * PixelBytes);
    FBandRows = std::max<std::int64_t>(1, BandBytes / RowBytes);
    FBands = static_cast<std::int32_t>((std::max<std::int64_t>(Height, 0) + FBandRows - 1) / FBandRows);
    FCapacity = RecordCapacity;
    FStoreSize = FullRowsStored * std::min<std::int64_t>(std::max(Width, 0), MaxColumnTable) + MaxColumnTable +
                 ColumnCuts::MaxWidth + 1;
    FRecords = Allocate<Record>(FCapacity);
    FStore = Allocate<std::int32_t>(FStoreSize);
    FBandStart = Allocate<std::int32_t>(std::int64_t{FBands} + 1);
    FOrder = Allocate<std::int32_t>(FCapacity);
    FActive[0] = Allocate<std::int32_t>(FCapacity);
    FActive[1] = Allocate<std::int32_t>(FCapacity);
    return FRecords && FStore && FBandStart && FOrder && FActive[0] && FActive[1];
}

void DeferredFrame::Clear(std::uint32_t Colour)
{
    FClearing = true;
    FColour = Colour;
    FCount = 0;
    FStoreUsed = 0;
}

bool DeferredFrame::AddPair(const Target& Dest, const Texture* Source, const DrawState& State,
                            const Vertex (&First)[3], const Vertex (&Second)[3])
{
    if (!Drawable(Dest))
        return true;
    const Context Ctx = MakeContext(Dest, Source, State);
    RectangleSetup Found;
    if (!FindRectangle(Ctx, State.Cull, First, Second, Found)) {
        if (FCount + 2 > FCapacity)
            return false;
        return AddTriangle(Dest, Source, State, First) && AddTriangle(Dest, Source, State, Second);
    }
    if (Found.Left > Found.Right || Found.Top > Found.Bottom)
        return true;
    const std::int64_t Count = Found.Right - Found.Left + 1;
    const bool Narrowed =
        Blends(Ctx.Mixing) && Ctx.Tex.Rows != nullptr && Ctx.Tex.Width <= ColumnCuts::MaxWidth;
    const std::int64_t Room = Count + (Narrowed ? Ctx.Tex.Width + 1 : 0);
    if (FCount == FCapacity || FStoreUsed + Room > FStoreSize)
        return false;
    Record& R = FRecords[FCount++];
    std::int32_t* Columns = FStore.get() + FStoreUsed;
    FStoreUsed += Room;
    const Run Direction = FillColumns(Columns, Found.S.U, Ctx.Tex, Found.Left, Found.Top, Count);
    R.Cuts = ColumnCuts{};
    if (Narrowed)
        R.Cuts.Measure(Columns, Count, Ctx.Tex.Width, Direction, Columns + Count);
    R.FirstRow = Found.Top;
    R.LastRow = Found.Bottom;
    R.Quad = true;
    R.Rows = {Ctx.Tex, Ctx.Columns, Found.S.V.Down, Found.S.V.Den, Found.S.V.At(Found.Left, Found.Top)};
    R.Columns = Columns;
    R.Left = Found.Left;
    R.Right = Found.Right;
    return true;
}

bool DeferredFrame::AddTriangle(const Target& Dest, const Texture* Source, const DrawState& State,
                                const Vertex (&Corners)[3])
{
    if (!Drawable(Dest) || !Finite(Corners[0]) || !Finite(Corners[1]) || !Finite(Corners[2]))
        return true;
    if (FCount == FCapacity)
        return false;
    // Snapping moves a vertex by at most half a 1/256 of a pixel, and clipping only takes
    // away: the rows between the vertices' widened to whole pixels hold every pixel drawn.
    const auto Height = static_cast<double>(Dest.Height);
    double Top = Height;
    double Bottom = -1.0;
    for (const Vertex& V : Corners) {
        const double Y = ToScreen(Dest, V).Y;
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
    }
    const std::int64_t FirstRow = static_cast<std::int64_t>(std::floor(std::max(Top, -1.0)));
    const std::int64_t LastRow = static_cast<std::int64_t>(std::ceil(std::min(Bottom, Height)));
    Record& R = FRecords[FCount];
    R.FirstRow = std::max<std::int64_t>(FirstRow, 0);
    R.LastRow = std::min<std::int64_t>(LastRow, Dest.Height - 1);
    if (R.FirstRow > R.LastRow)
        return true;
    ++FCount;
    R.Quad = false;
    R.Textured = Source != nullptr;
    if (Source != nullptr)
        R.Source = *Source;
    R.State = State;
    std::copy(Corners, Corners + 3, R.Corners);
    return true;
}

void DeferredFrame::Draw(const Target& Dest)
{
    // The records by the band each starts in, in the order they were made (a counting
    // sort); then, band after band, those that cover it, still in that order: the ones
    // from bands above that reach it merged with the ones that start in it.
    std::int32_t* Start = FBandStart.get();
    std::fill(Start, Start + FBands + 1, 0);
    for (std::int32_t K = 0; K < FCount; ++K)
        ++Start[FRecords[K].FirstRow / FBandRows + 1];
    for (std::int32_t B = 0; B < FBands; ++B)
        Start[B + 1] += Start[B];
    for (std::int32_t K = 0; K < FCount; ++K)
        FOrder[Start[FRecords[K].FirstRow / FBandRows]++] = K;
    // Start[B] is now where band B + 1's records begin.
    std::int32_t* Active = FActive[0].get();
    std::int32_t* Next = FActive[1].get();
    std::int32_t ActiveCount = 0;
    std::int32_t Begin = 0;
    for (std::int32_t B = 0; B < FBands; ++B) {
        const std::int64_t Top = B * FBandRows;
        const std::int64_t Bottom = std::min<std::int64_t>(Top + FBandRows, Dest.Height) - 1;
        std::int32_t Merged = 0;
        std::int32_t Old = 0;
        std::int32_t Fresh = Begin;
        const std::int32_t End = Start[B];
        while (Old < ActiveCount || Fresh < End) {
            std::int32_t K;
            if (Fresh == End || (Old < ActiveCount && Active[Old] < FOrder[Fresh]))
                K = Active[Old++];
            else
                K = FOrder[Fresh++];
            if (FRecords[K].LastRow >= Top)
                Next[Merged++] = K;
        }
        Begin = End;
        std::swap(Active, Next);
        ActiveCount = Merged;
        if (!FClearing && ActiveCount == 0)
            continue;

        if (FClearing)
            raster::Clear({Dest.Bits + Top * Dest.Pitch, Dest.Pitch, Dest.Width, static_cast<std::int32_t>(Bottom - Top + 1),
                           Dest.Format},
                          FColour);
        for (std::int32_t N = 0; N < ActiveCount; ++N) {
            Record& R = FRecords[Active[N]];
            const std::int64_t First = std::max(Top, R.FirstRow);
            const std::int64_t Last = std::min(Bottom, R.LastRow);
            if (R.Quad) {
                WriteSeparableRows(Dest, R.Rows, nullptr, R.Cuts, R.Columns, R.Left, R.Right, First, Last);
                continue;
            }
            Context Ctx = MakeContext(Dest, R.Textured ? &R.Source : nullptr, R.State);
            Ctx.FirstRow = First;
            Ctx.LastRow = Last;
            DrawTriangleIn(Ctx, R.State.Cull, R.Corners[0], R.Corners[1], R.Corners[2]);
        }
    }
    FClearing = false;
    FCount = 0;
    FStoreUsed = 0;
}

} // namespace raster
