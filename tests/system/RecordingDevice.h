// Recording stand-ins for the Direct3D 8 objects, for tests that must see the exact
// calls the program makes and in which order. Every call is written to one shared
// log; any call can be made to fail with a chosen code.
#pragma once

#include <d3d8.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recording {

struct CallLog
{
    std::vector<std::string> Calls;
    // Method name (as logged, e.g. "Clear", "VB.Lock") → the code it returns.
    std::map<std::string, HRESULT> Failures;

    HRESULT Result(const std::string& Method) const
    {
        auto It = Failures.find(Method);
        return It == Failures.end() ? D3D_OK : It->second;
    }
    void Add(std::string Call) { Calls.push_back(std::move(Call)); }
};

inline std::string Hex(unsigned long Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "0x%lx", Value);
    return Buffer;
}

inline std::string Float(float Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", double(Value));
    return Buffer;
}

// Reference counting shared by every fake: Release is logged with the object's name,
// and the object is deleted with its last reference.
template <class Interface>
class Counted : public Interface
{
public:
    Counted(CallLog& Log, std::string Name) : FLog(Log), FName(std::move(Name)) {}
    virtual ~Counted() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        FLog.Add("Release(" + FName + ")");
        ULONG Left = --FRefs;
        if (Left == 0)
            delete this;
        return Left;
    }

    ULONG Refs() const { return FRefs; }
    const std::string& Name() const { return FName; }

protected:
    CallLog& FLog;

private:
    std::string FName;
    ULONG FRefs = 1;
};

class VertexBuffer final : public Counted<IDirect3DVertexBuffer8>
{
public:
    using Counted::Counted;

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT STDMETHODCALLTYPE Lock(UINT Offset, UINT Size, BYTE** ppbData, DWORD Flags) override
    {
        FLog.Add("VB.Lock(" + std::to_string(Offset) + ", " + std::to_string(Size) + ", " + Hex(Flags) + ")");
        HRESULT hr = FLog.Result("VB.Lock");
        if (SUCCEEDED(hr))
            *ppbData = Bytes;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override
    {
        FLog.Add("VB.Unlock()");
        return FLog.Result("VB.Unlock");
    }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC*) override { return E_NOTIMPL; }

    alignas(16) BYTE Bytes[80] = {};
};

