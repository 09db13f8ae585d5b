#include "Separable.h"

#include <algorithm>

namespace raster {
namespace {

// The rows of a separable triangle or rectangle, each narrowed by Spans (a triangle's
// edges) where it has them and by Cuts (the texels that show) where they are usable.
template <bool HasSpans, bool Narrowed>
void WriteRows(const Target& Dest, SeparableRows& Rows, RowSpans* Spans, const ColumnCuts& Cuts,
               const std::int32_t* Columns, std::int64_t Left, std::int64_t Right, std::int64_t Top,
               std::int64_t Bottom)
{
    // Copies, so that they stay in registers across the calls to the writer, which might
    // otherwise have changed them for all the compiler knows.
    const Sampler Tex = Rows.Tex;
    const ColumnsWriter Write = Rows.Write;
    const std::int64_t Pitch = Dest.Pitch;
    const QuotientStep Down = Rows.Down;
    const std::int64_t Den = Rows.Den;
    const std::int64_t PixelBytes = Dest.Format == PixelFormat::X8R8G8B8 ? 4 : 2;
    Quotient V = Rows.V;
    // Rows and columns from here on count from the top left of the box.
    std::uint8_t* RowOut = Dest.Bits + Top * Pitch + Left * PixelBytes;
    for (std::int64_t J = Top; J <= Bottom; ++J, RowOut += Pitch) {
        std::int64_t First = 0;
        std::int64_t Last = Right - Left;
        if constexpr (HasSpans) {
            First = Left;
            Last = Right;
            Spans->Next(First, Last);
            First -= Left;
            Last -= Left;
        }
        const std::int64_t SourceRow = Addressed(V.Q, Tex.Height, Tex.AddressV);
        Advance(V, Down, Den);
        if constexpr (Narrowed)
            Cuts.Narrow(Tex.Rows[SourceRow], First, Last);
        if (First <= Last)
            Write(RowOut + First * PixelBytes, {Tex.Bits + SourceRow * Tex.Pitch, Tex.Width}, Columns + First,
                  Last - First + 1);
    }
    Rows.V = V;
}

} // namespace

Run FillColumns(std::int32_t* Columns, const TexelCoordinate& U, const Sampler& Tex, std::int64_t Left,
                std::int64_t Top, std::int64_t Count)
{
    Quotient X = U.At(Left, Top);
    const std::int64_t FirstQ = X.Q;
    std::int64_t LastQ = FirstQ;
    for (std::int64_t N = 0; N < Count; ++N) {
        LastQ = X.Q;
        Columns[N] = static_cast<std::int32_t>(Addressed(LastQ, Tex.Width, Tex.AddressU));
        Advance(X, U.Right, U.Den);
    }
    if (std::min(FirstQ, LastQ) < 0 || std::max(FirstQ, LastQ) >= Tex.Width)
        return Run::Unknown;
    return U.Right.Q >= 0 ? Run::Rising : Run::Falling;
}

void ColumnCuts::Measure(const std::int32_t* Columns, std::int64_t Count, std::int32_t TexWidth, Run Direction,
                         std::int32_t* Cut)
{
    if (TexWidth > MaxWidth)
        return;
    if (Direction == Run::Unknown) {
        bool Rises = false;
        bool Falls = false;
        for (std::int64_t N = 1; N < Count; ++N) {
            Rises |= Columns[N] > Columns[N - 1];
            Falls |= Columns[N] < Columns[N - 1];
        }
        if (Rises && Falls)
            return;
        Direction = Falls ? Run::Falling : Run::Rising;
    }
    FRising = Direction == Run::Rising;
    // Cut[c] is the least index of an entry on the far side of c: the entries are
    // scattered to their columns, from the last to the first so that the first of
    // equal ones stands, and the least index is then carried across the columns no
    // entry landed on. No step waits on the one before through memory or a branch.
    for (std::int32_t C = 0; C <= TexWidth; ++C)
        Cut[C] = static_cast<std::int32_t>(Count);
    if (FRising) {
        // Entries at or past c: c itself and the columns above it.
        for (std::int64_t N = Count - 1; N >= 0; --N)
            Cut[Columns[N]] = static_cast<std::int32_t>(N);
        std::int32_t Least = Cut[TexWidth];
        for (std::int32_t C = TexWidth - 1; C >= 0; --C)
            Cut[C] = Least = std::min(Least, Cut[C]);
    } else {
        // Entries below c: an entry at v counts for every c above v.
        for (std::int64_t N = Count - 1; N >= 0; --N)
            Cut[Columns[N] + 1] = static_cast<std::int32_t>(N);
        std::int32_t Least = Cut[0];
        for (std::int32_t C = 1; C <= TexWidth; ++C)
            Cut[C] = Least = std::min(Least, Cut[C]);
    }
    FCut = Cut;
    FUsable = true;
}

void WriteSeparableRows(const Target& Dest, SeparableRows& Rows, RowSpans* Spans, const ColumnCuts& Cuts,
                        const std::int32_t* Columns, std::int64_t Left, std::int64_t Right, std::int64_t Top,
                        std::int64_t Bottom)
{
    if (Spans != nullptr) {
        if (Cuts.Usable())
            WriteRows<true, true>(Dest, Rows, Spans, Cuts, Columns, Left, Right, Top, Bottom);
        else
            WriteRows<true, false>(Dest, Rows, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    } else if (Cuts.Usable()) {
        WriteRows<false, true>(Dest, Rows, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    } else {
        WriteRows<false, false>(Dest, Rows, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    }
}

void RasterizeSeparable(const Context& Ctx, const Setup& S, RowSpans* Spans, std::int64_t Left, std::int64_t Right,
                        std::int64_t Top, std::int64_t Bottom)
{
    std::int32_t Columns[MaxColumnTable];
    std::int32_t Cut[ColumnCuts::MaxWidth + 1];
    const Run Direction = FillColumns(Columns, S.U, Ctx.Tex, Left, Top, Right - Left + 1);
    ColumnCuts Cuts;
    if (Blends(Ctx.Mixing) && Ctx.Tex.Rows != nullptr)
        Cuts.Measure(Columns, Right - Left + 1, Ctx.Tex.Width, Direction, Cut);
    SeparableRows Rows{Ctx.Tex, Ctx.Columns, S.V.Down, S.V.Den, S.V.At(Left, Top)};
    WriteSeparableRows(Ctx.Dest, Rows, Spans, Cuts, Columns, Left, Right, Top, Bottom);
}

} // namespace raster
