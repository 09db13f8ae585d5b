/*
 * Carries out the IDirect3DDevice8 calls with a software rasterizer that draws into a back buffer
 * in system memory. Setters check and store states, textures, streams and the vertex format;
 * DrawPrimitive reads them back, turns the states into a raster::DrawState and hands triangles to
 * the rasterizer. Clear writes the same pixels, and Present passes them to a presenter reached
 * through the PresentationOps table. Draws need an open scene, and Clear, DrawPrimitive and
 * Present refuse to run while the back buffer is locked. Many calls ask InjectedFault first and
 * return its failure before they check arguments or change state.
 */
#include "Device.h"

#include "Faults.h"
#include "Surface.h"
#include "Texture.h"
#include "VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace d3d8 {
namespace {

// The one vertex format the rasterizer draws: a position and one 2D texture
// coordinate, which is exactly raster::Vertex.
constexpr DWORD DrawableFVF = D3DFVF_XYZ | D3DFVF_TEX1;
// DrawPrimitive copies vertices byte for byte, so the sizes have to agree: three position floats
// and two texture floats make 12 + 8 = 20 bytes.
static_assert(sizeof(raster::Vertex) == 20, "raster::Vertex must match the XYZ | TEX1 vertex layout");

// The default covers X8R8G8B8. CheckPresentation lets only the three formats named here reach a
// back buffer, so no other format is mistaken for it there.
raster::PixelFormat RasterFormat(D3DFORMAT Format)
{
    switch (Format) {
    case D3DFMT_R5G6B5:
        return raster::PixelFormat::R5G6B5;
    case D3DFMT_X1R5G5B5:
        return raster::PixelFormat::X1R5G5B5;
    default:
        return raster::PixelFormat::X8R8G8B8;
    }
}

// Vertices a draw of Count primitives reads, 0 for a primitive type not drawn here.
std::uint64_t VerticesFor(D3DPRIMITIVETYPE Type, UINT Count)
{
    // The counts are 64-bit so that a huge Count cannot wrap: 3 * 1431655766 would come out as 2
    // in 32 bits and pass the bounds check in DrawPrimitive.
    switch (Type) {
    case D3DPT_TRIANGLELIST:
        return 3ull * Count;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        // After the first triangle each further one adds a single vertex, so 4 triangles read 6. A
        // Count of 0 still gives 2, which is why the caller tests for zero primitives itself.
        return Count + 2ull;
    default:
        return 0;
    }
}

// The vertex indices of triangle I, in the winding Direct3D gives it: every other
// triangle of a strip is reversed so that all keep the first one's orientation.
void TriangleIndices(D3DPRIMITIVETYPE Type, UINT I, UINT (&Index)[3])
{
    switch (Type) {
    case D3DPT_TRIANGLELIST:
        Index[0] = 3 * I;
        Index[1] = 3 * I + 1;
        Index[2] = 3 * I + 2;
        return;
    case D3DPT_TRIANGLESTRIP:
        // Odd triangles swap their last two corners: triangle 0 reads 0, 1, 2, triangle 1 reads 1,
        // 3, 2 and triangle 2 reads 2, 3, 4.
        Index[0] = I;
        Index[1] = (I & 1) != 0 ? I + 2 : I + 1;
        Index[2] = (I & 1) != 0 ? I + 1 : I + 2;
        return;
    default: // fan
        // All triangles share vertex 0, so triangle 2 reads 0, 3, 4. Other primitive types do not
        // get here, because DrawPrimitive turns away those for which VerticesFor gives 0.
        Index[0] = 0;
        Index[1] = I + 1;
        Index[2] = I + 2;
        return;
    }
}

} // namespace

