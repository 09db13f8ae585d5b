// Counts the heap allocations of a test or benchmark process: every form of operator
// new, and malloc, calloc and realloc called from code linked in statically (through the
// linker's --wrap, which linking this library turns on). Shared libraries such as SDL
// and pixman are not seen.
#pragma once

#include <cstdint>

namespace allocationcounter {

std::uint64_t AllocationsSoFar();

} // namespace allocationcounter
