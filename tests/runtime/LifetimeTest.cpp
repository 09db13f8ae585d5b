// Reference counting: who keeps whom alive, and that releasing everything leaves
// nothing behind, in whatever order the application lets go.
#include "Harness.h"

namespace runtimetest {
namespace {

using LifetimeTest = DeviceTest;

TComInterface<IDirect3DTexture8> MakeTexture(IDirect3DDevice8* Device)
{
    TComInterface<IDirect3DTexture8> Texture;
    EXPECT_EQ(Device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
    return Texture;
}

TComInterface<IDirect3DVertexBuffer8> MakeBuffer(IDirect3DDevice8* Device)
{
    TComInterface<IDirect3DVertexBuffer8> Buffer;
    EXPECT_EQ(Device->CreateVertexBuffer(80, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, Buffer.Out()), D3D_OK);
    return Buffer;
}

TEST_F(LifetimeTest, CountsReferencesAndNamesLiveObjects)
{
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    EXPECT_EQ(Texture->AddRef(), 2u);
    EXPECT_EQ(Texture->Release(), 1u);
    const std::vector<std::string> Live = LiveObjects();
    ASSERT_EQ(Live.size(), 3u);
    EXPECT_EQ(Live[0].rfind("IDirect3D8#", 0), 0u);
    EXPECT_EQ(Live[1].rfind("IDirect3DDevice8#", 0), 0u);
    EXPECT_EQ(Live[2].rfind("IDirect3DTexture8#", 0), 0u);
}

TEST_F(LifetimeTest, DeviceKeepsDirect3DAlive)
{
    IDirect3DDevice8* Device = Set.Device.Detach();
    Set.Direct3D.Clear();
    ASSERT_EQ(LiveObjects().size(), 2u);
    TComInterface<IDirect3D8> Direct3D;
    ASSERT_EQ(Device->GetDirect3D(Direct3D.Out()), D3D_OK);
    EXPECT_EQ(Direct3D->GetAdapterCount(), 1u);
    Direct3D.Clear();
    EXPECT_EQ(Device->Release(), 0u);
    EXPECT_TRUE(LiveObjects().empty());
}

// The program's shut-down: the vertex buffer stays bound as stream 0 while the
// application releases it, then the device, then Direct3D.
TEST_F(LifetimeTest, ProgramShutDownLeavesNothing)
{
    TComInterface<IDirect3DVertexBuffer8> Buffer = MakeBuffer(Set.Device.Get());
    ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), 20), D3D_OK);
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    ASSERT_EQ(Set.Device->SetTexture(0, Texture.Get()), D3D_OK);
    Texture.Clear();
    Buffer.Clear();
    EXPECT_EQ(LiveObjects().size(), 4u) << "bound objects stay while the device has them";
    EXPECT_EQ(Set.Device.Detach()->Release(), 0u);
    EXPECT_EQ(LiveObjects().size(), 1u);
}

TEST_F(LifetimeTest, UnbindingEndsAReleasedTexture)
{
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    ASSERT_EQ(Set.Device->SetTexture(0, Texture.Get()), D3D_OK);
    Texture.Clear();
    ASSERT_EQ(LiveObjects().size(), 3u);

    TComInterface<IDirect3DBaseTexture8> Bound;
    ASSERT_EQ(Set.Device->GetTexture(0, Bound.Out()), D3D_OK);
    ASSERT_TRUE(Bound);
    EXPECT_EQ(Bound->GetLevelCount(), 1u);
    Bound.Clear();

    ASSERT_EQ(Set.Device->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(LiveObjects().size(), 2u);
}

// Resources keep their device: the application may let go of the device first.
TEST_F(LifetimeTest, ResourcesOutliveTheApplicationsDeviceReference)
{
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    TComInterface<IDirect3DVertexBuffer8> Buffer = MakeBuffer(Set.Device.Get());
    ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), 20), D3D_OK);
    Set.Device.Clear();
    Set.Direct3D.Clear();

    TComInterface<IDirect3DDevice8> Device;
    ASSERT_EQ(Texture->GetDevice(Device.Out()), D3D_OK);
    TComInterface<IDirect3DVertexBuffer8> Stream;
    UINT Stride = 0;
    ASSERT_EQ(Device->GetStreamSource(0, Stream.Out(), &Stride), D3D_OK);
    EXPECT_EQ(Stream.Get(), Buffer.Get());
    EXPECT_EQ(Stride, 20u);
    Device.Clear();
    Stream.Clear();
    Buffer.Clear();
    Texture.Clear();
    EXPECT_TRUE(LiveObjects().empty());
}

