// The shot program: fishtank's own drawing in shots made to show where two Direct3D 8
// runtimes differ, each frame read back through Direct3D and written as a file. One
// source for both builds: on Linux it loads our D3d8.so, on Windows the system's
// D3d8.dll, by name, as the program does.
//
//   fishtank_shots FOLDER [X1R5G5B5]
//
// It runs where the four fish pictures are and writes into FOLDER, for each shot, its
// frame (Frame.h) and what it drew (Drawing.h: NAME.drawing and the texels of its textures),
// and the list of shots, shots.txt: a line a shot, "name group alpha window", alpha
// "binary" or "graded" (whether its textures hold only the alpha values 0 and 255),
// window "window" when what Present shows matters and "-" when not.
// After a window shot is presented the caption becomes "NAME shown" and the program
// waits, the frame on the screen, until FOLDER/NAME.seen exists.
//
// The fish are the program's own: built by TFish from the pictures (Mirror too), drawn
// by TFish::Draw through the program's vertex buffer (InitVB), in frames laid out as
// Render lays them out, with a cyan clear. What differs from the program is the device:
// its back buffer is lockable, so the frame can be read between EndScene and Present;
// its size is the shot's, not the client area's; and with X1R5G5B5 its format is that,
// whatever the desktop's.
#include "Frame.h"
#include "Drawing.h"

#include <Direct3D8Library.h>
#include <ErrorText.h>
#include <MainForm.h>
#include <ProgramDevice.h>
#include <School.h>
#include <Scene.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fidelity::Frame;
using fidelity::FrameFormat;

// The client area every shot presents into, on any desktop and either platform.
constexpr int ClientWidth = 300;
constexpr int ClientHeight = 300;

constexpr auto SeenTimeout = std::chrono::seconds(60);

class Failure : public std::runtime_error
{
public:
    Failure(const std::string& Step, HRESULT Code)
        : std::runtime_error(Step + " failed: " + ErrorText(Code))
    {
    }
    using std::runtime_error::runtime_error;
};

void Check(const char* Step, HRESULT Code)
{
    if (FAILED(Code))
        throw Failure(Step, Code);
}

// A pixel of the shots' square back buffer is 2 / Square clip-space units wide.
constexpr UINT Square = 256;
constexpr float Pixel = 2.0f / Square;

// What a frame drew, for the comparison: the clear, every quad, and the texels of each
// texture once.
struct Record
{
    fidelity::Drawing Drawn;
    std::map<std::string, fidelity::Texels> Textures;
};

// The corners the last draw took from the program's vertex buffer.
std::array<fidelity::Corner, 4> LastQuad()
{
    BYTE* Data;
    Check("Lock", frmD3D->VertexBuffer->Lock(0, FishQuadBytes, &Data, D3DLOCK_READONLY));
    FishVertex Quad[FishQuadVertices];
    std::memcpy(Quad, Data, FishQuadBytes);
    Check("Unlock", frmD3D->VertexBuffer->Unlock());
    std::array<fidelity::Corner, 4> Corners;
    for (std::size_t K = 0; K < Corners.size(); ++K)
        Corners[K] = {Quad[K].X, Quad[K].Y, Quad[K].Z, Quad[K].Tu, Quad[K].Tv};
    return Corners;
}

// The texels of the level drawn (the first: the program's textures filter no mipmaps).
fidelity::Texels ReadTexels(IDirect3DTexture8* Texture)
{
    if (!Texture)
        throw Failure("a quad was drawn without a texture");
    D3DSURFACE_DESC Desc;
    Check("GetLevelDesc", Texture->GetLevelDesc(0, &Desc));
    if (Desc.Format != D3DFMT_A8R8G8B8)
        throw Failure("a texture's format " + std::to_string(Desc.Format) + " is not the program's");
    fidelity::Texels Read{static_cast<int>(Desc.Width), static_cast<int>(Desc.Height), {}};
    Read.Words.resize(static_cast<std::size_t>(Read.Width) * Read.Height);
    D3DLOCKED_RECT Locked;
    Check("LockRect", Texture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY));
    for (int Y = 0; Y < Read.Height; ++Y)
        std::memcpy(&Read.Words[static_cast<std::size_t>(Y) * Read.Width],
                    static_cast<const BYTE*>(Locked.pBits) + static_cast<std::ptrdiff_t>(Y) * Locked.Pitch,
                    static_cast<std::size_t>(Read.Width) * 4);
    Check("UnlockRect", Texture->UnlockRect(0));
    return Read;
}

