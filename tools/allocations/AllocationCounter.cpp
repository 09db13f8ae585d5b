/*
 * Keeps one process-wide count that the replaced operator new forms and the wrapped C allocation
 * functions raise before they pass the request on. The C++ forms go through Allocate, which calls
 * the real malloc directly, so that one new is not counted again by the malloc wrapper. Releasing
 * memory leaves the count alone, and failed requests are included in it.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocationcounter {

// The replaced allocation functions have no other way to reach the count than one
// object of static storage; it lives here, behind this function.
std::atomic<std::uint64_t>& Allocations()
{
    // Constant initialisation makes the count usable by allocations that run before main.
    static std::atomic<std::uint64_t> Count{0};
    return Count;
}

// The count is not reset here, so a stretch of code is measured by subtracting two readings.
std::uint64_t AllocationsSoFar()
{
    return Allocations().load(std::memory_order_relaxed);
}

} // namespace allocationcounter

extern "C" {
void* __real_malloc(std::size_t Size);
void* __real_calloc(std::size_t Count, std::size_t Size);
void* __real_realloc(void* Block, std::size_t Size);
}

namespace {

void* Allocate(std::size_t Size, std::size_t Alignment)
{
    allocationcounter::Allocations().fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which AllocateOrThrow would take for exhausted
    // memory.
    if (Size == 0)
        Size = 1;
    if (Alignment <= alignof(std::max_align_t))
        return __real_malloc(Size);
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 become 128.
    return std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
}

void* AllocateOrThrow(std::size_t Size, std::size_t Alignment)
{
    void* Block = Allocate(Size, Alignment);
    if (Block == nullptr)
        throw std::bad_alloc();
    return Block;
}

} // namespace

void* operator new(std::size_t Size)
{
    return AllocateOrThrow(Size, alignof(std::max_align_t));
}
void* operator new[](std::size_t Size)
{
    return AllocateOrThrow(Size, alignof(std::max_align_t));
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return AllocateOrThrow(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return AllocateOrThrow(Size, static_cast<std::size_t>(Alignment));
}
// The nothrow forms skip AllocateOrThrow, so failure reaches the caller as null.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size, alignof(std::max_align_t));
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size, alignof(std::max_align_t));
}
// Blocks from both branches of Allocate can go to free, so every delete form ignores size and
// alignment.
void operator delete(void* Block) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, const std::nothrow_t&) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, const std::nothrow_t&) noexcept
{
    std::free(Block);
}

// The C allocator, reached through the linker's --wrap: every call to malloc, calloc
// and realloc from the objects linked here lands on these first.
extern "C" {
void* __wrap_malloc(std::size_t Size)
{
    allocationcounter::Allocations().fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(Size);
}
void* __wrap_calloc(std::size_t Count, std::size_t Size)
{
    allocationcounter::Allocations().fetch_add(1, std::memory_order_relaxed);
    return __real_calloc(Count, Size);
}
// Each call counts once, even if the block is resized in place.
void* __wrap_realloc(void* Block, std::size_t Size)
{
    allocationcounter::Allocations().fetch_add(1, std::memory_order_relaxed);
    return __real_realloc(Block, Size);
}
}