TEST_F(LifetimeTest, SurfacesKeepWhatOwnsTheirPixels)
{
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    TComInterface<IDirect3DSurface8> Level;
    ASSERT_EQ(Texture->GetSurfaceLevel(0, Level.Out()), D3D_OK);
    TComInterface<IDirect3DSurface8> BackBuffer;
    ASSERT_EQ(Set.Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, BackBuffer.Out()), D3D_OK);
    Texture.Clear();
    Set.Device.Clear();
    Set.Direct3D.Clear();

    D3DSURFACE_DESC Desc;
    ASSERT_EQ(Level->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, 16u);
    ASSERT_EQ(BackBuffer->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, static_cast<UINT>(WindowWidth));
    Level.Clear();
    BackBuffer.Clear();
    EXPECT_TRUE(LiveObjects().empty());
}

TEST_F(LifetimeTest, ReleasingTooOftenDoesNotFreeTwice)
{
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    IDirect3DTexture8* Raw = Texture.Get();
    ASSERT_EQ(Set.Device->SetTexture(0, Raw), D3D_OK);
    Texture.Clear();
    EXPECT_EQ(Raw->Release(), 0u);
    ASSERT_EQ(Set.Device->SetTexture(0, nullptr), D3D_OK);
}

struct InterfaceCase
{
    const char* Name;
    const IID* Iid;
    bool Texture;
    bool Buffer;
    bool Device;
};

TEST_F(LifetimeTest, QueryInterfaceAnswersForEachInterfaceOnTheChain)
{
    const InterfaceCase Cases[] = {
        {"IUnknown", &IID_IUnknown, true, true, true},
        {"IDirect3DResource8", &IID_IDirect3DResource8, true, true, false},
        {"IDirect3DBaseTexture8", &IID_IDirect3DBaseTexture8, true, false, false},
        {"IDirect3DTexture8", &IID_IDirect3DTexture8, true, false, false},
        {"IDirect3DVertexBuffer8", &IID_IDirect3DVertexBuffer8, false, true, false},
        {"IDirect3DDevice8", &IID_IDirect3DDevice8, false, false, true},
        {"IDirect3D8", &IID_IDirect3D8, false, false, false},
        {"IDirect3DSurface8", &IID_IDirect3DSurface8, false, false, false},
    };
    TComInterface<IDirect3DTexture8> Texture = MakeTexture(Set.Device.Get());
    TComInterface<IDirect3DVertexBuffer8> Buffer = MakeBuffer(Set.Device.Get());
    const std::pair<IUnknown*, bool InterfaceCase::*> Objects[] = {
        {Texture.Get(), &InterfaceCase::Texture},
        {Buffer.Get(), &InterfaceCase::Buffer},
        {Set.Device.Get(), &InterfaceCase::Device},
    };
    for (const InterfaceCase& Case : Cases)
        for (const auto& [Object, Answers] : Objects) {
            void* Found = reinterpret_cast<void*>(1);
            const HRESULT Result = Object->QueryInterface(*Case.Iid, &Found);
            if (Case.*Answers) {
                EXPECT_EQ(Result, S_OK) << Case.Name;
                EXPECT_EQ(Found, static_cast<void*>(Object)) << Case.Name;
                if (Found != nullptr)
                    static_cast<IUnknown*>(Found)->Release();
            } else {
                EXPECT_EQ(Result, E_NOINTERFACE) << Case.Name;
                EXPECT_EQ(Found, nullptr) << Case.Name;
            }
        }
}

} // namespace
} // namespace runtimetest
