// The live-object registry: every object this runtime hands out is listed here from
// construction to destruction, so that tests and the unload report can tell which
// objects an application forgot to release.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3d8 {

// One registered object. Owned by the object it names, as a member, so that the entry
// goes exactly when the object does. The entries link to each other: registering
// allocates nothing, and the registry needs no memory of its own that could be left
// behind when the library is unloaded.
class LiveObject
{
public:
    explicit LiveObject(const char* InterfaceName);
    ~LiveObject();
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;

private:
    friend std::size_t WriteLiveObjects(char* Buffer, std::size_t Size);

    const char* FInterfaceName;
    std::uint64_t FSerial;
    LiveObject* FPrevious = nullptr;
    LiveObject* FNext = nullptr;
};

// Writes "Interface#serial" for every live object, one a line, into Buffer (at most
// Size bytes including the terminator) and returns the number of live objects.
std::size_t WriteLiveObjects(char* Buffer, std::size_t Size);

} // namespace d3d8
