// Counts the heap allocations this process makes through operator new and through
// malloc, calloc and realloc called from code linked into the benchmark (our runtime
// included; shared libraries such as SDL and pixman are not seen).
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationsSoFar();

} // namespace bench
