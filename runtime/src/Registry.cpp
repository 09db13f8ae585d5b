#include "Registry.h"

#include <d3d8.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace d3d8 {
namespace {

struct Entry
{
    std::uint64_t Serial;
    const char* InterfaceName;
};

struct Registry
{
    std::mutex Guard; // the diagnostics entry may be called from any thread
    std::uint64_t NextSerial = 1;
    std::vector<Entry> Entries;
};

// The one global of the runtime. It is never destroyed, so that the unload report,
// which runs among the library's static destructors in no fixed order, can still read
// it.
Registry& TheRegistry()
{
    static Registry* Instance = new Registry;
    return *Instance;
}

} // namespace

LiveObject::LiveObject(const char* InterfaceName)
{
    Registry& R = TheRegistry();
    std::lock_guard Lock(R.Guard);
    FSerial = R.NextSerial++;
    R.Entries.push_back({FSerial, InterfaceName});
}

LiveObject::~LiveObject()
{
    Registry& R = TheRegistry();
    std::lock_guard Lock(R.Guard);
    for (auto It = R.Entries.begin(); It != R.Entries.end(); ++It)
        if (It->Serial == FSerial) {
            R.Entries.erase(It);
            return;
        }
}

std::size_t WriteLiveObjects(char* Buffer, std::size_t Size)
{
    Registry& R = TheRegistry();
    std::lock_guard Lock(R.Guard);
    std::size_t Used = 0;
    for (const Entry& E : R.Entries) {
        if (Buffer == nullptr || Used + 1 >= Size)
            break;
        int Written = std::snprintf(Buffer + Used, Size - Used, "%s#%llu\n", E.InterfaceName,
                                    static_cast<unsigned long long>(E.Serial));
        if (Written < 0)
            break;
        // snprintf reports what it would have written; a cut line ends the list.
        Used = std::min(Used + static_cast<std::size_t>(Written), Size - 1);
    }
    if (Buffer != nullptr && Size > 0)
        Buffer[Used] = '\0';
    return R.Entries.size();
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
