/*
 * Answers for the one adapter and turns an application's request for a device into a checked
 * DeviceSetup. Create starts the window system through the PresentationOps table and the
 * destructor stops it, so each object accounts for one Start. CreateDevice runs CheckBehavior and
 * CheckPresentation before Device::Create allocates or opens anything. The device holds a
 * reference to this object, so the window system stays up for as long as the device lives.
 * DesktopFormat serves both the display mode query and a back buffer format left open.
 */
#include "Direct3D8.h"

#include "Device.h"
#include "Faults.h"

#include <new>

namespace d3d8 {
namespace {

// Direct3D 8.0 applications pass 120, 8.1 ones 220; this runtime serves both.
constexpr UINT SdkVersion80 = 120;
constexpr UINT SdkVersion81 = 220;

// Keeps the sides small enough to convert to the signed 32-bit sizes of the presenter and the
// rasterizer.
constexpr UINT MaxBackBufferSide = 16384;

// These exclude one another: CheckBehavior wants exactly one of them.
constexpr DWORD VertexProcessingFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr DWORD KnownBehaviorFlags =
    VertexProcessingFlags | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE;

// Translates the desktop's colour depth into a Direct3D format. With a depth it does not know it
// fails, having already written the size and refresh rate but not Format.
HRESULT DesktopFormat(const PresentationOps& Ops, D3DDISPLAYMODE& Mode)
{
    DesktopMode Desktop;
    if (!Ops.GetDesktopMode(&Desktop))
        return D3DERR_NOTAVAILABLE;
    Mode.Width = Desktop.Width;
    Mode.Height = Desktop.Height;
    Mode.RefreshRate = Desktop.RefreshRate;
    switch (Desktop.BitsPerPixel) {
    // Both depths carry 8 bits for each colour, so they are reported as the same format.
    case 24:
    case 32:
        Mode.Format = D3DFMT_X8R8G8B8;
        return D3D_OK;
    case 16:
        Mode.Format = D3DFMT_R5G6B5;
        return D3D_OK;
    case 15:
        Mode.Format = D3DFMT_X1R5G5B5;
        return D3D_OK;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

HRESULT CheckBehavior(DWORD Flags)
{
    if ((Flags & ~KnownBehaviorFlags) != 0)
        return D3DERR_INVALIDCALL;
    const DWORD Processing = Flags & VertexProcessingFlags;
    // Clearing the lowest set bit leaves zero only when a single flag is set. Software and
    // hardware together are 0x60, and 0x60 & 0x5F leaves 0x40, so the pair is refused.
    if (Processing == 0 || (Processing & (Processing - 1)) != 0)
        return D3DERR_INVALIDCALL;
    // A pure device goes with hardware vertex processing only, not with mixed.
    if ((Flags & D3DCREATE_PUREDEVICE) != 0 && Processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // Nothing in the runtime guards against a second thread.
    if ((Flags & D3DCREATE_MULTITHREADED) != 0)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// Checks the presentation parameters of a windowed device (fullscreen is not offered)
// and settles what they leave open.
HRESULT CheckPresentation(const PresentationOps& Ops, HWND FocusWindow, const D3DPRESENT_PARAMETERS& Params,
                          DeviceSetup& Setup)
{
    // Throughout this function NOTAVAILABLE marks a valid request that this device does not offer,
    // and INVALIDCALL a malformed one.
    if (!Params.Windowed)
        return D3DERR_NOTAVAILABLE;
    switch (Params.SwapEffect) {
    case D3DSWAPEFFECT_DISCARD:
    case D3DSWAPEFFECT_FLIP:
    case D3DSWAPEFFECT_COPY:
    case D3DSWAPEFFECT_COPY_VSYNC:
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    // Back buffer counts of 2 and 3 get past this test and are answered with NOTAVAILABLE below,
    // while 4 is invalid. A windowed device must leave both fullscreen fields at their defaults.
    if (Params.BackBufferCount > 3 || (Params.Flags & ~static_cast<DWORD>(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) != 0 ||
        Params.FullScreen_RefreshRateInHz != 0 || Params.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT)
        return D3DERR_INVALIDCALL;
    // One back buffer, no multisampling and no depth buffer are all this device has.
    if (Params.BackBufferCount > 1 || Params.MultiSampleType != D3DMULTISAMPLE_NONE || Params.EnableAutoDepthStencil)
        return D3DERR_NOTAVAILABLE;

    // The device window takes precedence, and the focus window serves when none is given.
    Setup.Window = Params.hDeviceWindow ? Params.hDeviceWindow.Value : FocusWindow.Value;
    std::int32_t ClientWidth = 0;
    std::int32_t ClientHeight = 0;
    if (!Ops.GetClientSize(Setup.Window, &ClientWidth, &ClientHeight))
        return D3DERR_INVALIDCALL;
    // Each side is settled on its own: a width of 0 with a height of 480 takes the client width
    // and keeps 480. A client area without extent is caught by the check that follows.
    Setup.Width = Params.BackBufferWidth != 0 ? Params.BackBufferWidth : static_cast<UINT>(ClientWidth);
    Setup.Height = Params.BackBufferHeight != 0 ? Params.BackBufferHeight : static_cast<UINT>(ClientHeight);
    if (Setup.Width == 0 || Setup.Height == 0 || Setup.Width > MaxBackBufferSide || Setup.Height > MaxBackBufferSide)
        return D3DERR_INVALIDCALL;

    Setup.Format = Params.BackBufferFormat;
    // An unknown format asks for the desktop's own.
    if (Setup.Format == D3DFMT_UNKNOWN) {
        D3DDISPLAYMODE Desktop;
        if (const HRESULT Result = DesktopFormat(Ops, Desktop); FAILED(Result))
            return Result;
        Setup.Format = Desktop.Format;
    }
    // DesktopFormat yields only these three, so this turns away other formats the application
    // named itself.
    if (Setup.Format != D3DFMT_X8R8G8B8 && Setup.Format != D3DFMT_R5G6B5 && Setup.Format != D3DFMT_X1R5G5B5)
        return D3DERR_NOTAVAILABLE;
    Setup.SwapEffect = Params.SwapEffect;
    return D3D_OK;
}

} // namespace

// Start comes after the cheap checks and before the allocation, so an object that exists has a
// started window system for its destructor to stop.
Direct3D8* Direct3D8::Create(UINT SDKVersion, const PresentationOps& Ops)
{
    if (FAILED(InjectedFault(FaultCall::Direct3DCreate8)))
        return nullptr;
    if (SDKVersion != SdkVersion80 && SDKVersion != SdkVersion81)
        return nullptr;
    if (!Ops.Start())
        return nullptr;
    auto* Made = new (std::nothrow) Direct3D8(Ops);
    // Without an object no destructor will run, so the successful Start has to be undone here.
    if (Made == nullptr)
        Ops.Stop();
    return Made;
}

Direct3D8::Direct3D8(const PresentationOps& Ops) : RefCounted("IDirect3D8"), FOps(Ops) {}

Direct3D8::~Direct3D8()
{
    FOps.Stop();
}

bool Direct3D8::Implements(REFIID Iid)
{
    return Iid == IID_IUnknown || Iid == IID_IDirect3D8;
}

UINT Direct3D8::GetAdapterCount()
{
    return 1;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* Mode)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::GetAdapterDisplayMode); FAILED(Fault))
        return Fault;
    if (Adapter != D3DADAPTER_DEFAULT || Mode == nullptr)
        return D3DERR_INVALIDCALL;
    return DesktopFormat(FOps, *Mode);
}

HRESULT Direct3D8::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND FocusWindow, DWORD BehaviorFlags,
                                D3DPRESENT_PARAMETERS* Parameters, IDirect3DDevice8** Made)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::CreateDevice); FAILED(Fault))
        return Fault;
    if (Adapter != D3DADAPTER_DEFAULT || Parameters == nullptr || Made == nullptr)
        return D3DERR_INVALIDCALL;
    // There is no reference rasterizer installed, and no software device registered.
    if (DeviceType == D3DDEVTYPE_REF)
        return D3DERR_NOTAVAILABLE;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (const HRESULT Result = CheckBehavior(BehaviorFlags); FAILED(Result))
        return Result;
    // Starts zeroed; CheckPresentation fills in the remaining fields as it settles them.
    DeviceSetup Setup{};
    Setup.BehaviorFlags = BehaviorFlags;
    if (const HRESULT Result = CheckPresentation(FOps, FocusWindow, *Parameters, Setup); FAILED(Result))
        return Result;
    // Parameters is written back only after this succeeds, so a failed call leaves the
    // application's values alone.
    const HRESULT Result = Device::Create(this, FOps, Setup, Made);
    if (FAILED(Result))
        return Result;
    // As Direct3D does, tell the application what it got.
    Parameters->BackBufferWidth = Setup.Width;
    Parameters->BackBufferHeight = Setup.Height;
    Parameters->BackBufferFormat = Setup.Format;
    // An application may have asked for 0 back buffers, which also means one.
    Parameters->BackBufferCount = 1;
    return D3D_OK;
}

} // namespace d3d8
