// Reference counting shared by every object the runtime hands out.
//
// Ownership: an application reference is one count of an object's public reference
// count; the object dies with its last Release. A device holds one reference to its
// Direct3D object. A resource (texture, vertex buffer) holds one reference to its device
// for as long as the application holds the resource, so a device outlives every
// resource the application still has and nothing points at a dead device. What a device
// has bound (textures, stream sources) it keeps alive through a separate binding count,
// which does not keep the device alive in turn: a bound resource that the application
// has released dies when it is unbound or when the device dies, and there is no cycle
// between a device and what is bound to it. A surface holds one reference to the object
// that owns its pixels (a texture, or the device for its back buffer).
#pragma once

#include "Registry.h"

#include <Direct3D8Stubs.h>
#include <d3d8.h>

namespace d3d8 {

// QueryInterface for an object that is an Interface and tells by Derived::Implements
// which interface ids reach it.
template <class Derived, class Interface, class Self>
HRESULT AnswerQueryInterface(Self* This, REFIID Iid, void** Object)
{
    if (Object == nullptr)
        return E_POINTER;
    if (!Derived::Implements(Iid)) {
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    *Object = static_cast<Interface*>(This);
    This->AddRef();
    return S_OK;
}

// An object standing on its own: the Direct3D object, a device, a surface. Derived
// says which interfaces it answers to with a static Implements(REFIID), and overrides
// the methods of Interface that the runtime offers; the others answer that they are
// not available.
template <class Derived, class Interface>
class RefCounted : public d3d8stubs::Stubs<Interface>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
    {
        return AnswerQueryInterface<Derived, Interface>(this, Iid, Object);
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        // A release too many is the application's fault, but must not free twice.
        if (FReferences == 0)
            return 0;
        const ULONG Left = --FReferences;
        if (Left == 0)
            delete static_cast<Derived*>(this);
        return Left;
    }

protected:
    explicit RefCounted(const char* InterfaceName) : FEntry(InterfaceName) {}
    ~RefCounted() = default;

private:
    ULONG FReferences = 1;
    LiveObject FEntry;
};

// A resource of a device. See the ownership note above: FDevice is a counted reference
// exactly while the application holds the resource (FReferences > 0).
template <class Derived, class Interface>
class DeviceChild : public d3d8stubs::Stubs<Interface>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
    {
        return AnswerQueryInterface<Derived, Interface>(this, Iid, Object);
    }

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        // Back from bound-only (the device handed the resource out again): the
        // application holds it once more, so it holds the device once more.
        if (FReferences++ == 0)
            FDevice->AddRef();
        return FReferences;
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        if (FReferences == 0)
            return 0;
        const ULONG Left = --FReferences;
        if (Left > 0)
            return Left;
        IDirect3DDevice8* Device = FDevice;
        if (FBindings == 0)
            delete static_cast<Derived*>(this);
        // Last: this may end the device, which unbinds (and so ends) this resource.
        Device->Release();
        return 0;
    }

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8** Device) override
    {
        if (Device == nullptr)
            return D3DERR_INVALIDCALL;
        FDevice->AddRef();
        *Device = FDevice;
        return D3D_OK;
    }

    IDirect3DDevice8* Owner() const { return FDevice; }

    // Only the device's binding slots call these.
    void Bind() { ++FBindings; }
    void Unbind()
    {
        if (--FBindings == 0 && FReferences == 0)
            delete static_cast<Derived*>(this);
    }

protected:
    DeviceChild(IDirect3DDevice8* Device, const char* InterfaceName) : FDevice(Device), FEntry(InterfaceName)
    {
        FDevice->AddRef();
    }
    ~DeviceChild() = default;

private:
    IDirect3DDevice8* FDevice;
    ULONG FReferences = 1;
    ULONG FBindings = 0;
    LiveObject FEntry;
};

// One device slot (a texture stage, a stream) holding a binding on what it names.
template <class Resource>
class Binding
{
public:
    Binding() = default;
    ~Binding() { Set(nullptr); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    Resource* Get() const { return FResource; }

    void Set(Resource* Next)
    {
        // Bind the new one first: unbinding the old may end it, and they may be the same.
        if (Next != nullptr)
            Next->Bind();
        Resource* Previous = FResource;
        FResource = Next;
        if (Previous != nullptr)
            Previous->Unbind();
    }

private:
    Resource* FResource = nullptr;
};

} // namespace d3d8