// What one shot draws, in order, and frees when done: fish made by the program's TFish
// and drawn by TFish::Draw, the program's school, and quads of any shape.
class Shot
{
public:
    ~Shot()
    {
        // The textures go before the device that made them.
        FFish.clear();
        for (auto& Slot : Fishes)
            Slot.reset();
    }

    // A fish of Kind that is not drawn by itself: its texture serves quads.
    TFish& Sprite(int Kind, bool Mirrored = false)
    {
        const TFishKind& Of = FishKinds[Kind % FishKindCount];
        FFish.push_back(std::make_unique<TFish>(Of.FileName, Of.KeyRed, Of.KeyGreen, Of.KeyBlue));
        TFish& Made = *FFish.back();
        if (Mirrored)
            Made.Mirror();
        return Made;
    }

    TFish& Fish(int Kind, float X, float Y, float Size, bool Mirrored = false)
    {
        TFish& Made = Sprite(Kind, Mirrored);
        Made.X = X;
        Made.Y = Y;
        Made.Size = Size;
        FSteps.push_back({[&Made] { Made.Draw(); }, Made.Texture.Get()});
        return Made;
    }

    // fishtank's school as the program makes it from Seed, after Moves motion steps.
    void School(std::uint64_t Seed, int Moves)
    {
        SetRandSeed(Seed);
        CreateSchool();
        for (int Move = 0; Move < Moves; ++Move)
            for (auto& Slot : Fishes)
                Slot->Move();
        for (auto& Slot : Fishes)
            FSteps.push_back({[&Slot] { Slot->Draw(); }, Slot->Texture.Get()});
    }

    // A quad of any shape with Of's texture, drawn as a strip of two triangles (corners
    // in strip order) as TFish::Draw draws its own.
    void Quad(const TFish& Of, const FishVertex (&Corners)[FishQuadVertices])
    {
        IDirect3DTexture8* Texture = Of.Texture.Get();
        // The corners are captured by copy, the array with them.
        FSteps.push_back({[Corners, Texture] {
                              Check("Lock", WriteQuad(frmD3D->VertexBuffer.Get(), Corners));
                              DrawBlendedQuad(frmD3D->D3DDevice.Get(), Texture);
                          },
                          Texture});
    }

    // Draws every quad; with Record, also notes what each drew.
    void Draw(Record* Noted = nullptr) const
    {
        for (const Step& Each : FSteps) {
            Each.Draw();
            if (Noted) {
                fidelity::Texels Texture = ReadTexels(Each.Texture);
                std::string Name = fidelity::TexelsName(Texture);
                Noted->Drawn.Quads.push_back({LastQuad(), Name});
                Noted->Textures.emplace(std::move(Name), std::move(Texture));
            }
        }
    }

private:
    // A draw of one quad from the program's vertex buffer, and the texture it takes.
    struct Step
    {
        std::function<void()> Draw;
        IDirect3DTexture8* Texture;
    };

    std::vector<std::unique_ptr<TFish>> FFish;
    std::vector<Step> FSteps;
};

struct ShotDesc
{
    std::string Name;
    std::string Group;
    UINT Width = Square;
    UINT Height = Square;
    bool GradedAlpha = false;
    bool Window = false; // what Present shows is compared too
    std::function<void(Shot&)> Build;
};

// A turn whose cosine and sine are the exact fractions A / C and B / C of a Pythagorean
// triple, so that both builds work out the very same corners without a maths library.
struct Turn
{
    int A;
    int B;
    int C;
};

// The corners of a Size x Size square centred on (CX, CY), turned anticlockwise, in
// strip order as TFish::Draw puts them: bottom left, top left, bottom right, top right
// of the unturned square.
void Turned(double CX, double CY, double Size, Turn By, FishVertex (&Corners)[4])
{
    const double Cos = static_cast<double>(By.A) / By.C;
    const double Sin = static_cast<double>(By.B) / By.C;
    const double Half = Size / 2.0;
    const double Offsets[4][2] = {{-Half, -Half}, {-Half, Half}, {Half, -Half}, {Half, Half}};
    const float Texel[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int K = 0; K < 4; ++K) {
        const double DX = Offsets[K][0];
        const double DY = Offsets[K][1];
        Corners[K] = {static_cast<float>(CX + DX * Cos - DY * Sin), static_cast<float>(CY + DX * Sin + DY * Cos), 0.0f,
                      Texel[K][0], Texel[K][1]};
    }
}

