// The live-object registry: every object this runtime hands out is listed here from
// construction to destruction, so that tests and the unload report can tell which
// objects an application forgot to release.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3d8 {

// One registered object. Owned by the object it names, as a member, so that the entry
// goes exactly when the object does.
class LiveObject
{
public:
    explicit LiveObject(const char* InterfaceName);
    ~LiveObject();
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;

    std::uint64_t Serial() const { return FSerial; }

private:
    std::uint64_t FSerial;
};

// Writes "Interface#serial" for every live object, one a line, into Buffer (at most
// Size bytes including the terminator) and returns the number of live objects.
std::size_t WriteLiveObjects(char* Buffer, std::size_t Size);

} // namespace d3d8
