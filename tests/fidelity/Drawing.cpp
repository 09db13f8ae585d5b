/*
 * Turns drawings into lines of text and textures into frame files, and reads both back. A
 * drawing's quads refer to their texels only by a name hashed from the content, so the drawing and
 * its textures are saved and loaded by separate calls. The loaders accept only the fixed layout
 * the savers produce and give nothing at the first mismatch, never a partial result.
 */
#include "Drawing.h"

#include "Frame.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fidelity {
namespace {

std::string Hex(std::uint64_t Value, int Digits)
{
    static constexpr char Digit[] = "0123456789abcdef";
    std::string Text(static_cast<std::size_t>(Digits), '0');
    // Filled from the last digit back, so short values keep leading zeros: 0xFFFF in 8 digits is
    // 0000ffff. Bits beyond Digits are dropped.
    for (int I = Digits - 1; I >= 0; --I, Value >>= 4)
        Text[static_cast<std::size_t>(I)] = Digit[Value & 15];
    return Text;
}

std::uint32_t BitsOf(float Value)
{
    std::uint32_t Bits;
    // Copies the bits instead of converting the number: 1.0f becomes 3f800000.
    std::memcpy(&Bits, &Value, sizeof Bits);
    return Bits;
}

float FloatOf(std::uint32_t Bits)
{
    float Value;
    std::memcpy(&Value, &Bits, sizeof Value);
    return Value;
}

std::string PathOf(const std::string& Folder, const std::string& Name)
{
    return (std::filesystem::path(Folder) / (Name + ".bmp")).string();
}

} // namespace

std::string TexelsName(const Texels& Texture)
{
    // FNV-1a over the size and the words.
    std::uint64_t Hash = 14695981039346656037ull;
    const auto Mix = [&Hash](std::uint32_t Word) {
        // Bytes are taken low first by shifting, so the name doesn't depend on the machine's byte
        // order.
        for (int Byte = 0; Byte < 4; ++Byte, Word >>= 8) {
            Hash ^= Word & 255;
            Hash *= 1099511628211ull;
        }
    };
    // The size goes in first, since a 1 x 4 and a 2 x 2 texture can hold the same words.
    Mix(static_cast<std::uint32_t>(Texture.Width));
    Mix(static_cast<std::uint32_t>(Texture.Height));
    for (const std::uint32_t Word : Texture.Words)
        Mix(Word);
    return "texels-" + Hex(Hash, 16);
}

bool SaveDrawing(const Drawing& Drawn, const std::string& Path)
{
    std::ofstream File(Path);
    File << "clear " << Hex(Drawn.Clear, 8) << '\n';
    for (const DrawnQuad& Quad : Drawn.Quads) {
        File << Quad.TexelsName;
        for (const Corner& C : Quad.Corners)
            for (const float Value : {C.X, C.Y, C.Z, C.U, C.V})
                File << ' ' << Hex(BitsOf(Value), 8);
        File << '\n';
    }
    // A failed open or write leaves the stream failed, so this one test after the flush covers
    // them all.
    return static_cast<bool>(File.flush());
}

bool SaveTexels(const Texels& Texture, const std::string& Folder)
{
    return SaveFrame({Texture.Width, Texture.Height, FrameFormat::X8R8G8B8, Texture.Words},
                     PathOf(Folder, TexelsName(Texture)));
}

std::optional<Drawing> LoadDrawing(const std::string& Path)
{
    std::ifstream File(Path);
    // Eight hex digits, or nothing.
    const auto Word = [](std::istream& Fields) -> std::optional<std::uint32_t> {
        std::string Digits;
        Fields >> Digits;
        // A missing field leaves Digits empty and fails here too. What passes fits 32 bits, so
        // stoul cannot throw.
        if (Digits.size() != 8 || Digits.find_first_not_of("0123456789abcdef") != std::string::npos)
            return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(Digits, nullptr, 16));
    };
    std::string Line;
    if (!std::getline(File, Line) || Line.rfind("clear ", 0) != 0)
        return std::nullopt;
    std::istringstream First(Line.substr(6));
    const std::optional<std::uint32_t> Clear = Word(First);
    if (!Clear)
        return std::nullopt;
    Drawing Drawn;
    Drawn.Clear = *Clear;
    while (std::getline(File, Line)) {
        std::istringstream Fields(Line);
        DrawnQuad Quad;
        Fields >> Quad.TexelsName;
        for (Corner& C : Quad.Corners)
            for (float* Value : {&C.X, &C.Y, &C.Z, &C.U, &C.V}) {
                const std::optional<std::uint32_t> Bits = Word(Fields);
                if (!Bits)
                    return std::nullopt;
                *Value = FloatOf(*Bits);
            }
        std::string Rest;
        // A quad's line is its name and exactly 20 words, four corners of five floats; Word
        // catches a shorter line, this a longer one.
        if (Fields >> Rest)
            return std::nullopt;
        Drawn.Quads.push_back(std::move(Quad));
    }
    return Drawn;
}

std::optional<Texels> LoadTexels(const std::string& Folder, const std::string& Name)
{
    const std::optional<Frame> Read = LoadFrame(PathOf(Folder, Name));
    if (!Read || Read->Format != FrameFormat::X8R8G8B8)
        return std::nullopt;
    Texels Texture{Read->Width, Read->Height, Read->Words};
    // Hashing again what was read catches a file whose size or texels no longer match its name.
    if (TexelsName(Texture) != Name)
        return std::nullopt;
    return Texture;
}

} // namespace fidelity