// Rewrites every texel of Fish's texture, given its row, its column and what it held.
void Retexture(TFish& Fish, DWORD (*Texel)(int Row, int Column, DWORD Old))
{
    D3DLOCKED_RECT Locked;
    Check("LockRect", Fish.Texture->LockRect(0, &Locked, nullptr, 0));
    auto* Bits = static_cast<BYTE*>(Locked.pBits);
    for (int I = 0; I < SpriteSize; ++I) {
        auto* Row = reinterpret_cast<DWORD*>(Bits + I * Locked.Pitch);
        for (int J = 0; J < SpriteSize; ++J)
            Row[J] = Texel(I, J, Row[J]);
    }
    Check("UnlockRect", Fish.Texture->UnlockRect(0));
}

// Every texel of the fish that shows gets an alpha from a ramp over the texture (1 to
// 254 and back), so that blending meets most alpha values over a picture's colours.
DWORD GradedFish(int Row, int Column, DWORD Old)
{
    if ((Old >> 24) == 0)
        return Old;
    const int Ramp = (Row + Column) % 254;
    const auto Alpha = static_cast<DWORD>(Ramp < 127 ? 1 + 2 * Ramp : 2 * (253 - Ramp) + 2);
    return (Alpha << 24) | (Old & 0xFFFFFF);
}

// Every alpha from 0 to 255 along a row pair, over colours that run through every value.
DWORD Ramp(int Row, int Column, DWORD)
{
    const auto Alpha = static_cast<DWORD>(2 * Column + (Row & 1));
    const auto Red = static_cast<DWORD>(2 * Row);
    const auto Green = static_cast<DWORD>(255 - 2 * Column);
    const auto Blue = static_cast<DWORD>((37 * Row + 11 * Column) & 255);
    return Alpha << 24 | Red << 16 | Green << 8 | Blue;
}

// Opaque, through every value of every channel.
DWORD EveryValue(int Row, int Column, DWORD)
{
    const auto Red = static_cast<DWORD>(2 * Column + (Row & 1));
    const auto Green = static_cast<DWORD>(2 * Row + (Column & 1));
    const auto Blue = static_cast<DWORD>((3 * Row + 5 * Column) & 255);
    return 0xFF000000u | Red << 16 | Green << 8 | Blue;
}

// The fish's X and Y that put the left edge of a square of Size at pixel column Left
// and its top edge at pixel row Top of the square back buffer (centres are whole).
float XForLeft(double Left)
{
    return static_cast<float>(Left * Pixel - 0.5);
}

float YForTop(double Top, float Size)
{
    return static_cast<float>(1.0 - Top * Pixel + 0.5 - Size);
}

