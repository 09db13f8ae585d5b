// Recording stand-ins for the Direct3D 8 objects, for tests that must see the exact
// calls the program makes and in which order. Every call is written to one shared
// log; any call can be made to fail with a chosen code.
#pragma once

#include <Direct3D8Stubs.h>
#include <d3d8.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace recording {

// Prints lowercase digits without padding, so 0xFFFF is logged as "0xffff" and zero as "0x0".
// Expected lists in tests must use the same form.
inline std::string Hex(unsigned long Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "0x%lx", Value);
    return Buffer;
}

// "%g" drops trailing zeros, so 0.0f is logged as "0". Passed straight to Text it would read
// "0.000000", because std::to_string prints six decimals.
inline std::string Float(float Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", double(Value));
    return Buffer;
}

// An argument as the log writes it: text as it is, numbers and enumerations in decimal.
inline std::string Text(std::string Value)
{
    return Value;
}

// The constraint keeps string literals out of this overload: a const char* is neither arithmetic
// nor an enumeration, so it converts to std::string and takes the overload above.
template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
std::string Text(T Value)
{
    if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<std::underlying_type_t<T>>(Value));
    else
        return std::to_string(Value);
}

// The fakes hold this log by reference, so it must outlive them. One list for all objects is what
// lets a test compare the order of calls across them.
struct CallLog
{
    std::vector<std::string> Calls;
    // Method name (as logged, e.g. "Clear", "VB.Lock") → the code it returns.
    std::map<std::string, HRESULT> Failures;

    // The key is the bare method name: "VB.Lock" matches, "VB.Lock(0, 80, 0x0)" does not. A name
    // without an entry succeeds.
    HRESULT Result(const std::string& Method) const
    {
        auto It = Failures.find(Method);
        return It == Failures.end() ? D3D_OK : It->second;
    }
    void Add(std::string Call) { Calls.push_back(std::move(Call)); }

    // Logs "Method(Args, ...)" and answers with the code the test chose for Method.
    template <typename... T> HRESULT Call(const std::string& Method, const T&... Args)
    {
        std::string Line = Method + "(";
        // Empty for the first argument and ", " from then on, so no comma leads the list. With no
        // arguments the fold below expands to nothing, which leaves this variable unused.
        [[maybe_unused]] const char* Separator = "";
        ((Line += Separator + Text(Args), Separator = ", "), ...);
        // The line is added before the result is looked up, so a call that is made to fail still
        // appears in the log.
        Add(Line + ")");
        return Result(Method);
    }
};

// Reference counting shared by every fake: Release is logged with the object's name,
// and the object is deleted with its last reference. What a fake does not record
// answers that it is not offered.
template <class Interface>
class Counted : public d3d8stubs::Stubs<Interface>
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
    // Not logged, so an extra reference shows up in a test only through Refs or a further Release
    // line.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Logged on every Release, not just the last, and before a possible delete, while FName
        // still exists.
        FLog.Add("Release(" + FName + ")");
        // The count is copied to a local because FRefs is gone once the object has deleted itself.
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
    // A new fake already carries its creator's reference. Whoever takes the pointer over owes one
    // Release and needs no AddRef.
    ULONG FRefs = 1;
};

