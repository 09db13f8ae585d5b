// A vertex buffer: bytes in system memory, whatever the pool, since the rasterizer
// reads them there.
#pragma once

#include "Objects.h"

#include <cstdint>
#include <memory>

namespace d3d8 {

struct VertexBufferDesc
{
    UINT Length;
    DWORD Usage;
    DWORD FVF;
    D3DPOOL Pool;
};

// Bytes one vertex of a fixed-function vertex format takes; 0 if FVF is not one.
UINT VertexSize(DWORD FVF);

class VertexBuffer final : public DeviceChild<VertexBuffer, IDirect3DVertexBuffer8>
{
public:
    static HRESULT Create(IDirect3DDevice8* Device, const VertexBufferDesc& Desc, VertexBuffer** Made);

    static bool Implements(REFIID Iid);

    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override;
    HRESULT STDMETHODCALLTYPE Lock(UINT Offset, UINT Size, BYTE** Data, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* Desc) override;

    const std::uint8_t* Data() const { return FData.get(); }
    UINT Length() const { return FDesc.Length; }
    bool Locked() const { return FLocked; }

private:
    friend class DeviceChild<VertexBuffer, IDirect3DVertexBuffer8>;
    VertexBuffer(IDirect3DDevice8* Device, const VertexBufferDesc& Desc, std::unique_ptr<std::uint8_t[]> Data);
    ~VertexBuffer() = default;

    VertexBufferDesc FDesc;
    std::unique_ptr<std::uint8_t[]> FData;
    bool FLocked = false;
};

} // namespace d3d8