std::vector<ShotDesc> Shots()
{
    std::vector<ShotDesc> List;
    const auto Add = [&List](ShotDesc Desc) { List.push_back(std::move(Desc)); };

    // fishtank's own school, as it starts and after it has swum a while (fish turn and
    // mirror), in the program's own window size.
    for (const std::uint64_t Seed : {1u, 2u, 3u, 20251216u})
        for (const int Moves : {0, 30}) {
            Add({"school-" + std::to_string(Seed) + "-" + std::to_string(Moves), "school", 308, 327, false, false,
                 [Seed, Moves](Shot& S) { S.School(Seed, Moves); }});
        }

    // One fish stepped across a pixel in sixteenths, sideways and downwards; 128 texels
    // over 96 pixels, so texel edges fall everywhere between pixel centres.
    for (int Step = 0; Step < 16; ++Step) {
        const double Sub = Step / 16.0;
        Add({"subpixel-x-" + std::to_string(Step), "subpixel-x", Square, Square, false, false, [Sub](Shot& S) {
                 S.Fish(0, XForLeft(80 + Sub), YForTop(80, 0.75f), 0.75f);
                 S.Fish(1, XForLeft(20 + Sub), YForTop(190, 0.25f), 0.25f, true);
             }});
        Add({"subpixel-y-" + std::to_string(Step), "subpixel-y", Square, Square, false, false, [Sub](Shot& S) {
                 S.Fish(2, XForLeft(80), YForTop(80 + Sub, 0.75f), 0.75f);
                 S.Fish(3, XForLeft(190), YForTop(20 + Sub, 0.25f), 0.25f, true);
             }});
    }

    // Quad edges exactly on pixel centres and halfway between them, at one texel a
    // pixel and at two, mirrored and not.
    for (const bool Mirrored : {false, true}) {
        const std::string Suffix = Mirrored ? "-mirrored" : "";
        Add({"centres-1to1" + Suffix, "centres", Square, Square, false, false, [Mirrored](Shot& S) {
                 S.Fish(0, XForLeft(64), YForTop(64, 1.0f), 1.0f, Mirrored);
             }});
        Add({"between-1to1" + Suffix, "centres", Square, Square, false, false, [Mirrored](Shot& S) {
                 S.Fish(1, XForLeft(63.5), YForTop(63.5, 1.0f), 1.0f, Mirrored);
             }});
        Add({"centres-2to1" + Suffix, "centres", Square, Square, false, false, [Mirrored](Shot& S) {
                 S.Fish(2, XForLeft(10), YForTop(10, 0.5f), 0.5f, Mirrored);
                 S.Fish(3, XForLeft(100.5), YForTop(100.5, 0.5f), 0.5f, Mirrored);
                 S.Fish(0, XForLeft(180), YForTop(30.5, 0.5f), 0.5f, !Mirrored);
             }});
    }

    // An opaque texture with every edge on pixel centres: the sprites' clear borders hide
    // which centres the top-left rule covers, and this shows them. 128 texels over 100,
    // 60 and 20 pixels, so that few samples inside fall on texel edges.
    Add({"centres-opaque", "centres", Square, Square, false, false, [](Shot& S) {
             Retexture(S.Fish(0, XForLeft(10), YForTop(10, 100 * Pixel), 100 * Pixel), EveryValue);
             Retexture(S.Fish(1, XForLeft(150), YForTop(20, 60 * Pixel), 60 * Pixel, true), EveryValue);
             Retexture(S.Fish(2, XForLeft(150), YForTop(150, 20 * Pixel), 20 * Pixel), EveryValue);
         }});

    // Fish of one to three pixels, on pixel centres and off them.
    Add({"tiny", "tiny", Square, Square, false, false, [](Shot& S) {
             for (int Size = 1; Size <= 3; ++Size)
                 for (int Offset = 0; Offset < 8; ++Offset) {
                     const double At = 10 + 30 * Offset + Offset / 8.0;
                     const float Side = static_cast<float>(Size) * Pixel;
                     S.Fish(Offset + Size, XForLeft(At), YForTop(40 * Size + Offset / 8.0, Side), Side,
                            Offset % 2 == 1);
                 }
         }});

    // Magnified eight and twenty times: each texel a block of pixels, its edges on pixel
    // centres or a fraction off them.
    for (const int Times : {8, 20})
        for (const double Sub : {0.0, 0.5, 0.3125}) {
            const float Size = static_cast<float>(Times * SpriteSize) * Pixel;
            const std::string Name = "magnified-" + std::to_string(Times) + "x-" + std::to_string(int(Sub * 16));
            Add({Name, "magnified", Square, Square, false, false, [Size, Sub, Times](Shot& S) {
                     S.Fish(Times == 8 ? 0 : 1, XForLeft(-Times * 40 + Sub), YForTop(-Times * 50 + Sub, Size), Size,
                            Sub > 0.4);
                 }});
        }

    // Every value of every channel, one texel a pixel, each texel's centre on a pixel
    // centre: nothing but narrowing to the target's channels.
    Add({"narrowing", "narrowing", Square, Square, false, false, [](Shot& S) {
             Retexture(S.Fish(0, XForLeft(63.5), YForTop(63.5, 1.0f), 1.0f), EveryValue);
         }});

    // Partly off each side and each corner of the target, and wholly off it.
    Add({"off-target", "off-target", Square, Square, false, false, [](Shot& S) {
             S.Fish(0, XForLeft(-40), YForTop(60, 0.75f), 0.75f);
             S.Fish(1, XForLeft(200.25), YForTop(100, 0.75f), 0.75f, true);
             S.Fish(2, XForLeft(80), YForTop(-50.5, 0.75f), 0.75f);
             S.Fish(3, XForLeft(120), YForTop(210, 0.75f), 0.75f, true);
             S.Fish(0, XForLeft(-30), YForTop(-30, 0.5f), 0.5f);
             S.Fish(1, XForLeft(230), YForTop(230, 0.5f), 0.5f);
             // Wholly off: just past each edge, and the program's own clipped cases.
             S.Fish(2, XForLeft(256), YForTop(100, 0.5f), 0.5f);
             S.Fish(3, XForLeft(-64), YForTop(100, 0.5f), 0.5f);
             S.Fish(0, 1.5f, 0.0f, 0.99f);
             S.Fish(1, -1.5f, 0.0f, 0.99f);
         }});

    // Many fish over each other, in the program's window size.
    Add({"many", "many", 308, 327, false, false, [](Shot& S) {
             SetRandSeed(7);
             for (int N = 0; N < 200; ++N) {
                 const int Kind = Random(FishKindCount);
                 const auto X = static_cast<float>(Random() * 1.6 - 0.5);
                 const auto Y = static_cast<float>(Random() * 1.6 - 0.5);
                 const auto Size = static_cast<float>(0.05 + Random() * 0.6);
                 S.Fish(Kind, X, Y, Size, Random(2) == 1);
             }
         }});

    // Turned quads: the general path, with texturing that moves along both axes.
    Add({"rotated", "rotated", Square, Square, false, false, [](Shot& S) {
             const Turn Turns[] = {{9999, 200, 10001}, {24, 7, 25}, {4, 3, 5},    {3, 4, 5},     {0, 1, 1},
                                   {-3, 4, 5},        {-1, 0, 1},  {-12, -5, 13}, {0, -1, 1},    {15, -8, 17}};
             for (int N = 0; N < 10; ++N) {
                 const TFish& Source = S.Sprite(N, N % 3 == 0);
                 FishVertex Corners[4];
                 Turned(-0.7 + 0.35 * (N % 5), 0.45 - 0.9 * (N / 5), 0.45 + 0.05 * (N % 3), Turns[N], Corners);
                 S.Quad(Source, Corners);
             }
         }});
    Add({"rotated-large", "rotated", Square, Square, false, false, [](Shot& S) {
             const TFish& First = S.Sprite(2);
             const TFish& Second = S.Sprite(3, true);
             FishVertex Corners[4];
             Turned(0.1, -0.05, 2.2, {12, 5, 13}, Corners);
             S.Quad(First, Corners);
             Turned(-0.3, 0.2, 0.9, {5, -12, 13}, Corners);
             S.Quad(Second, Corners);
         }});

    // Alpha between 0 and 255, over the clear and over other fish, placed so that no pixel
    // centre samples on a texel edge: only the blend can differ.
    Add({"graded-alpha", "graded-alpha", Square, Square, true, false, [](Shot& S) {
             S.Fish(0, XForLeft(9.5), YForTop(9.5, 1.0f), 1.0f);
             Retexture(S.Fish(1, XForLeft(60.5), YForTop(40.5, 1.0f), 1.0f, true), GradedFish);
             Retexture(S.Fish(3, XForLeft(100.5), YForTop(110.5, 1.0f), 1.0f), GradedFish);
             Retexture(S.Fish(2, XForLeft(5.375), YForTop(150.875, 0.75f), 0.75f), GradedFish);
         }});
    // A ramp through every alpha and every channel value, over the clear and over a fish.
    Add({"graded-ramp", "graded-alpha", Square, Square, true, false, [](Shot& S) {
             S.Fish(2, XForLeft(127.5), YForTop(-0.5, 1.0f), 1.0f);
             Retexture(S.Fish(0, XForLeft(-0.5), YForTop(-0.5, 1.0f), 1.0f), Ramp);
             Retexture(S.Fish(0, XForLeft(127.5), YForTop(-0.5, 1.0f), 1.0f), Ramp);
             Retexture(S.Fish(1, XForLeft(63.5), YForTop(127.5, 1.0f), 1.0f), Ramp);
         }});

    // The client area is another size than the back buffer: Present stretches.
    Add({"stretch-up", "stretch", 200, 130, false, true, [](Shot& S) { S.School(1, 0); }});
    Add({"stretch-down", "stretch", 420, 390, false, true, [](Shot& S) { S.School(2, 0); }});
    return List;
}

