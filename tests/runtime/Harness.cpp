#include "Harness.h"

#include <cstring>

namespace runtimetest {

XScreen::XScreen(const std::string& Screen, const std::vector<std::string>& ServerOptions)
    : FServer(Screen, ServerOptions)
{
    if (FServer.ServeThisProcess())
        FVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

XScreen::~XScreen()
{
    if (FVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window MakeWindow(const char* Title, int Width, int Height)
{
    return Window(SDL_CreateWindow(Title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width, Height,
                                   SDL_WINDOW_HIDDEN));
}

HWND HandleOf(SDL_Window* Target)
{
    return HWND(SDL_GetWindowID(Target));
}

void PumpEvents()
{
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0) {
    }
}

D3DPRESENT_PARAMETERS ProgramParameters(D3DFORMAT Format)
{
    D3DPRESENT_PARAMETERS Parameters;
    std::memset(&Parameters, 0, sizeof(Parameters));
    Parameters.BackBufferFormat = Format;
    Parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Parameters.Windowed = static_cast<BOOL>(0xFFFFFFFF);
    return Parameters;
}

HRESULT MakeDevice(SDL_Window* Target, D3DFORMAT Format, DeviceSet& Made)
{
    Made.Direct3D = TComInterface<IDirect3D8>(Direct3DCreate8(120));
    if (!Made.Direct3D)
        return E_FAIL;
    Made.Parameters = ProgramParameters(Format);
    return Made.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(Target),
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Made.Parameters, Made.Device.Out());
}

XScreen* DeviceTest::Screen = nullptr;

void DeviceTest::SetUpTestSuite()
{
    Screen = new XScreen("1024x768x24");
}

void DeviceTest::TearDownTestSuite()
{
    delete Screen;
    Screen = nullptr;
}

void DeviceTest::SetUp()
{
    ASSERT_TRUE(Screen->Ok()) << SDL_GetError();
    MainWindow = MakeWindow("runtime test", WindowWidth, WindowHeight);
    ASSERT_TRUE(MainWindow) << SDL_GetError();
    ASSERT_EQ(MakeDevice(MainWindow.get(), D3DFMT_X8R8G8B8, Set), D3D_OK);
}

void DeviceTest::TearDown()
{
    Set.Device.Clear();
    Set.Direct3D.Clear();
    EXPECT_EQ(LiveObjects(), std::vector<std::string>());
}

std::vector<std::string> LiveObjects()
{
    char Names[8192];
    D3D8GetLiveObjects(Names, sizeof(Names));
    std::vector<std::string> Result;
    for (const char* Line = Names; *Line != '\0';) {
        const char* End = std::strchr(Line, '\n');
        if (End == nullptr)
            End = Line + std::strlen(Line);
        Result.emplace_back(Line, End);
        Line = *End == '\n' ? End + 1 : End;
    }
    return Result;
}

std::uint32_t PixelAt(const D3DLOCKED_RECT& Locked, D3DFORMAT Format, int X, int Y)
{
    const auto* Row = static_cast<const std::uint8_t*>(Locked.pBits) + static_cast<std::ptrdiff_t>(Y) * Locked.Pitch;
    if (Format == D3DFMT_R5G6B5 || Format == D3DFMT_X1R5G5B5) {
        std::uint16_t P;
        std::memcpy(&P, Row + 2 * X, 2);
        const bool Wide = Format == D3DFMT_R5G6B5; // six bits of green
        const std::uint32_t R = (P >> (Wide ? 11 : 10)) & 31;
        const std::uint32_t G = (P >> 5) & (Wide ? 63 : 31);
        const std::uint32_t B = P & 31;
        const std::uint32_t GreenMax = Wide ? 63 : 31;
        return ((R * 255 + 15) / 31) << 16 | ((G * 255 + GreenMax / 2) / GreenMax) << 8 | ((B * 255 + 15) / 31);
    }
    std::uint32_t P;
    std::memcpy(&P, Row + 4 * X, 4);
    return P & 0xFFFFFF;
}

std::uint32_t BackBufferPixel(IDirect3DDevice8* Device, int X, int Y)
{
    TComInterface<IDirect3DSurface8> Surface;
    if (FAILED(Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, Surface.Out())))
        return 0xDEADBEEF;
    D3DSURFACE_DESC Desc;
    D3DLOCKED_RECT Locked;
    if (FAILED(Surface->GetDesc(&Desc)) || FAILED(Surface->LockRect(&Locked, nullptr, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    const std::uint32_t Pixel = PixelAt(Locked, Desc.Format, X, Y);
    Surface->UnlockRect();
    return Pixel;
}

} // namespace runtimetest
