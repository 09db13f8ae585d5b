// Every method of the Direct3D 8 interfaces that fishtank uses, answering that it is
// not offered: D3DERR_INVALIDCALL, or nothing where the method has no result code. An
// implementation (the software runtime, a test's recording objects) derives from
// Stubs<Interface>, implements IUnknown, and overrides what it offers; it builds
// against our d3d8.h and Windows' alike.
#pragma once

#include <d3d8.h>

namespace d3d8stubs {

// Supplies failing default bodies for Direct3D 8 interfaces, so that an object written against
// them contains only the calls it handles. The primary template is declared and left undefined: an
// interface without a specialisation below gives an incomplete type, and deriving from it does not
// compile. A call through the interface pointer lands in the derived override, or in the body here
// where there is none. The bodies keep no state, ignore their arguments and write nothing through
// out pointers, so a caller has only the return value to go by. Textures and vertex buffers share
// ResourceStubs; surfaces carry their own copies.
template <class Interface>
class Stubs;

// The three IUnknown methods are not defined here, so the class stays abstract until the derived
// object supplies them and, with them, its reference counting. The override on each method makes
// the compiler refuse a signature that differs from the one in the d3d8.h in use. Vtable slots
// come from the interface, so the order of the bodies here does not matter, but a signature does.
template <>
class Stubs<IDirect3D8> : public IDirect3D8
{
public:
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void*) override { return D3DERR_INVALIDCALL; }
    // A count has no room for an error code, so zero stands for "nothing here": a loop over the
    // adapters runs no turns. An implementation that accepts adapter 0 in its other methods has to
    // override this as well, or a program that enumerates first will not reach them.
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8*) override
    {
        return D3DERR_INVALIDCALL;
    }
    // Agrees with EnumAdapterModes below: no modes are counted and asking for one fails. Override
    // the two together, since a count of 3 with the stubbed enumerator would make indices 0 to 2
    // fail.
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT) override { return 0; }
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT, UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    // The Check methods refuse with D3DERR_INVALIDCALL, not with the D3DERR_NOTAVAILABLE that
    // Direct3D uses for an unsupported combination. FAILED() is true for both, but a caller that
    // compares with D3DERR_NOTAVAILABLE will not match this one.
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL,
                                                         D3DMULTISAMPLE_TYPE) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8*) override { return D3DERR_INVALIDCALL; }
    // Returns a handle, so a null handle takes the place of the error code.
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT) override { return nullptr; }
    // The device pointer is left as the caller had it, not set to null. A caller must therefore
    // look at the result before it touches the pointer, and should start it at null if it later
    // tests the pointer itself.
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                           IDirect3DDevice8**) override
    {
        return D3DERR_INVALIDCALL;
    }

protected:
    // Protected and not virtual, so deleting through a Stubs pointer does not compile. The object
    // has to be destroyed as its own concrete type, as a Release that does "delete this" in the
    // final class would do; a virtual destructor here would add entries to the vtable that the COM
    // interface does not have.
    ~Stubs() = default;
};