struct Options
{
    fs::path Folder;
    bool X1R5G5B5 = false;
};

FrameFormat FrameFormatOf(D3DFORMAT Format)
{
    switch (Format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
        return FrameFormat::X8R8G8B8;
    case D3DFMT_R5G6B5:
        return FrameFormat::R5G6B5;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return FrameFormat::X1R5G5B5;
    default:
        throw Failure("the back buffer's format " + std::to_string(Format) + " is none the shots read");
    }
}

// The main window's device for shots of one back buffer size, made by InitD3D's own
// code with the back buffer changed as the shots need it, and the program's vertex
// buffer on it (InitVB).
void MakeDevice(const Options& Run, UINT Width, UINT Height)
{
    frmD3D->Cleanup();
    frmD3D->D3D.Reset(CreateDirect3D8(Direct3DSDKVersion));
    if (!frmD3D->D3D)
        throw Failure("Direct3DCreate8 gave no Direct3D object");
    D3DPRESENT_PARAMETERS Params;
    Check("GetAdapterDisplayMode", GetPresentParameters(frmD3D->D3D.Get(), Params));
    Params.BackBufferWidth = Width;
    Params.BackBufferHeight = Height;
    if (Run.X1R5G5B5)
        Params.BackBufferFormat = D3DFMT_X1R5G5B5;
    Params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    Check("CreateDevice", CreateWindowedDevice(frmD3D->D3D.Get(), frmD3D->Handle(), Params, frmD3D->D3DDevice.Out()));
    Check("InitVB", frmD3D->InitVB());
}

