/*
 * Builds a Direct3D 8 device on a new window, and fish textures on such a device. Each step runs
 * only if the one before succeeded; a failure returns false with a message in Error, while
 * whatever was already made stays in Made.
 */
#include "OurDevice.h"

#include <ProgramDevice.h>

#include <cstdio>

namespace bench {

namespace {

std::string Failed(const char* What, HRESULT Result)
{
    char Text[96];
    // The cast matches %lX and keeps the sign bit as plain hex: E_FAIL from CreateDevice reads
    // "CreateDevice failed: 0x80004005". Text beyond 95 characters is cut.
    std::snprintf(Text, sizeof Text, "%s failed: 0x%08lX", What, static_cast<unsigned long>(Result));
    return Text;
}

} // namespace

bool MakeOurDevice(int Width, int Height, bool Shown, const char* Title, OurDevice& Made, std::string& Error)
{
    HWND Handle = nullptr;
    Made.Window.reset(MakeBenchWindow(Width, Height, Shown, Title, Handle, Error));
    // MakeBenchWindow has already set Error here.
    if (!Made.Window)
        return false;
    Made.Direct3D.Reset(Direct3DCreate8(Direct3DSDKVersion));
    if (!Made.Direct3D) {
        Error = "Direct3DCreate8 failed";
        return false;
    }
    D3DPRESENT_PARAMETERS Parameters;
    if (const HRESULT Result = GetPresentParameters(Made.Direct3D.Get(), Parameters); FAILED(Result)) {
        Error = Failed("GetAdapterDisplayMode", Result);
        return false;
    }
    if (const HRESULT Result =
            CreateWindowedDevice(Made.Direct3D.Get(), Handle, Parameters, Made.Device.Out());
        FAILED(Result)) {
        Error = Failed("CreateDevice", Result);
        return false;
    }
    return true;
}

bool MakeFishTexture(IDirect3DDevice8* Device, const FishPictures& Pictures, int Kind, bool Mirrored,
                     TComInterface<IDirect3DTexture8>& Made, std::string& Error)
{
    // Kind indexes both tables unchecked, so the caller must pass a valid one.
    const TFishKind& Of = FishKinds[Kind];
    if (const HRESULT Result =
            MakeSpriteTexture(Device, Pictures.Working[Kind], Of.KeyRed, Of.KeyGreen, Of.KeyBlue, Made);
        FAILED(Result)) {
        Error = Failed("building a texture", Result);
        return false;
    }
    // Mirroring works on the finished texture through its pointer, so it must follow the build.
    if (Mirrored)
        if (const HRESULT Result = MirrorSpriteTexture(Made.Get()); FAILED(Result)) {
            Error = Failed("mirroring a texture", Result);
            return false;
        }
    return true;
}

} // namespace bench
