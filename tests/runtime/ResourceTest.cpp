// Textures and vertex buffers: their shapes, their locks, and the misuse each refuses.
#include "Harness.h"

#include <cstring>
#include <functional>

namespace runtimetest {
namespace {

using ResourceTest = DeviceTest;

// Drives a Direct3D 8 device, reached through the fixture's Set.Device, and checks both the
// returned codes and the memory contents. The first three tests cover accepted calls: resources
// are created, described, filled under one lock and read back under a later one. The last test is
// a table of lambdas run in order against one device, one texture and one buffer, so a case that
// locks something or begins a scene has to undo that before it returns. ASSERT guards results that
// later lines depend on, while EXPECT lets the remaining checks run.
TEST_F(ResourceTest, LevelsZeroMakesTheFullChain)
{
    struct ChainCase
    {
        UINT Width;
        UINT Height;
        UINT Levels;
        UINT Expected;
    };
    // Halving continues until both sides are 1, so the larger side sets the count: 5x3 goes to 2x1
    // and then 1x1, which is 3 levels, and 256x16 needs 9. The last two entries ask for an
    // explicit count, one shorter than the full chain of 8 and one exactly equal to it.
    const ChainCase Cases[] = {
        {128, 128, 0, 8}, {1, 1, 0, 1}, {256, 16, 0, 9}, {5, 3, 0, 3}, {128, 128, 3, 3}, {128, 128, 8, 8},
    };
    for (const ChainCase& Case : Cases) {
        TComInterface<IDirect3DTexture8> Texture;
        ASSERT_EQ(Set.Device->CreateTexture(Case.Width, Case.Height, Case.Levels, 0, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, Texture.Out()),
                  D3D_OK);
        EXPECT_EQ(Texture->GetLevelCount(), Case.Expected) << Case.Width << "x" << Case.Height;
    }

    TComInterface<IDirect3DTexture8> Texture;
    ASSERT_EQ(Set.Device->CreateTexture(128, 128, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
    for (UINT Level = 0; Level < 8; ++Level) {
        D3DSURFACE_DESC Desc;
        ASSERT_EQ(Texture->GetLevelDesc(Level, &Desc), D3D_OK);
        // A plain shift is enough because the texture is square: level 7 is 128 >> 7 = 1, so
        // neither side reaches 0 before the chain ends.
        EXPECT_EQ(Desc.Width, 128u >> Level);
        EXPECT_EQ(Desc.Height, 128u >> Level);
        EXPECT_EQ(Desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(Desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(Desc.Type, D3DRTYPE_SURFACE);
    }
    EXPECT_EQ(Texture->GetType(), D3DRTYPE_TEXTURE);
}

// Gives every texel of level 0 its own value, then reads one back through a partial lock, so a
// wrong corner offset or pitch shows up as a wrong number.
TEST_F(ResourceTest, LocksReportAPitchRowsCanBeWrittenAt)
{
    TComInterface<IDirect3DTexture8> Texture;
    ASSERT_EQ(Set.Device->CreateTexture(128, 128, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
    D3DLOCKED_RECT Whole;
    ASSERT_EQ(Texture->LockRect(0, &Whole, nullptr, 0), D3D_OK);
    // The pitch may exceed the 512 bytes of texels in a row, so it is only bounded from below, and
    // rows are stepped by Pitch rather than by width.
    EXPECT_GE(Whole.Pitch, 128 * 4);
    auto* Bits = static_cast<std::uint8_t*>(Whole.pBits);
    for (int Row = 0; Row < 128; ++Row)
        for (int Column = 0; Column < 128; ++Column) {
            // Columns stay below 1000, so no two texels share a value and a misread texel reveals
            // its row and column.
            const std::uint32_t Texel = static_cast<std::uint32_t>(Row * 1000 + Column);
            std::memcpy(Bits + Row * Whole.Pitch + 4 * Column, &Texel, 4);
        }
    ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);

    // A rectangle's lock starts at its corner, rows at the same pitch.
    const RECT Part = {10, 20, 30, 40};
    D3DLOCKED_RECT Locked;
    ASSERT_EQ(Texture->LockRect(0, &Locked, &Part, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(Locked.Pitch, Whole.Pitch);
    std::uint32_t Texel;
    // Row 5, column 3 of the locked part is row 20 + 5 = 25, column 10 + 3 = 13 of the level,
    // hence the expected 25013.
    std::memcpy(&Texel, static_cast<std::uint8_t*>(Locked.pBits) + 5 * Locked.Pitch + 4 * 3, 4);
    EXPECT_EQ(Texel, 25u * 1000 + 13);
    ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);

    // Levels are locked separately, each at its own size.
    D3DLOCKED_RECT Smallest;
    ASSERT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), D3D_OK);
    // Level 0 is still locked here, so lock state has to be kept per level; level 7 is a single
    // 4-byte texel.
    ASSERT_EQ(Texture->LockRect(7, &Smallest, nullptr, 0), D3D_OK);
    EXPECT_GE(Smallest.Pitch, 4);
    EXPECT_EQ(Texture->UnlockRect(7), D3D_OK);
    EXPECT_EQ(Texture->UnlockRect(0), D3D_OK);
}

// Stores each byte's own offset in the buffer, so the first and last bytes of a later partial lock
// show exactly which range was returned.
TEST_F(ResourceTest, VertexBufferLocksTheRangeAsked)
{
    TComInterface<IDirect3DVertexBuffer8> Buffer;
    ASSERT_EQ(Set.Device->CreateVertexBuffer(80, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, Buffer.Out()),
              D3D_OK);
    BYTE* Whole = nullptr;
    // Offset 0 with size 0 asks for the whole buffer, which is why all 80 bytes can be written
    // below.
    ASSERT_EQ(Buffer->Lock(0, 0, &Whole, 0), D3D_OK);
    for (int I = 0; I < 80; ++I)
        Whole[I] = static_cast<BYTE>(I);
    ASSERT_EQ(Buffer->Unlock(), D3D_OK);
    BYTE* Part = nullptr;
    // A vertex of position and one texture coordinate pair takes 12 + 8 = 20 bytes, so this locks
    // the last of four vertices, bytes 60 to 79.
    ASSERT_EQ(Buffer->Lock(60, 20, &Part, 0), D3D_OK);
    EXPECT_EQ(Part[0], 60);
    EXPECT_EQ(Part[19], 79);
    ASSERT_EQ(Buffer->Unlock(), D3D_OK);

    D3DVERTEXBUFFER_DESC Desc;
    ASSERT_EQ(Buffer->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Size, 80u);
    EXPECT_EQ(Desc.FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(Desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(Desc.Format, D3DFMT_VERTEXDATA);
}

// One row of the misuse table. Call receives the shared device, texture and buffer and returns the
// code to be judged; What labels a failure, since all rows share the same expectations.
struct MisuseCase
{
    const char* What;
    std::function<HRESULT(IDirect3DDevice8*, IDirect3DTexture8*, IDirect3DVertexBuffer8*)> Call;
};

// Each call is refused with D3DERR_INVALIDCALL and leaves both resources unlocked.
TEST_F(ResourceTest, RefusesMisuse)
{
    const MisuseCase Cases[] = {
        {"texture locked twice",
         [](auto*, IDirect3DTexture8* T, auto*) {
             D3DLOCKED_RECT L;
             T->LockRect(0, &L, nullptr, 0);
             const HRESULT Second = T->LockRect(0, &L, nullptr, 0);
             // Releases the first lock, which the refused second one leaves in place; otherwise
             // the loop's own unlock would succeed and the case would fail.
             T->UnlockRect(0);
             return Second;
         }},
        {"texture unlocked while not locked", [](auto*, IDirect3DTexture8* T, auto*) { return T->UnlockRect(0); }},
        {"texture lock without out-pointer",
         [](auto*, IDirect3DTexture8* T, auto*) { return T->LockRect(0, nullptr, nullptr, 0); }},
        {"texture level past the chain",
         [](auto*, IDirect3DTexture8* T, auto*) {
             D3DLOCKED_RECT L;
             // The shared texture has levels 0 to 7, so 8 is the first index past the chain.
             return T->LockRect(8, &L, nullptr, 0);
         }},
        {"texture unlock past the chain", [](auto*, IDirect3DTexture8* T, auto*) { return T->UnlockRect(8); }},
        {"texture rectangle past the edge",
         [](auto*, IDirect3DTexture8* T, auto*) {
             D3DLOCKED_RECT L;
             // The right edge is exclusive, so 128 would still fit and 129 is one texel too far.
             const RECT R = {100, 0, 129, 10};
             return T->LockRect(0, &L, &R, 0);
         }},
        {"texture rectangle upside down",
         [](auto*, IDirect3DTexture8* T, auto*) {
             D3DLOCKED_RECT L;
             // Top 10 lies below bottom 5, though every coordinate is inside the level.
             const RECT R = {0, 10, 10, 5};
             return T->LockRect(0, &L, &R, 0);
         }},
        {"level description past the chain",
         [](auto*, IDirect3DTexture8* T, auto*) {
             D3DSURFACE_DESC D;
             return T->GetLevelDesc(8, &D);
         }},
        {"buffer locked twice",
         [](auto*, auto*, IDirect3DVertexBuffer8* B) {
             BYTE* D;
             B->Lock(0, 0, &D, 0);
             const HRESULT Second = B->Lock(0, 0, &D, 0);
             B->Unlock();
             return Second;
         }},
        {"buffer unlocked while not locked", [](auto*, auto*, IDirect3DVertexBuffer8* B) { return B->Unlock(); }},
        {"buffer lock without out-pointer",
         [](auto*, auto*, IDirect3DVertexBuffer8* B) { return B->Lock(0, 0, nullptr, 0); }},
        {"buffer range past the end",
         [](auto*, auto*, IDirect3DVertexBuffer8* B) {
             BYTE* D;
             // 40 + 41 = 81, one byte more than the buffer holds.
             return B->Lock(40, 41, &D, 0);
         }},
        {"buffer offset at the end",
         [](auto*, auto*, IDirect3DVertexBuffer8* B) {
             BYTE* D;
             // Size 0 means the rest of the buffer elsewhere, but from offset 80 nothing is left
             // to lock.
             return B->Lock(80, 0, &D, 0);
         }},
        {"texture of zero width",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DTexture8> T;
             return Dev->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, T.Out());
         }},
        {"texture with more levels than its chain",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DTexture8> T;
             // A 128x128 chain ends after 8 levels, so 9 is the smallest count that is too large.
             return Dev->CreateTexture(128, 128, 9, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, T.Out());
         }},
        {"texture in a format not kept",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DTexture8> T;
             return Dev->CreateTexture(8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, T.Out());
         }},
        {"render-target texture",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DTexture8> T;
             // Uses the default pool, where Direct3D 8 requires render targets to live, so the
             // pool is not what gets the call refused.
             return Dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, T.Out());
         }},
        {"texture without out-pointer",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             return Dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr);
         }},
        {"empty vertex buffer",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DVertexBuffer8> B;
             return Dev->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, B.Out());
         }},
        {"vertex buffer shorter than one vertex",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DVertexBuffer8> B;
             // The FVF implies 20-byte vertices, so 19 is one byte short of holding any.
             return Dev->CreateVertexBuffer(19, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, B.Out());
         }},
        {"vertex buffer without out-pointer",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             return Dev->CreateVertexBuffer(80, 0, 0, D3DPOOL_DEFAULT, nullptr);
         }},
        {"texture on stage 8", [](IDirect3DDevice8* Dev, auto*, auto*) { return Dev->SetTexture(8, nullptr); }},
        {"stream 16", [](IDirect3DDevice8* Dev, auto*, auto*) { return Dev->SetStreamSource(16, nullptr, 0); }},
        {"stream of stride 0",
         [](IDirect3DDevice8* Dev, auto*, IDirect3DVertexBuffer8* B) { return Dev->SetStreamSource(0, B, 0); }},
        {"render state that does not exist",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             return Dev->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1000), 0);
         }},
        {"stage state that does not exist",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             return Dev->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(29), 0);
         }},
        {"declared vertex shader",
         [](IDirect3DDevice8* Dev, auto*, auto*) { return Dev->SetVertexShader(0x80000001); }},
        {"scene ended while none begun", [](IDirect3DDevice8* Dev, auto*, auto*) { return Dev->EndScene(); }},
        {"scene begun twice",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             Dev->BeginScene();
             const HRESULT Second = Dev->BeginScene();
             // Ends the scene opened by the first call; the draw case further down relies on no
             // scene being open.
             Dev->EndScene();
             return Second;
         }},
        {"draw outside a scene",
         [](IDirect3DDevice8* Dev, auto*, auto*) { return Dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }},
        {"back buffer 1",
         [](IDirect3DDevice8* Dev, auto*, auto*) {
             TComInterface<IDirect3DSurface8> S;
             // Back buffers are numbered from 0, so index 1 asks for a second one.
             return Dev->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, S.Out());
         }},
    };
    TComInterface<IDirect3DTexture8> Texture;
    ASSERT_EQ(Set.Device->CreateTexture(128, 128, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
    TComInterface<IDirect3DVertexBuffer8> Buffer;
    ASSERT_EQ(Set.Device->CreateVertexBuffer(80, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, Buffer.Out()),
              D3D_OK);
    for (const MisuseCase& Case : Cases) {
        EXPECT_EQ(Case.Call(Set.Device.Get(), Texture.Get(), Buffer.Get()), D3DERR_INVALIDCALL) << Case.What;
        // An unlock that is refused proves nothing was left locked. If a case did leave a lock,
        // this call reports it and also releases it, so the next case is not affected.
        EXPECT_EQ(Texture->UnlockRect(0), D3DERR_INVALIDCALL) << Case.What << " left the texture locked";
        EXPECT_EQ(Buffer->Unlock(), D3DERR_INVALIDCALL) << Case.What << " left the buffer locked";
    }
}

} // namespace
} // namespace runtimetest