class VertexBuffer final : public Counted<IDirect3DVertexBuffer8>
{
public:
    using Counted::Counted;

    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT STDMETHODCALLTYPE Lock(UINT Offset, UINT Size, BYTE** ppbData, DWORD Flags) override
    {
        // Offset and Size are logged but not applied: a lock yields the start of Bytes whatever
        // range was asked for. On failure the caller's pointer is left untouched.
        const HRESULT hr = FLog.Call("VB.Lock", Offset, Size, Hex(Flags));
        if (SUCCEEDED(hr))
            *ppbData = Bytes;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override
    {
        return FLog.Call("VB.Unlock");
    }

    // Room for four vertices of 20 bytes. It stays readable after Unlock, so a test can inspect
    // what was written.
    alignas(16) BYTE Bytes[80] = {};
};

class Texture final : public Counted<IDirect3DTexture8>
{
public:
    // Allocates 128 rows of RowPitch bytes, each byte 0xAB, so a texel that was not written reads
    // back as 0xABABABAB. The default pitch of 512 holds 128 four-byte texels; a larger one adds
    // padding to the row.
    Texture(CallLog& Log, std::string Name, INT RowPitch = 512)
        : Counted(Log, std::move(Name)), Pitch(RowPitch), Bits(size_t(RowPitch) * 128, 0xAB)
    {
    }

    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return 8; }
    // Level and rectangle are only logged; the same memory is handed out for whichever level is
    // locked, so writes to a second level overwrite the first.
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD Flags) override
    {
        const HRESULT hr = FLog.Call("Tex.LockRect", Level, Rect ? "rect" : "null", Hex(Flags));
        if (SUCCEEDED(hr)) {
            Locked->Pitch = Pitch;
            Locked->pBits = Bits.data();
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override
    {
        return FLog.Call("Tex.UnlockRect", Level);
    }

    // Steps by Pitch rather than by width: with a pitch of 512, row 2 and column 3 lie at byte 2 *
    // 512 + 3 * 4 = 1036. There is no range check, so the caller must stay inside the 128 rows.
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

    HRESULT STDMETHODCALLTYPE Present(CONST RECT* Source, CONST RECT* Dest, HWND Override,
                                      CONST RGNDATA* Dirty) override
    {
        // Pointers are logged as present or null, since their addresses differ from run to run and
        // could not be compared.
        return FLog.Call("Present", Source ? "rect" : "null", Dest ? "rect" : "null", Override ? "hwnd" : "null",
                         Dirty ? "region" : "null");
    }
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, IDirect3DTexture8** ppTexture) override
    {
        const HRESULT hr = FLog.Call("CreateTexture", Width, Height, Levels, Hex(Usage), Format, Pool);
        // The new object's single reference passes to the caller. It shares this device's log, so
        // its own calls line up with the device's.
        if (SUCCEEDED(hr))
            *ppTexture = new Texture(FLog, "Texture", TexturePitch);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer8** ppVertexBuffer) override
    {
        const HRESULT hr = FLog.Call("CreateVertexBuffer", Length, Hex(Usage), Hex(FVF), Pool);
        if (SUCCEEDED(hr))
            *ppVertexBuffer = new VertexBuffer(FLog, "VertexBuffer");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BeginScene() override
    {
        return FLog.Call("BeginScene");
    }
    HRESULT STDMETHODCALLTYPE EndScene() override
    {
        return FLog.Call("EndScene");
    }
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, CONST D3DRECT* Rects, DWORD Flags, D3DCOLOR Colour, float Z,
                                    DWORD Stencil) override
    {
        return FLog.Call("Clear", Count, Rects ? "rects" : "null", Hex(Flags), Hex(Colour), Float(Z), Stencil);
    }
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override
    {
        return FLog.Call("SetRenderState", State, Value);
    }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture8* Bound) override
    {
        // The downcast relies on the bound texture being a recording::Texture; any other
        // implementation of the interface would make it undefined behaviour.
        return FLog.Call("SetTexture", Stage,
                         Bound ? static_cast<Texture*>(static_cast<IDirect3DTexture8*>(Bound))->Name() : "null");
    }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override
    {
        return FLog.Call("SetTextureStageState", Stage, Type, Value);
    }
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE Type, UINT Start, UINT Count) override
    {
        return FLog.Call("DrawPrimitive", Type, Start, Count);
    }
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD Handle) override
    {
        return FLog.Call("SetVertexShader", Hex(Handle));
    }
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT Stream, IDirect3DVertexBuffer8* Data, UINT Stride) override
    {
        return FLog.Call("SetStreamSource", Stream, Data ? static_cast<VertexBuffer*>(Data)->Name() : "null", Stride);
    }

    // The row pitch of the textures it makes.
    INT TexturePitch = 512;
};

class Direct3D final : public Counted<IDirect3D8>
{
public:
    using Counted::Counted;

    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* Mode) override
    {
        const HRESULT hr = FLog.Call("GetAdapterDisplayMode", Adapter);
        // DisplayFormat can be changed by a test to see whether the back buffer format follows the
        // desktop's.
        if (SUCCEEDED(hr))
            *Mode = D3DDISPLAYMODE{1024, 768, 60, DisplayFormat};
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE Type, HWND Focus, DWORD Behaviour,
                                           D3DPRESENT_PARAMETERS* Params, IDirect3DDevice8** ppDevice) override
    {
        // Copied before the result is chosen, so the parameters can be checked even when
        // CreateDevice is made to fail.
        LastParams = *Params;
        const HRESULT hr = FLog.Call("CreateDevice", Adapter, Type, Focus ? "hwnd" : "null", Hex(Behaviour));
        if (SUCCEEDED(hr))
            *ppDevice = new Device(FLog, "Device");
        return hr;
    }

    D3DFORMAT DisplayFormat = D3DFMT_X8R8G8B8;
    D3DPRESENT_PARAMETERS LastParams{};
};

} // namespace recording
