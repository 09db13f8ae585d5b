// The device: a windowed swap chain with one back buffer in system memory, the
// fixed-function states, the bindings, and drawing through the rasterizer.
#pragma once

#include "Image.h"
#include "Objects.h"
#include "PipelineState.h"
#include "Presentation.h"

#include <array>
#include <cstdint>
#include <memory>

namespace d3d8 {

// The bindings below need only the names; Device.cpp includes the definitions.
class Texture;
class VertexBuffer;

// What CreateDevice settled on, everything already checked.
struct DeviceSetup
{
    std::uint32_t Window; // presented into unless Present names another
    // CheckPresentation keeps both sides between 1 and 16384, after filling in a zero side from
    // the window's client area.
    UINT Width;
    UINT Height;
    D3DFORMAT Format; // X8R8G8B8, R5G6B5 or X1R5G5B5
    // Present accepts source and destination rectangles only with the two copying effects.
    D3DSWAPEFFECT SwapEffect;
    // Passed by CheckBehavior, so exactly one vertex processing flag is set.
    DWORD BehaviorFlags;
};

// A reference-counted object that is made through Create and destroyed by its last Release, which
// is why its constructor and destructor are private. It has no locking of its own, and creation
// with the multithreaded flag is refused.
class Device final : public RefCounted<Device, IDirect3DDevice8>
{
public:
    // Takes a reference to Direct3D for the device's life.
    static HRESULT Create(IDirect3D8* Direct3D, const PresentationOps& Ops, const DeviceSetup& Setup,
                          IDirect3DDevice8** Made);

    static bool Implements(REFIID Iid);

    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8** Direct3D) override;
    HRESULT STDMETHODCALLTYPE Present(CONST RECT* SourceRect, CONST RECT* DestRect, HWND DestWindowOverride,
                                      CONST RGNDATA* DirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                                            IDirect3DSurface8** Surface) override;
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, IDirect3DTexture8** Made) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer8** Made) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    // Z and Stencil are ignored, and any flag besides the target one fails the call.
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, CONST D3DRECT* Rects, DWORD Flags, D3DCOLOR Colour, float Z,
                                    DWORD Stencil) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* Value) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD Stage, IDirect3DBaseTexture8** Bound) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture8* Bound) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD* Value) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD Value) override;
    // Needs an open scene, an unlocked back buffer, the one drawable vertex format, and an
    // unlocked buffer in stream 0 that is long enough for all the vertices.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE Type, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD Handle) override;
    HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* Handle) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT Stream, IDirect3DVertexBuffer8* Buffer, UINT Stride) override;
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT Stream, IDirect3DVertexBuffer8** Buffer, UINT* Stride) override;

private:
    // Lets the base class reach the private destructor when the count runs out.
    friend class RefCounted<Device, IDirect3DDevice8>;
    Device(IDirect3D8* Direct3D, const PresentationOps& Ops, const DeviceSetup& Setup);
    ~Device();

    raster::Target BackBufferTarget() const;

    // All of them can be set and read back, but DrawPrimitive reads stream 0 only.
    static constexpr UINT StreamCount = 16;

    IDirect3D8* FDirect3D; // one reference, released when the device dies
    // Held by reference, so the table has to outlive the device, whose destructor still calls
    // Close through it.
    const PresentationOps& FOps;
    // A copy, because the setup CreateDevice fills is a local of that call.
    DeviceSetup FSetup;
    // Owns the pixels allocated at creation. Reach the current ones through FBackBuffer.Bits,
    // since the presenter may point that elsewhere.
    std::unique_ptr<std::uint8_t[]> FBackBufferBits;
    // Shared with the surfaces that GetBackBuffer makes, so its Locked flag also stops the device
    // from clearing, drawing and presenting.
    Image FBackBuffer;
    Presenter* FPresenter = nullptr; // closed when the device dies
    PipelineState FState;
    std::array<Binding<Texture>, TextureStageCount> FTextures;
    std::array<Binding<VertexBuffer>, StreamCount> FStreams;
    // Runs parallel to FStreams, with 0 for a stream that has no buffer.
    std::array<UINT, StreamCount> FStrides{};
    // Holds a vertex format, not a shader. It is 0 until SetVertexShader succeeds, and draws fail
    // until then.
    DWORD FVertexShader = 0;
    // Checked by DrawPrimitive; Clear and Present work outside a scene too.
    bool FInScene = false;
};

} // namespace d3d8