Frame ReadBackBuffer(IDirect3DDevice8* Device)
{
    TComInterface<IDirect3DSurface8> Surface;
    Check("GetBackBuffer", Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, Surface.Out()));
    D3DSURFACE_DESC Desc;
    Check("GetDesc", Surface->GetDesc(&Desc));
    Frame Read;
    Read.Width = static_cast<int>(Desc.Width);
    Read.Height = static_cast<int>(Desc.Height);
    Read.Format = FrameFormatOf(Desc.Format);
    Read.Words.resize(static_cast<std::size_t>(Read.Width) * Read.Height);
    D3DLOCKED_RECT Locked;
    Check("LockRect", Surface->LockRect(&Locked, nullptr, D3DLOCK_READONLY));
    const bool Wide = fidelity::LayoutOf(Read.Format).BitsPerPixel == 32;
    for (int Y = 0; Y < Read.Height; ++Y) {
        const BYTE* Row = static_cast<const BYTE*>(Locked.pBits) + static_cast<std::ptrdiff_t>(Y) * Locked.Pitch;
        for (int X = 0; X < Read.Width; ++X) {
            std::uint32_t Word = 0;
            if (Wide)
                std::memcpy(&Word, Row + 4 * X, 4);
            else
                Word = static_cast<std::uint32_t>(Row[2 * X] | Row[2 * X + 1] << 8);
            Read.Words[static_cast<std::size_t>(Y) * Read.Width + X] = Word;
        }
    }
    Check("UnlockRect", Surface->UnlockRect());
    return Read;
}

// A frame laid out as Render lays it out, read back between EndScene and Present; with
// Noted, what it drew too.
Frame DrawFrame(const Shot& Drawn, Record* Noted = nullptr)
{
    IDirect3DDevice8* Device = frmD3D->D3DDevice.Get();
    Check("Clear", Device->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColour, 0.0f, 0));
    if (Noted)
        Noted->Drawn.Clear = ClearColour;
    Check("BeginScene", Device->BeginScene());
    Drawn.Draw(Noted);
    Check("EndScene", Device->EndScene());
    Frame Read = ReadBackBuffer(Device);
    Check("Present", Device->Present(nullptr, nullptr, nullptr, nullptr));
    return Read;
}