// The device has by far the largest interface, and its methods do not lean on one another:
// overriding one changes nothing in its neighbours. A pair such as a setter and its getter, or a
// Create and the Set that uses its result, has to be overridden together to be of use.
template <>
class Stubs<IDirect3DDevice8> : public IDirect3DDevice8
{
public:
    // The refusal is neither D3D_OK nor one of the lost-device codes, so a program that waits here
    // for D3D_OK before it draws gets no further. A device meant to be rendered with needs its own
    // answer.
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return D3DERR_INVALIDCALL; }
    // The result is a byte count, so zero reports that no texture memory is left.
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override { return 0; }
    HRESULT STDMETHODCALLTYPE ResourceManagerDiscardBytes(DWORD) override { return D3DERR_INVALIDCALL; }
    // A successful getter of this kind hands out a counted reference. The stub adds none and
    // writes no pointer, so after the failure there is nothing for the caller to release; the same
    // goes for GetBackBuffer, GetRenderTarget, GetTexture and the like.
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetCursorProperties(UINT, UINT, IDirect3DSurface8*) override
    {
        return D3DERR_INVALIDCALL;
    }
    // Has no result, so the call is dropped and the caller cannot tell that the cursor did not
    // move.
    void STDMETHODCALLTYPE SetCursorPosition(UINT, UINT, DWORD) override {}
    // The return value is the previous visibility, not success or failure: FALSE says that the
    // cursor was hidden before, and it says so again after ShowCursor(TRUE).
    BOOL STDMETHODCALLTYPE ShowCursor(BOOL) override { return FALSE; }
    HRESULT STDMETHODCALLTYPE CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS*) override { return D3DERR_INVALIDCALL; }
    // Nothing is shown and no buffer is swapped. A test object that counts frames has to override
    // this, since the stub leaves no trace of having been called.
    HRESULT STDMETHODCALLTYPE Present(CONST RECT*, CONST RECT*, HWND, CONST RGNDATA*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetRasterStatus(D3DRASTER_STATUS*) override { return D3DERR_INVALIDCALL; }
    void STDMETHODCALLTYPE SetGammaRamp(DWORD, CONST D3DGAMMARAMP*) override {}
    // The one getter of the device that can neither return a value nor report failure: the
    // caller's ramp keeps whatever it held. Code that reads a ramp, changes it and sets it again
    // should initialise it first.
    void STDMETHODCALLTYPE GetGammaRamp(D3DGAMMARAMP*) override {}
    // The Create methods allocate nothing and leave the out pointer unwritten. Because they fail
    // independently, an implementation can offer textures and vertex buffers while volume and cube
    // textures go on being refused.
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                                  IDirect3DVolumeTexture8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, BOOL,
                                                 IDirect3DSurface8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE,
                                                        IDirect3DSurface8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT, UINT, D3DFORMAT, IDirect3DSurface8**) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8*, CONST RECT*, UINT, IDirect3DSurface8*,
                                        CONST POINT*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture8*, IDirect3DBaseTexture8*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8*, IDirect3DSurface8*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8**) override { return D3DERR_INVALIDCALL; }
    // Clear and the draw calls do not check for an open scene, since nothing records one. An
    // implementation that wants that rule has to keep the flag itself in BeginScene and EndScene.
    HRESULT STDMETHODCALLTYPE BeginScene() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE EndScene() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE Clear(DWORD, CONST D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE, CONST D3DMATRIX*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE MultiplyTransform(D3DTRANSFORMSTATETYPE, CONST D3DMATRIX*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetViewport(CONST D3DVIEWPORT8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetMaterial(CONST D3DMATERIAL8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetLight(DWORD, CONST D3DLIGHT8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetLight(DWORD, D3DLIGHT8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD, BOOL) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD, BOOL*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD, CONST float*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD, float*) override { return D3DERR_INVALIDCALL; }
    // Nothing is stored, so GetRenderState has no value to give back and fails too. If only the
    // setter is overridden, a program that saves a state, changes it and restores it still gets a
    // failure from the getter and an unwritten DWORD.
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
    // After this failure no recording is under way, so later Set calls go wherever they would have
    // gone anyway, and EndStateBlock writes no token. A caller that ignores both results would
    // pass an uninitialised token to ApplyStateBlock.
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE EndStateBlock(DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE ApplyStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE CaptureStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE DeleteStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetClipStatus(CONST D3DCLIPSTATUS8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetClipStatus(D3DCLIPSTATUS8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD, IDirect3DBaseTexture8**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD, IDirect3DBaseTexture8*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetInfo(DWORD, void*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetPaletteEntries(UINT, CONST PALETTEENTRY*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetPaletteEntries(UINT, PALETTEENTRY*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetCurrentTexturePalette(UINT) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetCurrentTexturePalette(UINT*) override { return D3DERR_INVALIDCALL; }
    // The four draw calls are separate entries. Overriding DrawPrimitive does not catch
    // DrawPrimitiveUP or the indexed forms, so an implementation has to take over each form its
    // program uses.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, CONST void*, UINT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, CONST void*, D3DFORMAT,
                                                     CONST void*, UINT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8*, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateVertexShader(CONST DWORD*, CONST DWORD*, DWORD*, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    // In Direct3D 8 this call also takes a flexible vertex format code in place of a shader
    // handle. A fixed-function implementation therefore needs it even though it can leave
    // CreateVertexShader refused.
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE DeleteVertexShader(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstant(DWORD, CONST void*, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstant(DWORD, void*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetVertexShaderDeclaration(DWORD, void*, DWORD*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetVertexShaderFunction(DWORD, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
    // No reference to the buffer is taken, as nothing is kept. An override that remembers the
    // buffer for later draws becomes responsible for holding it alive.
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT, IDirect3DVertexBuffer8**, UINT*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer8*, UINT) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer8**, UINT*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE CreatePixelShader(CONST DWORD*, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetPixelShader(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetPixelShader(DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE DeletePixelShader(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstant(DWORD, CONST void*, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstant(DWORD, void*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetPixelShaderFunction(DWORD, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE DrawRectPatch(UINT, CONST float*, CONST D3DRECTPATCH_INFO*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE DrawTriPatch(UINT, CONST float*, CONST D3DTRIPATCH_INFO*) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE DeletePatch(UINT) override { return D3DERR_INVALIDCALL; }

protected:
    ~Stubs() = default;
};

// The methods every resource has, on top of Interface (IDirect3DResource8 or one of
// its descendants).
template <class Interface>
class ResourceStubs : public Interface
{
public:
    // Interface is a template parameter so that the bodies sit in the same inheritance chain as
    // the interface being implemented, without a second base or virtual inheritance. With Windows'
    // header GetType has no stub here and stays pure: a resource type has no value that means "not
    // offered", so the final class must give its own.
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, CONST void*, DWORD, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID) override { return D3DERR_INVALIDCALL; }
    // Returns the previous priority, and zero is the default one, so setting 5 and then asking
    // still yields 0. A caller cannot see from this that the value was dropped.
    DWORD STDMETHODCALLTYPE SetPriority(DWORD) override { return 0; }
    DWORD STDMETHODCALLTYPE GetPriority() override { return 0; }
    void STDMETHODCALLTYPE PreLoad() override {}

protected:
    // Protected for the same reason as in the Stubs classes, and still reachable from the
    // destructors of the specialisations that derive from this class.
    ~ResourceStubs() = default;
};

// Adds the texture methods to the shared resource ones. With Windows' header GetLevelCount, like
// GetType, is left pure, so a concrete texture has to state how many levels it has.
template <>
class Stubs<IDirect3DTexture8> : public ResourceStubs<IDirect3DTexture8>
{
public:
    // Level of detail 0 is the most detailed level, so the stub reads as a texture on which no
    // levels are skipped, whatever was set.
    DWORD STDMETHODCALLTYPE SetLOD(DWORD) override { return 0; }
    DWORD STDMETHODCALLTYPE GetLOD() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT, IDirect3DSurface8**) override { return D3DERR_INVALIDCALL; }
    // Neither the pitch nor the bits pointer is filled in. A caller that goes on to write rows
    // would use whatever its D3DLOCKED_RECT held before.
    HRESULT STDMETHODCALLTYPE LockRect(UINT, D3DLOCKED_RECT*, CONST RECT*, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE AddDirtyRect(CONST RECT*) override { return D3DERR_INVALIDCALL; }

protected:
    ~Stubs() = default;
};

// What is left for a concrete buffer is IUnknown, GetType, and the locking that gives access to
// its bytes.
template <>
class Stubs<IDirect3DVertexBuffer8> : public ResourceStubs<IDirect3DVertexBuffer8>
{
public:
    // The BYTE pointer is not written on failure, so the vertices may be copied only after the
    // result has been checked. Override Lock and Unlock together, or the end of a successful lock
    // will report an error.
    HRESULT STDMETHODCALLTYPE Lock(UINT, UINT, BYTE**, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE Unlock() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC*) override { return D3DERR_INVALIDCALL; }

protected:
    ~Stubs() = default;
};

// In Direct3D 8 a surface derives straight from IUnknown and not from IDirect3DResource8. It
// cannot use ResourceStubs, whose priority and PreLoad overrides would have nothing to override,
// so the device and private data methods are repeated here.
template <>
class Stubs<IDirect3DSurface8> : public IDirect3DSurface8
{
public:
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, CONST void*, DWORD, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID) override { return D3DERR_INVALIDCALL; }
    // A surface that belongs to a texture level would hand out its texture here, with a reference
    // added. The stub does neither, so a surface that has a parent must override it for callers to
    // find the way back.
    HRESULT STDMETHODCALLTYPE GetContainer(REFIID, void**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC*) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT*, CONST RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE UnlockRect() override { return D3DERR_INVALIDCALL; }

protected:
    ~Stubs() = default;
};

} // namespace d3d8stubs
