// Separable texturing (u along rows only, v down columns only): the texel column of every
// pixel column is worked out once, into a table, and the texel row once a row.
#pragma once

#include "Setup.h"

namespace raster {

// Separable triangles up to this many columns wide keep their texel columns in a table on
// the stack (8 KiB); wider ones take the general path.
constexpr std::int64_t MaxColumnTable = 2048;

// A separable triangle or rectangle without depth test, Right - Left < MaxColumnTable:
// one table of texel columns for all of it, one exact step of the texel row per row.
// Spans narrows each row to the covered pixels; null for a rectangle, whose rows are
// covered from Left to Right. Of S's steps only U.Right and V.Down are used.
void RasterizeSeparable(const Context& Ctx, const Setup& S, RowSpans* Spans, std::int64_t Left, std::int64_t Right,
                        std::int64_t Top, std::int64_t Bottom);

} // namespace raster
