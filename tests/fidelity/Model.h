// What the rules let each pixel of a shot show, worked out from what the shot drew
// (Drawing.h): the colour our runtime must give a pixel, taking every choice the rules
// leave open as it takes them, and every colour the open choices could give instead.
// docs/fidelity.md names the rules and the choices.
//
// Our runtime's choices are worked out exactly as it makes them: corners snapped to
// 1/256 pixel and texture coordinates to 1/256 texel, coverage by the top-left rule,
// texel floor(u * width), blends and narrowing to the nearest step. The other side
// covers the same pixel centres, and takes the texels of the same drawing in real
// numbers, give or take one step of its floating point.
#pragma once

#include "Drawing.h"
#include "Frame.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fidelity {

// Why a pixel may differ between two runtimes that both follow the rules, from the most
// to the least definite.
enum class Cause : std::uint8_t
{
    // The pixel centre samples exactly on a texel edge: either texel.
    TexelEdge,
    // A texel edge lies so near the sample that the two sides' arithmetic (ours snapped
    // to 1/256 pixel and texel, the other's in floating point) puts it on either side.
    NearEdge,
    // A blend over stored 5- or 6-bit channels that the two sides narrowed their own way.
    Narrowing,
    // Present's filter, where the window shows an edge of the picture.
    Stretch,
};

struct CauseName
{
    Cause Which;
    const char* Name;
};

inline constexpr CauseName Causes[] = {
    {Cause::TexelEdge, "on a texel edge"},
    {Cause::NearEdge, "next to a texel edge"},
    {Cause::Narrowing, "narrowing"},
    {Cause::Stretch, "Present's stretch"},
};

// A colour a pixel may take (the bits of the frame's channels), and the open choice
// that gives it: none for the one our runtime gives.
struct Outcome
{
    std::uint32_t Colour = 0;
    std::optional<Cause> Why;
};

class ShotModel
{
public:
    // Textures holds the texels of every quad of Drawn, by name.
    ShotModel(int Width, int Height, FrameFormat Format, const Drawing& Drawn,
              const std::map<std::string, Texels>& Textures);
    ~ShotModel();
    ShotModel(const ShotModel&) = delete;
    ShotModel& operator=(const ShotModel&) = delete;

    // The frame our runtime must draw, with 0 in the bits that hold no colour.
    Frame Ours() const;
    // The colour bits of the clear.
    std::uint32_t Clear() const;
    // Every colour pixel (X, Y) may take under the open choices, ours first.
    std::vector<Outcome> Open(int X, int Y) const;

private:
    struct Quad;
    struct Reach;
    Reach At(const Quad& Of, int X, int Y) const;
    std::uint32_t Apply(std::uint32_t Texel, std::uint32_t Under) const;

    int FWidth;
    int FHeight;
    FrameFormat FFormat;
    const Layout& FLayout;
    std::uint32_t FClear;
    std::vector<Quad> FQuads;
};

} // namespace fidelity