// Builds the device in steps, since the constructor cannot report a failure: allocate the object,
// check its pixels, then open the presenter on them. Made is written only once all three have
// worked.
HRESULT Device::Create(IDirect3D8* Direct3D, const PresentationOps& Ops, const DeviceSetup& Setup,
                       IDirect3DDevice8** Made)
{
    auto* Fresh = new (std::nothrow) Device(Direct3D, Ops, Setup);
    if (Fresh == nullptr)
        return E_OUTOFMEMORY;
    // The constructor leaves the pointer null when the pixels could not be allocated. Release is
    // used so that the destructor returns the Direct3D reference; it skips the presenter, which is
    // still null.
    if (!Fresh->FBackBufferBits) {
        Fresh->Release();
        return E_OUTOFMEMORY;
    }
    // Describes the device's own pixels, not a copy, so what is drawn later is what the presenter
    // was told about.
    const FrameBuffer Frame = {Fresh->FBackBuffer.Bits, Fresh->FBackBuffer.Pitch,
                               static_cast<std::int32_t>(Setup.Width), static_cast<std::int32_t>(Setup.Height),
                               RasterFormat(Setup.Format)};
    Fresh->FPresenter = Ops.Open(Frame, Setup.SwapEffect == D3DSWAPEFFECT_DISCARD);
    if (Fresh->FPresenter == nullptr) {
        Fresh->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *Made = Fresh;
    return D3D_OK;
}

// Describes the back buffer before allocating it, because the allocation size depends on the
// pitch. A failed allocation is left for Create to find.
Device::Device(IDirect3D8* Direct3D, const PresentationOps& Ops, const DeviceSetup& Setup)
    : RefCounted("IDirect3DDevice8"), FDirect3D(Direct3D), FOps(Ops), FSetup(Setup)
{
    FDirect3D->AddRef();
    FBackBuffer.Width = Setup.Width;
    FBackBuffer.Height = Setup.Height;
    FBackBuffer.Format = Setup.Format;
    FBackBuffer.Usage = D3DUSAGE_RENDERTARGET;
    FBackBuffer.Pitch = PitchFor(Setup.Format, Setup.Width);
    // The trailing parentheses zero the pixels, so a frame presented before any drawing is black
    // and not leftover memory. The pitch is widened before the multiplication.
    FBackBufferBits.reset(new (std::nothrow)
                              std::uint8_t[static_cast<std::size_t>(FBackBuffer.Pitch) * Setup.Height]());
    FBackBuffer.Bits = FBackBufferBits.get();
    // Hardware and mixed vertex processing both count as not software here.
    const bool Software = (Setup.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    SetDefaults(FState, DeviceTraits{false, Software});
}

Device::~Device()
{
    // The presenter is null when Create gave up early. It is closed first because the frame it was
    // opened on lies in FBackBufferBits, which is freed after this body ends.
    if (FPresenter != nullptr)
        FOps.Close(FPresenter);
    // Unbind before letting go of Direct3D: an unbound resource may die now, and
    // nothing of this device may outlive the window system it was made on.
    for (auto& Slot : FTextures)
        Slot.Set(nullptr);
    for (auto& Slot : FStreams)
        Slot.Set(nullptr);
    // Balances the AddRef in the constructor. It may be the last reference, in which case the
    // window system is stopped here.
    FDirect3D->Release();
}

bool Device::Implements(REFIID Iid)
{
    return Iid == IID_IUnknown || Iid == IID_IDirect3DDevice8;
}

// Builds the target anew for each use, because Present may change FBackBuffer.Bits. A target must
// not be kept across a Present.
raster::Target Device::BackBufferTarget() const
{
    return {FBackBuffer.Bits, FBackBuffer.Pitch, static_cast<std::int32_t>(FBackBuffer.Width),
            static_cast<std::int32_t>(FBackBuffer.Height), RasterFormat(FBackBuffer.Format)};
}

HRESULT Device::TestCooperativeLevel()
{
    // No state of the device enters into the answer; only an injected fault can make this fail.
    return InjectedFault(FaultCall::TestCooperativeLevel);
}

HRESULT Device::GetDirect3D(IDirect3D8** Direct3D)
{
    if (Direct3D == nullptr)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to release it.
    FDirect3D->AddRef();
    *Direct3D = FDirect3D;
    return D3D_OK;
}

HRESULT Device::Present(CONST RECT* SourceRect, CONST RECT* DestRect, HWND DestWindowOverride, CONST RGNDATA*)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::Present); FAILED(Fault))
        return Fault;
    // Only a copying swap effect may present part of the frame; the dirty region is a
    // hint that a full copy satisfies.
    const bool Copies = FSetup.SwapEffect == D3DSWAPEFFECT_COPY || FSetup.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    if ((SourceRect != nullptr || DestRect != nullptr) && !Copies)
        return D3DERR_INVALIDCALL;
    // Whoever holds the lock has a pointer into the pixels, and the presenter may put the back
    // buffer elsewhere during the call below.
    if (FBackBuffer.Locked)
        return D3DERR_INVALIDCALL;
    const std::uint32_t Window = DestWindowOverride ? DestWindowOverride.Value : FSetup.Window;
    // Surfaces of the back buffer see it through FBackBuffer wherever the presenter
    // moves it; none is locked now.
    const PresentStatus Status = FOps.Present(FPresenter, Window, PresentRects{SourceRect, DestRect}, FBackBuffer.Bits);
    switch (Status) {
    case PresentStatus::Shown:
    // A window that cannot be seen is no error: the application carries on as if the frame had
    // been shown.
    case PresentStatus::NotVisible:
        return D3D_OK;
    case PresentStatus::NoWindow:
        return D3DERR_INVALIDCALL;
    case PresentStatus::Failed:
        break;
    }
    return D3DERR_DRIVERINTERNALERROR;
}