class Texture final : public Counted<IDirect3DTexture8>
{
public:
    Texture(CallLog& Log, std::string Name, INT RowPitch = 512)
        : Counted(Log, std::move(Name)), Pitch(RowPitch), Bits(size_t(RowPitch) * 128, 0xAB)
    {
    }

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return 8; }
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT, IDirect3DSurface8**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD Flags) override
    {
        FLog.Add("Tex.LockRect(" + std::to_string(Level) + ", " + (Rect ? "rect" : "null") + ", " + Hex(Flags) +
                 ")");
        HRESULT hr = FLog.Result("Tex.LockRect");
        if (SUCCEEDED(hr)) {
            Locked->Pitch = Pitch;
            Locked->pBits = Bits.data();
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override
    {
        FLog.Add("Tex.UnlockRect(" + std::to_string(Level) + ")");
        return FLog.Result("Tex.UnlockRect");
    }

    DWORD Texel(int Row, int Column) const
    {
        DWORD Value;
        std::memcpy(&Value, Bits.data() + size_t(Row) * size_t(Pitch) + size_t(Column) * 4, 4);
        return Value;
    }

    INT Pitch;
    std::vector<BYTE> Bits;
};

class Device final : public Counted<IDirect3DDevice8>
{
public:
    using Counted::Counted;

    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Present(CONST RECT* Source, CONST RECT* Dest, HWND Override,
                                      CONST RGNDATA* Dirty) override
    {
        FLog.Add(std::string("Present(") + (Source ? "rect" : "null") + ", " + (Dest ? "rect" : "null") + ", " +
                 (Override ? "hwnd" : "null") + ", " + (Dirty ? "region" : "null") + ")");
        return FLog.Result("Present");
    }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, IDirect3DTexture8** ppTexture) override
    {
        FLog.Add("CreateTexture(" + std::to_string(Width) + ", " + std::to_string(Height) + ", " +
                 std::to_string(Levels) + ", " + Hex(Usage) + ", " + std::to_string(Format) + ", " +
                 std::to_string(Pool) + ")");
        HRESULT hr = FLog.Result("CreateTexture");
        if (SUCCEEDED(hr))
            *ppTexture = new Texture(FLog, "Texture", TexturePitch);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer8** ppVertexBuffer) override
    {
        FLog.Add("CreateVertexBuffer(" + std::to_string(Length) + ", " + Hex(Usage) + ", " + Hex(FVF) + ", " +
                 std::to_string(Pool) + ")");
        HRESULT hr = FLog.Result("CreateVertexBuffer");
        if (SUCCEEDED(hr))
            *ppVertexBuffer = new VertexBuffer(FLog, "VertexBuffer");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BeginScene() override
    {
        FLog.Add("BeginScene()");
        return FLog.Result("BeginScene");
    }
    HRESULT STDMETHODCALLTYPE EndScene() override
    {
        FLog.Add("EndScene()");
        return FLog.Result("EndScene");
    }
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, CONST D3DRECT* Rects, DWORD Flags, D3DCOLOR Colour, float Z,
                                    DWORD Stencil) override
    {
        FLog.Add("Clear(" + std::to_string(Count) + ", " + (Rects ? "rects" : "null") + ", " + Hex(Flags) + ", " +
                 Hex(Colour) + ", " + Float(Z) + ", " + std::to_string(Stencil) + ")");
        return FLog.Result("Clear");
    }
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override
    {
        FLog.Add("SetRenderState(" + std::to_string(State) + ", " + std::to_string(Value) + ")");
        return FLog.Result("SetRenderState");
    }
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD, IDirect3DBaseTexture8**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture8* Bound) override
    {
        std::string Name = "null";
        if (Bound)
            Name = static_cast<Texture*>(static_cast<IDirect3DTexture8*>(Bound))->Name();
        FLog.Add("SetTexture(" + std::to_string(Stage) + ", " + Name + ")");
        return FLog.Result("SetTexture");
    }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override
    {
        FLog.Add("SetTextureStageState(" + std::to_string(Stage) + ", " + std::to_string(Type) + ", " +
                 std::to_string(Value) + ")");
        return FLog.Result("SetTextureStageState");
    }
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE Type, UINT Start, UINT Count) override
    {
        FLog.Add("DrawPrimitive(" + std::to_string(Type) + ", " + std::to_string(Start) + ", " +
                 std::to_string(Count) + ")");
        return FLog.Result("DrawPrimitive");
    }
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD Handle) override
    {
        FLog.Add("SetVertexShader(" + Hex(Handle) + ")");
        return FLog.Result("SetVertexShader");
    }
    HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT Stream, IDirect3DVertexBuffer8* Data, UINT Stride) override
    {
        FLog.Add("SetStreamSource(" + std::to_string(Stream) + ", " +
                 (Data ? static_cast<VertexBuffer*>(Data)->Name() : std::string("null")) + ", " +
                 std::to_string(Stride) + ")");
        return FLog.Result("SetStreamSource");
    }
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT, IDirect3DVertexBuffer8**, UINT*) override { return E_NOTIMPL; }

    // The row pitch of the textures it makes.
    INT TexturePitch = 512;
};

class Direct3D final : public Counted<IDirect3D8>
{
public:
    using Counted::Counted;

    UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* Mode) override
    {
        FLog.Add("GetAdapterDisplayMode(" + std::to_string(Adapter) + ")");
        HRESULT hr = FLog.Result("GetAdapterDisplayMode");
        if (SUCCEEDED(hr))
            *Mode = D3DDISPLAYMODE{1024, 768, 60, DisplayFormat};
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE Type, HWND Focus, DWORD Behaviour,
                                           D3DPRESENT_PARAMETERS* Params, IDirect3DDevice8** ppDevice) override
    {
        FLog.Add("CreateDevice(" + std::to_string(Adapter) + ", " + std::to_string(Type) + ", " +
                 (Focus ? "hwnd" : "null") + ", " + Hex(Behaviour) + ")");
        LastParams = *Params;
        HRESULT hr = FLog.Result("CreateDevice");
        if (SUCCEEDED(hr))
            *ppDevice = new Device(FLog, "Device");
        return hr;
    }

    D3DFORMAT DisplayFormat = D3DFMT_X8R8G8B8;
    D3DPRESENT_PARAMETERS LastParams{};
};

} // namespace recording
