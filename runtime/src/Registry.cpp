#include "Registry.h"

#include <d3d8.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace d3d8 {
namespace {

// The one global of the runtime, in registration order. Trivially destructible, so
// that it is still intact when the unload report reads it, whatever order the
// library's destructors run in.
struct Registry
{
    std::mutex Guard; // the diagnostics entry may be called from any thread
    std::uint64_t NextSerial = 1;
    std::size_t Count = 0;
    LiveObject* First = nullptr;
    LiveObject* Last = nullptr;
};

constinit Registry TheRegistry;

} // namespace

LiveObject::LiveObject(const char* InterfaceName) : FInterfaceName(InterfaceName)
{
    std::lock_guard Lock(TheRegistry.Guard);
    FSerial = TheRegistry.NextSerial++;
    FPrevious = TheRegistry.Last;
    (FPrevious != nullptr ? FPrevious->FNext : TheRegistry.First) = this;
    TheRegistry.Last = this;
    ++TheRegistry.Count;
}

LiveObject::~LiveObject()
{
    std::lock_guard Lock(TheRegistry.Guard);
    (FPrevious != nullptr ? FPrevious->FNext : TheRegistry.First) = FNext;
    (FNext != nullptr ? FNext->FPrevious : TheRegistry.Last) = FPrevious;
    --TheRegistry.Count;
}

std::size_t WriteLiveObjects(char* Buffer, std::size_t Size)
{
    std::lock_guard Lock(TheRegistry.Guard);
    std::size_t Used = 0;
    for (const LiveObject* Entry = TheRegistry.First; Entry != nullptr; Entry = Entry->FNext) {
        if (Buffer == nullptr || Used + 1 >= Size)
            break;
        const int Written = std::snprintf(Buffer + Used, Size - Used, "%s#%llu\n", Entry->FInterfaceName,
                                          static_cast<unsigned long long>(Entry->FSerial));
        if (Written < 0)
            break;
        // snprintf reports what it would have written; a cut line ends the list.
        Used = std::min(Used + static_cast<std::size_t>(Written), Size - 1);
    }
    if (Buffer != nullptr && Size > 0)
        Buffer[Used] = '\0';
    return TheRegistry.Count;
}

#ifdef FISHTANK_D3D8_FAULTS

// The fault-injecting build checks at unload that the application released everything:
// end-to-end tests set FISHTANK_D3D8_REPORT to see the count, FISHTANK_D3D8_LEAKS_FATAL
// to turn a leak into a crash they cannot miss.
__attribute__((destructor)) static void ReportLiveObjectsAtUnload()
{
    char Names[4096];
    const std::size_t Count = WriteLiveObjects(Names, sizeof(Names));
    if (Count > 0)
        std::fprintf(stderr, "D3d8: objects still alive at unload:\n%s", Names);
    if (std::getenv("FISHTANK_D3D8_REPORT") != nullptr)
        std::fprintf(stderr, "D3d8: live objects at unload: %zu\n", Count);
    if (Count > 0 && std::getenv("FISHTANK_D3D8_LEAKS_FATAL") != nullptr)
        std::abort();
}

#endif

} // namespace d3d8