HRESULT Device::GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** Made)
{
    // There is a single back buffer without stereo, so only index 0 of the mono type exists.
    if (BackBuffer != 0 || Type != D3DBACKBUFFER_TYPE_MONO || Made == nullptr)
        return D3DERR_INVALIDCALL;
    *Made = Surface::Create(this, this, FBackBuffer);
    return *Made != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture8** Made)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::CreateTexture); FAILED(Fault))
        return Fault;
    if (Made == nullptr)
        return D3DERR_INVALIDCALL;
    Texture* Fresh = nullptr;
    // A Texture** does not convert to an IDirect3DTexture8**, so the result goes through a local.
    // The caller's pointer stays untouched when creation fails.
    const HRESULT Result = Texture::Create(this, TextureDesc{Width, Height, Levels, Usage, Format, Pool}, &Fresh);
    if (SUCCEEDED(Result))
        *Made = Fresh;
    return Result;
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer8** Made)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::CreateVertexBuffer); FAILED(Fault))
        return Fault;
    if (Made == nullptr)
        return D3DERR_INVALIDCALL;
    VertexBuffer* Fresh = nullptr;
    // Goes through a local for the same reason as in CreateTexture.
    const HRESULT Result = VertexBuffer::Create(this, VertexBufferDesc{Length, Usage, FVF, Pool}, &Fresh);
    if (SUCCEEDED(Result))
        *Made = Fresh;
    return Result;
}

