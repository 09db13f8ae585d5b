// What a shot drew besides its frame: the clear colour, each quad's corners as the
// vertex buffer held them when it was drawn, and the texels of its texture. From them
// the comparison works out what the rules let each pixel show. Both programs write
// them, as text with every float given by its bits, so that nothing is lost on the way;
// the comparison reads them back exactly as written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fidelity {

// A corner as the program's FishVertex holds it: clip-space position and texture
// coordinate.
struct Corner
{
    float X = 0;
    float Y = 0;
    float Z = 0;
    float U = 0;
    float V = 0;

    bool operator==(const Corner&) const = default;
};

// A texture's texels as A8R8G8B8 words, row 0 first.
struct Texels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Words;

    std::uint32_t At(int Column, int Row) const { return Words[static_cast<std::size_t>(Row) * Width + Column]; }
    bool operator==(const Texels&) const = default;
};

// A quad drawn as a two-triangle strip, corners in the strip's order (the program's:
// bottom left, top left, bottom right, top right), with the name of its texels' file.
struct DrawnQuad
{
    std::array<Corner, 4> Corners;
    std::string TexelsName;

    bool operator==(const DrawnQuad&) const = default;
};

struct Drawing
{
    std::uint32_t Clear = 0; // as Clear was given it, 0xAARRGGBB
    std::vector<DrawnQuad> Quads;

    bool operator==(const Drawing&) const = default;
};

// The name a texture's file takes in the folder of the frames: from its texels, so that
// the same texels drawn by many quads and shots are kept once.
std::string TexelsName(const Texels& Texture);

// False if a file cannot be written. Texels go to FOLDER/NAME.bmp, a frame (Frame.h)
// whose X8R8G8B8 words carry the alpha in their top byte.
bool SaveDrawing(const Drawing& Drawn, const std::string& Path);
bool SaveTexels(const Texels& Texture, const std::string& Folder);
// Nothing unless the file is what SaveDrawing or SaveTexels writes.
std::optional<Drawing> LoadDrawing(const std::string& Path);
std::optional<Texels> LoadTexels(const std::string& Folder, const std::string& Name);

} // namespace fidelity
