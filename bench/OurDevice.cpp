#include "OurDevice.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace bench {

namespace {

constexpr int SpriteSize = 128;
// The program is a Direct3D 8.0 one.
constexpr UINT Direct3DSdkVersion = 120;

std::string Failed(const char* What, HRESULT Result)
{
    char Text[96];
    std::snprintf(Text, sizeof Text, "%s failed: 0x%08lX", What, static_cast<unsigned long>(Result));
    return Text;
}

} // namespace

bool MakeOurDevice(int Width, int Height, bool Shown, const char* Title, OurDevice& Made, std::string& Error)
{
    HWND Handle = nullptr;
    Made.Window.reset(MakeBenchWindow(Width, Height, Shown, Title, Handle, Error));
    if (!Made.Window)
        return false;
    IDirect3D8* Direct3D = Direct3DCreate8(Direct3DSdkVersion);
    if (Direct3D == nullptr) {
        Error = "Direct3DCreate8 failed";
        return false;
    }
    *Made.Direct3D.Out() = Direct3D;

    D3DDISPLAYMODE Mode;
    if (const HRESULT Result = Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &Mode); FAILED(Result)) {
        Error = Failed("GetAdapterDisplayMode", Result);
        return false;
    }
    D3DPRESENT_PARAMETERS Parameters;
    std::memset(&Parameters, 0, sizeof Parameters);
    Parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    Parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Parameters.Windowed = TRUE;
    if (const HRESULT Result = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Handle,
                                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters,
                                                      Made.Device.Out());
        FAILED(Result)) {
        Error = Failed("CreateDevice", Result);
        return false;
    }
    return true;
}

bool MakeOurTexture(IDirect3DDevice8* Device, const std::uint32_t* Texels, TComInterface<IDirect3DTexture8>& Made,
                    std::string& Error)
{
    if (const HRESULT Result =
            Device->CreateTexture(SpriteSize, SpriteSize, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Made.Out());
        FAILED(Result)) {
        Error = Failed("CreateTexture", Result);
        return false;
    }
    D3DLOCKED_RECT Locked;
    if (const HRESULT Result = Made->LockRect(0, &Locked, nullptr, 0); FAILED(Result)) {
        Error = Failed("LockRect", Result);
        return false;
    }
    auto* Bits = static_cast<std::uint8_t*>(Locked.pBits);
    for (int Row = 0; Row < SpriteSize; ++Row)
        std::memcpy(Bits + Row * Locked.Pitch, Texels + Row * SpriteSize, SpriteSize * sizeof(std::uint32_t));
    if (const HRESULT Result = Made->UnlockRect(0); FAILED(Result)) {
        Error = Failed("UnlockRect", Result);
        return false;
    }
    return true;
}

bool MirrorOurTexture(IDirect3DTexture8* Texture)
{
    D3DLOCKED_RECT Locked;
    if (FAILED(Texture->LockRect(0, &Locked, nullptr, 0)))
        return false;
    auto* Bits = static_cast<std::uint8_t*>(Locked.pBits);
    for (int Row = 0; Row < SpriteSize; ++Row) {
        auto* Texel = reinterpret_cast<std::uint32_t*>(Bits + Row * Locked.Pitch);
        for (int Col = 0; Col < SpriteSize / 2; ++Col)
            std::swap(Texel[Col], Texel[SpriteSize - 1 - Col]);
    }
    return SUCCEEDED(Texture->UnlockRect(0));
}

} // namespace bench