HRESULT Device::BeginScene()
{
    if (const HRESULT Fault = InjectedFault(FaultCall::BeginScene); FAILED(Fault))
        return Fault;
    // Scenes do not nest. A second BeginScene fails and leaves the first scene open.
    if (FInScene)
        return D3DERR_INVALIDCALL;
    FInScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (const HRESULT Fault = InjectedFault(FaultCall::EndScene); FAILED(Fault))
        return Fault;
    if (!FInScene)
        return D3DERR_INVALIDCALL;
    // Nothing has to be flushed, because DrawPrimitive has rasterized its triangles by the time it
    // returns.
    FInScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, CONST D3DRECT* Rects, DWORD Flags, D3DCOLOR Colour, float, DWORD)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::Clear); FAILED(Fault))
        return Fault;
    // There is no depth or stencil buffer to clear, so only the target may be named.
    if (Flags != D3DCLEAR_TARGET || (Count > 0 && Rects == nullptr) || FBackBuffer.Locked)
        return D3DERR_INVALIDCALL;
    const raster::Target Whole = BackBufferTarget();
    // Without a count the whole target is cleared, even if Rects is not null.
    if (Count == 0) {
        raster::Clear(Whole, Colour);
        return D3D_OK;
    }
    const std::int32_t Bytes = static_cast<std::int32_t>(BytesPerPixel(FBackBuffer.Format));
    for (DWORD I = 0; I < Count; ++I) {
        // Clips the rectangle to the target, since the rasterizer is given a bare pointer: on a
        // target 640 wide, x from -10 to 20 becomes 0 to 20, and 600 to 700 becomes 600 to 640.
        const LONG Left = std::max<LONG>(Rects[I].x1, 0);
        const LONG Top = std::max<LONG>(Rects[I].y1, 0);
        const LONG Right = std::min<LONG>(Rects[I].x2, Whole.Width);
        const LONG Bottom = std::min<LONG>(Rects[I].y2, Whole.Height);
        // Empty, inverted and wholly outside rectangles are skipped without failing the call.
        if (Left >= Right || Top >= Bottom)
            continue;
        // A rectangle is a smaller target over the same rows.
        raster::Target Part = Whole;
        // Moves the start to the rectangle's first pixel and keeps the full pitch, so each step
        // down still lands in the next row. With a pitch of 2560 and 4 bytes a pixel, Left 10 and
        // Top 2 give 2 * 2560 + 40 = 5160 bytes.
        Part.Bits += static_cast<std::ptrdiff_t>(Top) * Whole.Pitch + static_cast<std::ptrdiff_t>(Left) * Bytes;
        Part.Width = Right - Left;
        Part.Height = Bottom - Top;
        raster::Clear(Part, Colour);
    }
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::SetRenderState); FAILED(Fault))
        return Fault;
    // State indexes the array directly, so this check has to come before the write. Value is
    // stored unchecked; states that cannot be drawn are refused by ToDrawState during a draw.
    if (!IsRenderState(State))
        return D3DERR_INVALIDCALL;
    FState.Render[State] = Value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* Value)
{
    if (!IsRenderState(State) || Value == nullptr)
        return D3DERR_INVALIDCALL;
    *Value = FState.Render[State];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture8** Bound)
{
    if (Stage >= TextureStageCount || Bound == nullptr)
        return D3DERR_INVALIDCALL;
    // A stage with nothing bound gives null and success. Otherwise the caller receives its own
    // reference.
    Texture* Current = FTextures[Stage].Get();
    if (Current != nullptr)
        Current->AddRef();
    *Bound = Current;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture8* Bound)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::SetTexture); FAILED(Fault))
        return Fault;
    if (Stage >= TextureStageCount)
        return D3DERR_INVALIDCALL;
    // Every base texture in this process is one of this runtime's textures.
    auto* Next = static_cast<Texture*>(Bound);
    // Null is allowed and unbinds the stage. A texture made by another device is refused.
    if (Next != nullptr && Next->Owner() != this)
        return D3DERR_INVALIDCALL;
    FTextures[Stage].Set(Next);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* Value)
{
    if (Stage >= TextureStageCount || !IsStageState(Type) || Value == nullptr)
        return D3DERR_INVALIDCALL;
    *Value = FState.Stage[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::SetTextureStageState); FAILED(Fault))
        return Fault;
    if (Stage >= TextureStageCount || !IsStageState(Type))
        return D3DERR_INVALIDCALL;
    FState.Stage[Stage][Type] = Value;
    return D3D_OK;
}

