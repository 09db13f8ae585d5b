// The span writer in plain C++, one pixel at a time: the one every processor runs.
#include "SpanWriter.h"

namespace raster {
namespace {

struct Portable
{
    static constexpr const char* Name = "portable";

    static bool Usable() { return true; }

    static constexpr auto Fill32 = PortableFill32;

    template <Mix M> static constexpr ColumnsWriter Columns = PortableColumns<PixelFormat::X8R8G8B8, M>;
};

constexpr SpanWriter Writer = MakeSpanWriter<Portable>();

} // namespace

const SpanWriter* PortableWriter()
{
    return &Writer;
}

} // namespace raster
