/*
 * Works out vertex sizes from FVF codes and keeps each vertex buffer as one zeroed block of bytes,
 * which applications fill between Lock and Unlock. Create uses VertexSize to refuse a buffer too
 * small for its declared format. Lock hands out a pointer into the block itself, so FLocked is all
 * the lock state there is and Unlock has nothing to copy back.
 */
#include "VertexBuffer.h"

#include "Faults.h"

#include <new>

namespace d3d8 {
namespace {

// Create refuses a usage with any bit outside this set, such as D3DUSAGE_RENDERTARGET.
constexpr DWORD VertexBufferUsages = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                                     D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;

} // namespace

UINT VertexSize(DWORD FVF)
{
    UINT Size = 0;
    // The position bits form one code rather than separate flags, so they are compared as a whole.
    // XYZRHW and XYZB1 both take four floats, and each further blend value adds 4 bytes.
    switch (FVF & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        Size = 12;
        break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
        Size = 16;
        break;
    case D3DFVF_XYZB2:
        Size = 20;
        break;
    case D3DFVF_XYZB3:
        Size = 24;
        break;
    case D3DFVF_XYZB4:
        Size = 28;
        break;
    case D3DFVF_XYZB5:
        Size = 32;
        break;
    default:
        return 0;
    }
    if ((FVF & D3DFVF_RESERVED0) != 0)
        return 0;
    // Each part that is present adds its bytes: XYZ with a normal, a diffuse colour and one
    // two-float texture set comes to 12 + 12 + 4 + 8 = 36.
    Size += (FVF & D3DFVF_NORMAL) != 0 ? 12 : 0;
    Size += (FVF & D3DFVF_PSIZE) != 0 ? 4 : 0;
    Size += (FVF & D3DFVF_DIFFUSE) != 0 ? 4 : 0;
    Size += (FVF & D3DFVF_SPECULAR) != 0 ? 4 : 0;
    const DWORD Sets = (FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field has room for more than the eight sets allowed. Refusing those also keeps the
    // shift below within 32 bits, as the eighth set uses bits 30 and 31.
    if (Sets > D3DDP_MAXTEXCOORD)
        return 0;
    for (DWORD Set = 0; Set < Sets; ++Set) {
        // Two bits a set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        constexpr UINT Floats[4] = {2, 3, 4, 1};
        Size += 4 * Floats[(FVF >> (16 + 2 * Set)) & 3];
    }
    return Size;
}

HRESULT VertexBuffer::Create(IDirect3DDevice8* Device, const VertexBufferDesc& Desc, VertexBuffer** Made)
{
    if (Made == nullptr || Desc.Length == 0 || (Desc.Usage & ~VertexBufferUsages) != 0)
        return D3DERR_INVALIDCALL;
    if (Desc.Pool != D3DPOOL_DEFAULT && Desc.Pool != D3DPOOL_MANAGED && Desc.Pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // A buffer of a vertex format holds at least one vertex of it.
    if (Desc.FVF != 0) {
        const UINT Size = VertexSize(Desc.FVF);
        // VertexSize gives 0 for a code it does not accept, which the length comparison alone
        // would let through.
        if (Size == 0 || Desc.Length < Size)
            return D3DERR_INVALIDCALL;
    }
    std::unique_ptr<std::uint8_t[]> Data(new (std::nothrow) std::uint8_t[Desc.Length]());
    if (!Data)
        return E_OUTOFMEMORY;
    *Made = new (std::nothrow) VertexBuffer(Device, Desc, std::move(Data));
    return *Made != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

VertexBuffer::VertexBuffer(IDirect3DDevice8* Device, const VertexBufferDesc& Desc,
                           std::unique_ptr<std::uint8_t[]> Data)
    : DeviceChild(Device, "IDirect3DVertexBuffer8"), FDesc(Desc), FData(std::move(Data))
{
}

bool VertexBuffer::Implements(REFIID Iid)
{
    return Iid == IID_IUnknown || Iid == IID_IDirect3DResource8 || Iid == IID_IDirect3DVertexBuffer8;
}

D3DRESOURCETYPE VertexBuffer::GetType()
{
    return D3DRTYPE_VERTEXBUFFER;
}

HRESULT VertexBuffer::Lock(UINT Offset, UINT Size, BYTE** Data, DWORD)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::VertexBufferLock); FAILED(Fault))
        return Fault;
    // A second lock is refused until Unlock. Offset must lie inside the buffer, which keeps the
    // subtraction below from wrapping: with Length 100 and Offset 40, a Size up to 60 passes.
    if (Data == nullptr || FLocked || Offset >= FDesc.Length)
        return D3DERR_INVALIDCALL;
    // Size 0 locks from Offset to the end.
    if (Size > FDesc.Length - Offset)
        return D3DERR_INVALIDCALL;
    *Data = FData.get() + Offset;
    // Set only once the checks have passed, so a refused call leaves the lock state as it was.
    FLocked = true;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock()
{
    if (const HRESULT Fault = InjectedFault(FaultCall::VertexBufferUnlock); FAILED(Fault))
        return Fault;
    if (!FLocked)
        return D3DERR_INVALIDCALL;
    FLocked = false;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* Desc)
{
    if (Desc == nullptr)
        return D3DERR_INVALIDCALL;
    // Format and Type are the same for every vertex buffer; the rest is what Create was given.
    Desc->Format = D3DFMT_VERTEXDATA;
    Desc->Type = D3DRTYPE_VERTEXBUFFER;
    Desc->Usage = FDesc.Usage;
    Desc->Pool = FDesc.Pool;
    Desc->Size = FDesc.Length;
    Desc->FVF = FDesc.FVF;
    return D3D_OK;
}

} // namespace d3d8