// Draws from stream 0 with the texture of stage 0. Every check comes before the first triangle, so
// a call that fails leaves the back buffer as it was.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE Type, UINT StartVertex, UINT PrimitiveCount)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::DrawPrimitive); FAILED(Fault))
        return Fault;
    const std::uint64_t Vertices = VerticesFor(Type, PrimitiveCount);
    if (!FInScene || PrimitiveCount == 0 || Vertices == 0 || FVertexShader != DrawableFVF || FBackBuffer.Locked)
        return D3DERR_INVALIDCALL;
    const VertexBuffer* Stream = FStreams[0].Get();
    const UINT Stride = FStrides[0];
    // A stride above 20 is fine, and the extra bytes are skipped. An unbound stream has a stride
    // of 0.
    if (Stream == nullptr || Stream->Locked() || Stride < sizeof(raster::Vertex))
        return D3DERR_INVALIDCALL;
    // The last vertex needs only its own 20 bytes, not a full stride. Two list triangles from
    // vertex 2 with stride 24 end at (2 + 6 - 1) * 24 + 20 = 188.
    const std::uint64_t End = (StartVertex + Vertices - 1) * Stride + sizeof(raster::Vertex);
    if (End > Stream->Length())
        return D3DERR_INVALIDCALL;

    Texture* Bound = FTextures[0].Get();
    raster::DrawState Draw;
    // Without a texture ToDrawState gets null for its image. Its failure goes back to the
    // application as the result of the draw.
    if (const HRESULT Result = ToDrawState(FState, Bound != nullptr ? &Bound->Top() : nullptr, Draw); FAILED(Result))
        return Result;
    // Held in a local because Source points at it until the last triangle is drawn.
    const raster::Texture Sampled = Bound != nullptr ? Bound->Sampled() : raster::Texture{};

    const raster::Target Dest = BackBufferTarget();
    const raster::Texture* Source = Bound != nullptr ? &Sampled : nullptr;
    const std::uint8_t* First = Stream->Data() + static_cast<std::size_t>(StartVertex) * Stride;
    // Fetches the corners of triangle I, counted from First, which already includes StartVertex.
    // The copy by memcpy is needed because a stride may leave vertices unaligned for
    // raster::Vertex.
    const auto Read = [&](UINT I, raster::Vertex(&Corner)[3]) {
        UINT Index[3];
        TriangleIndices(Type, I, Index);
        for (int K = 0; K < 3; ++K)
            std::memcpy(&Corner[K], First + static_cast<std::size_t>(Index[K]) * Stride, sizeof(raster::Vertex));
    };
    // Triangles go to the rasterizer two at a time, so that a quad can be drawn whole.
    raster::Vertex Pair[2][3];
    // Declared outside the loop because the leftover triangle needs it: 5 triangles are drawn as 0
    // with 1, 2 with 3, then 4 alone.
    UINT I = 0;
    for (; I + 1 < PrimitiveCount; I += 2) {
        Read(I, Pair[0]);
        Read(I + 1, Pair[1]);
        raster::DrawTrianglePair(Dest, Source, Draw, Pair[0], Pair[1]);
    }
    if (I < PrimitiveCount) {
        Read(I, Pair[0]);
        raster::DrawTriangle(Dest, Source, Draw, Pair[0][0], Pair[0][1], Pair[0][2]);
    }
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD Handle)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::SetVertexShader); FAILED(Fault))
        return Fault;
    // Only fixed-function vertex formats: no programmable shaders are ever created.
    if (VertexSize(Handle) == 0)
        return D3DERR_INVALIDCALL;
    // Any format VertexSize knows can be set, though DrawPrimitive accepts only DrawableFVF.
    FVertexShader = Handle;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* Handle)
{
    if (Handle == nullptr)
        return D3DERR_INVALIDCALL;
    *Handle = FVertexShader;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT Stream, IDirect3DVertexBuffer8* Buffer, UINT Stride)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::SetStreamSource); FAILED(Fault))
        return Fault;
    if (Stream >= StreamCount)
        return D3DERR_INVALIDCALL;
    auto* Next = static_cast<VertexBuffer*>(Buffer);
    // A zero stride is refused only with a buffer; whether the stride is long enough for a vertex
    // is left to DrawPrimitive.
    if (Next != nullptr && (Next->Owner() != this || Stride == 0))
        return D3DERR_INVALIDCALL;
    FStreams[Stream].Set(Next);
    // Unbinding also clears the stride, so GetStreamSource does not report that of the former
    // buffer.
    FStrides[Stream] = Next != nullptr ? Stride : 0;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT Stream, IDirect3DVertexBuffer8** Buffer, UINT* Stride)
{
    if (Stream >= StreamCount || Buffer == nullptr || Stride == nullptr)
        return D3DERR_INVALIDCALL;
    // As in GetTexture, null means nothing is bound, and a buffer is returned with a reference for
    // the caller.
    VertexBuffer* Current = FStreams[Stream].Get();
    if (Current != nullptr)
        Current->AddRef();
    *Buffer = Current;
    *Stride = FStrides[Stream];
    return D3D_OK;
}

} // namespace d3d8