// Shows Drawn's frame in the window until FOLDER/NAME.seen exists. The frame is drawn
// and presented again and again meanwhile: a runtime may put a presented frame on the
// screen only later, and handling messages (so that the caption reaches the desktop)
// may paint the window.
void ShowUntilSeen(const Options& Run, const std::string& Name, const Shot& Drawn)
{
    frmD3D->SetCaption(Name + " shown");
    const fs::path Seen = Run.Folder / (Name + ".seen");
    const auto Deadline = std::chrono::steady_clock::now() + SeenTimeout;
    while (!fs::exists(Seen)) {
        if (std::chrono::steady_clock::now() > Deadline)
            throw Failure("nobody looked at " + Name);
        Application->ProcessMessages();
        DrawFrame(Drawn);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    frmD3D->SetCaption("frmD3D");
}

// The size of the client area a form of Width x Height gets on this desktop, from the
// back buffer a device on it takes when given no size.
void MeasureClient(TForm& Form, int& Width, int& Height)
{
    TComInterface<IDirect3D8> Direct3D(CreateDirect3D8(Direct3DSDKVersion));
    if (!Direct3D)
        throw Failure("Direct3DCreate8 gave no Direct3D object");
    D3DPRESENT_PARAMETERS Params;
    Check("GetAdapterDisplayMode", GetPresentParameters(Direct3D.Get(), Params));
    TComInterface<IDirect3DDevice8> Device;
    Check("CreateDevice", CreateWindowedDevice(Direct3D.Get(), Form.Handle(), Params, Device.Out()));
    Width = static_cast<int>(Params.BackBufferWidth);
    Height = static_cast<int>(Params.BackBufferHeight);
}

// The main window, sized so that its client area is ClientWidth x ClientHeight whatever
// frame the desktop puts round it (a first window of the same style tells the frame).
void MakeMainWindow()
{
    int Width = 0;
    int Height = 0;
    {
        TForm Probe(nullptr);
        Probe.Width = ClientWidth;
        Probe.Height = ClientHeight;
        MeasureClient(Probe, Width, Height);
    }
    frmD3D = new TfrmD3D(Application);
    frmD3D->Position = poDesigned;
    frmD3D->Left = 0;
    frmD3D->Top = 0;
    frmD3D->Width = 2 * ClientWidth - Width;
    frmD3D->Height = 2 * ClientHeight - Height;
    frmD3D->Show();
    MeasureClient(*frmD3D, Width, Height);
    if (Width != ClientWidth || Height != ClientHeight)
        throw Failure("the client area is " + std::to_string(Width) + " x " + std::to_string(Height));
}

int RunShots(const Options& Run)
{
    MakeMainWindow();
    std::ofstream Index(Run.Folder / "shots.txt");
    UINT Width = 0;
    UINT Height = 0;
    std::set<std::string> Saved; // the texels written so far
    for (const ShotDesc& Desc : Shots()) {
        Application->ProcessMessages();
        // A device of another size only where the size changes: making one is slow on
        // some runtimes.
        if (Desc.Width != Width || Desc.Height != Height) {
            MakeDevice(Run, Desc.Width, Desc.Height);
            Width = Desc.Width;
            Height = Desc.Height;
        }
        Shot Drawn;
        Desc.Build(Drawn);
        Record Noted;
        if (!fidelity::SaveFrame(DrawFrame(Drawn, &Noted), (Run.Folder / (Desc.Name + ".bmp")).string()) ||
            !fidelity::SaveDrawing(Noted.Drawn, (Run.Folder / (Desc.Name + ".drawing")).string()))
            throw Failure("cannot write " + Desc.Name);
        for (const auto& [Name, Texture] : Noted.Textures)
            if (Saved.insert(Name).second && !fidelity::SaveTexels(Texture, Run.Folder.string()))
                throw Failure("cannot write " + Name);
        Index << Desc.Name << ' ' << Desc.Group << ' ' << (Desc.GradedAlpha ? "graded" : "binary") << ' '
              << (Desc.Window ? "window" : "-") << '\n';
        if (Desc.Window)
            ShowUntilSeen(Run, Desc.Name, Drawn);
    }
    frmD3D->Cleanup();
    Index.close();
    return Index ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "X1R5G5B5") != 0)) {
        std::fprintf(stderr, "usage: %s FOLDER [X1R5G5B5]\n", argv[0]);
        return 2;
    }
    Options Run;
    Run.Folder = argv[1];
    Run.X1R5G5B5 = argc == 3;
    std::error_code Error;
    fs::create_directories(Run.Folder, Error);
    if (Error) {
        std::fprintf(stderr, "cannot make %s: %s\n", argv[1], Error.message().c_str());
        return 1;
    }

    LoadDirect3D8();
    Application->Initialize();
    int Status = 1;
    try {
        Status = RunShots(Run);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
    }
    Application->DestroyComponents();
    frmD3D = nullptr;
    UnloadDirect3D8();
    return Status;
}
