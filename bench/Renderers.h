// The same frame drawn three ways: through our Direct3D 8 runtime as the program draws
// it, with pixman, and with SDL2's software renderer; straight through the rasterizer
// with each span writer; and its floor. Each owns its target and the ten textures;
// Frame() draws the whole frame once and is false if anything failed.
#pragma once

#include "Fixtures.h"

#include <memory>
#include <string>

namespace raster {
struct SpanWriter;
}

namespace bench {

class Renderer
{
public:
    virtual ~Renderer() = default;
    virtual bool Frame() = 0;
};

// Null, with Error set, when the renderer cannot be made. SDL video must be up.
std::unique_ptr<Renderer> MakeOurRenderer(int Width, int Height, const School& Fishes,
                                          const FishPictures& Pictures, std::string& Error);
std::unique_ptr<Renderer> MakePixmanRenderer(int Width, int Height, const School& Fishes,
                                             const FishPictures& Pictures, std::string& Error);
std::unique_ptr<Renderer> MakeSdlRenderer(int Width, int Height, const School& Fishes,
                                          const FishPictures& Pictures, std::string& Error);

// The frame straight through the rasterizer with one span writer (WriterRenderer.cpp),
// without the device's calls.
std::unique_ptr<Renderer> MakeWriterRenderer(int Width, int Height, const School& Fishes,
                                             const FishPictures& Pictures, const raster::SpanWriter& Writer);

// The floor (FloorRenderer.cpp): the frame's unavoidable memory traffic alone, with
// vectors of the given width. Cleared: the target cleared, then every fish's covered
// pixels read and written over it. EachPixelOnce: row by row in a line that stays in the
// first-level cache, so that each pixel of the target is written once and each covered
// texel read once: the least a frame drawn in tiles could do.
enum class FloorWidth { Bits128, Bits256, Bits512 };
enum class FloorKind { Cleared, EachPixelOnce };
FloorWidth WidestFloor(); // the widest this processor runs
std::unique_ptr<Renderer> MakeFloorRenderer(int Width, int Height, const School& Fishes, const FishPictures& Pictures,
                                            FloorWidth Vectors, FloorKind Kind = FloorKind::Cleared);

} // namespace bench
