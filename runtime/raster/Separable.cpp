#include "Separable.h"

#include <algorithm>

namespace raster {
namespace {

// Which way a table of texel columns runs, where that is known without looking.
enum class Run : std::uint8_t { Rising, Falling, Unknown };

// The addressed texel columns of Count pixels from column Left, stepped exactly. Every
// column lies inside the triangle's bounding box, where a separable u is between its
// values at the vertices, so each quotient is within 2^23 of zero and fits 32 bits, as
// does the addressed column, below the texture's width. The quotient moves one way, so
// when both ends are inside the texture no address mode is at work and the table runs
// the way the step does.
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

// Where the texel columns of a span cross each texel column, for narrowing its rows to
// the texels that show. Only for tables that run one way: Cut[c] is the index of the
// first entry at or past c in the direction they run (>= c rising, < c falling), for c
// from 0 to the texture's width, found once per triangle instead of once per row.
class ColumnCuts
{
public:
    // Textures up to this wide; wider ones are not narrowed.
    static constexpr std::int32_t MaxWidth = 2048;

    // Usable afterwards unless the table runs both ways or the texture is too wide.
    // Direction says which way it runs, if that is known.
    void Measure(const std::int32_t* Columns, std::int64_t Count, std::int32_t TexWidth, Run Direction)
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
            FCut[C] = static_cast<std::int32_t>(Count);
        if (FRising) {
            // Entries at or past c: c itself and the columns above it.
            for (std::int64_t N = Count - 1; N >= 0; --N)
                FCut[Columns[N]] = static_cast<std::int32_t>(N);
            std::int32_t Least = FCut[TexWidth];
            for (std::int32_t C = TexWidth - 1; C >= 0; --C)
                FCut[C] = Least = std::min(Least, FCut[C]);
        } else {
            // Entries below c: an entry at v counts for every c above v.
            for (std::int64_t N = Count - 1; N >= 0; --N)
                FCut[Columns[N] + 1] = static_cast<std::int32_t>(N);
            std::int32_t Least = FCut[0];
            for (std::int32_t C = 1; C <= TexWidth; ++C)
                FCut[C] = Least = std::min(Least, FCut[C]);
        }
        FUsable = true;
    }

    bool Usable() const { return FUsable; }

    // Narrows the entries First to Last of the table to those within Extent.
    void Narrow(const RowExtent& Extent, std::int64_t& First, std::int64_t& Last) const
    {
        const std::int32_t From = FCut[FRising ? Extent.First : Extent.Last + 1];
        const std::int32_t To = FCut[FRising ? Extent.Last + 1 : Extent.First];
        First = std::max<std::int64_t>(First, From);
        Last = std::min<std::int64_t>(Last, To - 1);
    }

private:
    bool FUsable = false;
    bool FRising = true;
    std::int32_t FCut[MaxWidth + 1];
};

// The rows of a separable triangle or rectangle, each narrowed by Spans (a triangle's
// edges) where it has them and by Cuts (the texels that show) where they are usable.
template <bool HasSpans, bool Narrowed>
void WriteRows(const Context& Ctx, const Setup& S, RowSpans* Spans, const ColumnCuts& Cuts, const std::int32_t* Columns,
               std::int64_t Left, std::int64_t Right, std::int64_t Top, std::int64_t Bottom)
{
    // Copies, so that they stay in registers across the calls to the writer, which might
    // otherwise have changed them for all the compiler knows.
    const Sampler Tex = Ctx.Tex;
    const ColumnsWriter Write = Ctx.Columns;
    const std::int64_t Pitch = Ctx.Dest.Pitch;
    const QuotientStep Down = S.V.Down;
    const std::int64_t Den = S.V.Den;
    const std::int64_t PixelBytes = Ctx.Dest.Format == PixelFormat::X8R8G8B8 ? 4 : 2;
    Quotient V = S.V.At(Left, Top);
    // Rows and columns from here on count from the top left of the box.
    std::uint8_t* RowOut = Ctx.Dest.Bits + Top * Pitch + Left * PixelBytes;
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
}

} // namespace

void RasterizeSeparable(const Context& Ctx, const Setup& S, RowSpans* Spans, std::int64_t Left, std::int64_t Right,
                        std::int64_t Top, std::int64_t Bottom)
{
    std::int32_t Columns[MaxColumnTable];
    const Run Direction = FillColumns(Columns, S.U, Ctx.Tex, Left, Top, Right - Left + 1);
    ColumnCuts Cuts;
    if (Blends(Ctx.Mixing) && Ctx.Tex.Rows != nullptr)
        Cuts.Measure(Columns, Right - Left + 1, Ctx.Tex.Width, Direction);
    if (Spans != nullptr) {
        if (Cuts.Usable())
            WriteRows<true, true>(Ctx, S, Spans, Cuts, Columns, Left, Right, Top, Bottom);
        else
            WriteRows<true, false>(Ctx, S, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    } else if (Cuts.Usable()) {
        WriteRows<false, true>(Ctx, S, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    } else {
        WriteRows<false, false>(Ctx, S, Spans, Cuts, Columns, Left, Right, Top, Bottom);
    }
}

} // namespace raster
