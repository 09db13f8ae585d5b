// Clearing and drawing into the back buffer, read back through GetBackBuffer: the
// program's frame, the states the device starts with, and the states it refuses to
// draw with rather than draw wrong.
#include "Harness.h"

#include <cstring>

namespace runtimetest {
namespace {

// Has to describe QuadVertex exactly: three position floats, then one set of two texture
// coordinates, 20 bytes in all. Changing one without the other makes the device read the vertices
// at wrong offsets.
constexpr DWORD QuadFVF = D3DFVF_XYZ | D3DFVF_TEX1;

// The field order is the one Direct3D lays down for QuadFVF, position before texture coordinates.
// The struct is copied into vertex buffers as raw bytes and its size serves as the stream's
// stride.
struct QuadVertex
{
    float X, Y, Z, U, V;
};

// The program's quad over the whole back buffer: bottom-left, top-left, bottom-right,
// top-right, v = 0 along the bottom.
constexpr QuadVertex WholeQuad[4] = {
    {-1, -1, 0, 0, 0},
    {-1, 1, 0, 0, 1},
    {1, -1, 0, 1, 0},
    {1, 1, 0, 1, 1},
};

// Gives each test a device whose stream 0 already holds the whole-screen quad, plus a 2 x 2
// texture with a different colour in each quarter. The texture is made but not bound: a test calls
// UseProgramStates for that, then ClearTo, DrawInScene and At to look at single pixels.
class DrawTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the calls below need Set.Device.
        DeviceTest::SetUp();
        ASSERT_EQ(Set.Device->CreateVertexBuffer(sizeof(WholeQuad), 0, QuadFVF, D3DPOOL_DEFAULT, Buffer.Out()),
                  D3D_OK);
        Fill(WholeQuad, 4);
        ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), sizeof(QuadVertex)), D3D_OK);
        ASSERT_EQ(Set.Device->SetVertexShader(QuadFVF), D3D_OK);
        // A 2 x 2 texture: row 0 (drawn along the bottom) red then green, row 1 blue
        // then transparent white.
        ASSERT_EQ(Set.Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
        // The rows are copied one by one because Locked.Pitch may be wider than the 8 bytes of
        // texels in a row.
        D3DLOCKED_RECT Locked;
        ASSERT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), D3D_OK);
        const std::uint32_t Rows[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0x00FFFFFF}};
        for (int Row = 0; Row < 2; ++Row)
            std::memcpy(static_cast<std::uint8_t*>(Locked.pBits) + Row * Locked.Pitch, Rows[Row], 8);
        ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);
    }

    // Lets go of the buffer and the texture before the base class takes its part down. Left to
    // their destructors, they would be released only when the fixture object dies, after TearDown
    // has finished.
    void TearDown() override
    {
        Texture.Clear();
        Buffer.Clear();
        DeviceTest::TearDown();
    }

    // Locks from offset 0 with size 0, which means the whole buffer, and overwrites its start.
    // Count must fit the buffer: SetUp's holds 4 vertices, or 80 bytes. A failed assertion leaves
    // this function but not the test that called it.
    void Fill(const QuadVertex* Vertices, UINT Count)
    {
        BYTE* Data = nullptr;
        ASSERT_EQ(Buffer->Lock(0, 0, &Data, 0), D3D_OK);
        std::memcpy(Data, Vertices, Count * sizeof(QuadVertex));
        ASSERT_EQ(Buffer->Unlock(), D3D_OK);
    }

    // The states the program sets around each fish.
    void UseProgramStates()
    {
        // With SELECTARG1 for colour and alpha, the texel passes through unchanged and the lit
        // vertex colour plays no part, so lighting may stay on. The blend factors then give source
        // * alpha + target * (1 - alpha). States other than these keep what an earlier call gave
        // them.
        ASSERT_EQ(Set.Device->SetTexture(0, Texture.Get()), D3D_OK);
        ASSERT_EQ(Set.Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
        ASSERT_EQ(Set.Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), D3D_OK);
        ASSERT_EQ(Set.Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(Set.Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(Set.Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    }

    HRESULT DrawInScene(D3DPRIMITIVETYPE Type, UINT Start, UINT Count)
    {
        // EXPECT rather than ASSERT, as the fatal form cannot be used in a function that returns a
        // value. EndScene is called after a refused draw as well, so the next call can begin a
        // scene again.
        EXPECT_EQ(Set.Device->BeginScene(), D3D_OK);
        const HRESULT Result = Set.Device->DrawPrimitive(Type, Start, Count);
        EXPECT_EQ(Set.Device->EndScene(), D3D_OK);
        return Result;
    }

    HRESULT ClearTo(D3DCOLOR Colour)
    {
        return Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, Colour, 0.0f, 0);
    }

    std::uint32_t At(int X, int Y) { return BackBufferPixel(Set.Device.Get(), X, Y); }

    // Quarter-way points of each texel's area on the screen.
    static constexpr int Left = WindowWidth / 4;
    static constexpr int Right = 3 * WindowWidth / 4;
    // Screen rows count downwards while v counts up from the bottom. Top is a quarter of the way
    // down, where v is about 0.75 and texture row 1 is read; Bottom has v of about 0.25 and reads
    // row 0.
    static constexpr int Top = WindowHeight / 4;
    static constexpr int Bottom = 3 * WindowHeight / 4;

    // Members rather than locals, so that Fill and the tests work on the same buffer; the winding
    // test replaces it with a larger one.
    TComInterface<IDirect3DVertexBuffer8> Buffer;
    TComInterface<IDirect3DTexture8> Texture;
};

TEST_F(DrawTest, StartsWithTheDocumentedStates)
{
    struct RenderCase
    {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    };
    // SetUp above sets no render or stage state, and must not start to, or this table would no
    // longer be checking the device's own values. Later tests lean on some of them, such as
    // counter-clockwise culling.
    const RenderCase Render[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE},         {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},  {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},       {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},     {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},      {D3DRS_FOGENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},         {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},    {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},               {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_SOFTWAREVERTEXPROCESSING, TRUE}, {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},      {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    };
    for (const RenderCase& Case : Render) {
        // Not a value the table expects, so a getter that returns D3D_OK without writing anything
        // is caught.
        DWORD Value = 0xBAD;
        ASSERT_EQ(Set.Device->GetRenderState(Case.State, &Value), D3D_OK) << Case.State;
        EXPECT_EQ(Value, Case.Value) << "render state " << Case.State;
    }
    struct StageCase
    {
        DWORD Stage;
        D3DTEXTURESTAGESTATETYPE Type;
        DWORD Value;
    };
    // Stage 0 is listed in detail, while stages 1 and 7 stand for the rest, which start disabled.
    // The default coordinate index is the stage's own number, hence 0 for stage 0 and 1 for stage
    // 1.
    const StageCase Stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},     {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},     {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},     {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},   {0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
        {0, D3DTSS_MAGFILTER, D3DTEXF_POINT},     {0, D3DTSS_MINFILTER, D3DTEXF_POINT},
        {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},      {0, D3DTSS_TEXCOORDINDEX, 0},
        {0, D3DTSS_MAXANISOTROPY, 1},             {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},      {1, D3DTSS_TEXCOORDINDEX, 1},
        {7, D3DTSS_COLOROP, D3DTOP_DISABLE},      {7, D3DTSS_RESULTARG, D3DTA_CURRENT},
    };
    for (const StageCase& Case : Stages) {
        DWORD Value = 0xBAD;
        ASSERT_EQ(Set.Device->GetTextureStageState(Case.Stage, Case.Type, &Value), D3D_OK);
        EXPECT_EQ(Value, Case.Value) << "stage " << Case.Stage << " state " << Case.Type;
    }
    DWORD Shader = 0;
    ASSERT_EQ(Set.Device->GetVertexShader(&Shader), D3D_OK);
    // In Direct3D 8 a vertex format code is passed as the shader handle, so the getter must hand
    // back the code that SetUp passed.
    EXPECT_EQ(Shader, QuadFVF);
}

TEST_F(DrawTest, ClearsTheWholeTargetOrClippedRectangles)
{
    ASSERT_EQ(ClearTo(D3DCOLOR_ARGB(0, 0, 255, 255)), D3D_OK);
    EXPECT_EQ(At(0, 0), 0x00FFFFu);
    EXPECT_EQ(At(WindowWidth - 1, WindowHeight - 1), 0x00FFFFu);

    // Right and bottom edges are exclusive. The first rectangle is clipped to 0..4 on both axes,
    // so (4, 4) turns red and (5, 5) stays cyan; the second overhangs the far corner by 50 pixels;
    // the third has x from 100 to 100 and so no width.
    const D3DRECT Rects[] = {{-10, -10, 5, 5}, {WindowWidth - 5, WindowHeight - 5, WindowWidth + 50, WindowHeight + 50},
                             {100, 100, 100, 200}};
    ASSERT_EQ(Set.Device->Clear(3, Rects, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 0.0f, 0), D3D_OK);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    EXPECT_EQ(At(4, 4), 0xFF0000u);
    EXPECT_EQ(At(5, 5), 0x00FFFFu);
    EXPECT_EQ(At(WindowWidth - 1, WindowHeight - 1), 0xFF0000u);
    EXPECT_EQ(At(100, 150), 0x00FFFFu) << "an empty rectangle clears nothing";

    // Four refusals: a depth clear, a target clear combined with stencil, no flags, and a count of
    // 2 without rectangles. They pass colour 0, so had one of them cleared the target before
    // failing, the red at (0, 0) would be black.
    EXPECT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Set.Device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Set.Device->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(At(0, 0), 0xFF0000u) << "a refused clear changes nothing";
}

TEST_F(DrawTest, DrawsTheProgramsQuadUprightAndBlended)
{
    // Cyan differs from the three opaque texels, so each quarter of the screen tells whether its
    // own texel was drawn.
    ASSERT_EQ(ClearTo(D3DCOLOR_ARGB(0, 0, 255, 255)), D3D_OK);
    UseProgramStates();
    ASSERT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Both triangles of the strip face the camera, so the whole quad is drawn; the
    // transparent texel leaves the cyan behind it.
    EXPECT_EQ(At(Left, Bottom), 0xFF0000u);
    // The right half has u above 0.5 and so reads column 1. A picture upside down would show blue
    // and cyan along the bottom instead of red and green.
    EXPECT_EQ(At(Right, Bottom), 0x00FF00u);
    EXPECT_EQ(At(Left, Top), 0x0000FFu);
    EXPECT_EQ(At(Right, Top), 0x00FFFFu);
}

// The device remembers where each texture row shows, to skip what blending would leave,
// and whether any alpha is partial, to blend by choosing where none is; texels rewritten
// through a lock of the texture or of its level's surface must show in the next frame all
// the same.
TEST_F(DrawTest, DrawsTexelsRewrittenSinceTheLastFrame)
{
    UseProgramStates();
    // The texel drawn at the top right: row 1, column 1.
    const auto Rewrite = [](D3DLOCKED_RECT& Locked, std::uint32_t TopRight) {
        // One pitch down and 4 bytes in is row 1, column 1 of the 32-bit texels. Just that texel
        // changes, so the row keeps its opaque blue beside it.
        std::memcpy(static_cast<std::uint8_t*>(Locked.pBits) + Locked.Pitch + 4, &TopRight, 4);
    };
    // Clears to cyan before drawing, so a pixel left over from the frame before cannot pass for a
    // new one.
    const auto Frame = [this] {
        EXPECT_EQ(ClearTo(D3DCOLOR_ARGB(0, 0, 255, 255)), D3D_OK);
        EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        return At(Right, Top);
    };
    // Has to be drawn before the first rewrite: it gives the device the chance to remember the
    // texture as it was, with nothing to show at this texel.
    ASSERT_EQ(Frame(), 0x00FFFFu);

    D3DLOCKED_RECT Locked;
    ASSERT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), D3D_OK);
    // Clear becomes opaque yellow. If the row's old extent were still in use, this texel would be
    // skipped and the pixel would stay cyan.
    Rewrite(Locked, 0xFFFFFF00);
    ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(Frame(), 0xFFFF00u);

    // Taken before the next rewrite and kept, so that the same texels are then changed in turn
    // through the texture and through its level.
    TComInterface<IDirect3DSurface8> Level;
    ASSERT_EQ(Texture->GetSurfaceLevel(0, Level.Out()), D3D_OK);
    ASSERT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), D3D_OK);
    // The way back, from opaque to clear: the cyan must show again.
    Rewrite(Locked, 0x00000000);
    ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(Frame(), 0x00FFFFu);
    ASSERT_EQ(Level->LockRect(&Locked, nullptr, 0), D3D_OK);
    // This lock is on the surface, not on the texture, yet the texture's remembered extents have
    // to follow it: the texel was clear a moment ago and is now opaque purple.
    Rewrite(Locked, 0xFF800080);
    ASSERT_EQ(Level->UnlockRect(), D3D_OK);
    EXPECT_EQ(Frame(), 0x800080u);
    // Half-transparent red over cyan, where every alpha was 0 or 255 before.
    ASSERT_EQ(Level->LockRect(&Locked, nullptr, 0), D3D_OK);
    // Alpha 0x80 is 128 of 255: red becomes 255 * 128 / 255 = 128, or 0x80, and green and blue
    // keep 255 * 127 / 255 = 127, or 0x7F. If the device still took each alpha for 0 or 255, it
    // would choose pure red or pure cyan here.
    Rewrite(Locked, 0x80FF0000);
    ASSERT_EQ(Level->UnlockRect(), D3D_OK);
    EXPECT_EQ(Frame(), 0x807F7Fu);
}

TEST_F(DrawTest, DrawsListsAndFansWithDirect3DsWinding)
{
    UseProgramStates();
    // Overrides the state just set. The texel at the top right has alpha 0, so white there proves
    // that its colour is written as it is.
    ASSERT_EQ(Set.Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    // Bottom-left, top-left, bottom-right and top-right as a fan, and as a list of the
    // two clockwise triangles.
    const QuadVertex Fan[4] = {WholeQuad[0], WholeQuad[1], WholeQuad[3], WholeQuad[2]};
    // A fan goes round the rim, which is why it takes WholeQuad[3] before WholeQuad[2]. In the
    // strip's order its second triangle would be bottom-left, bottom-right, top-right, which is
    // counter-clockwise and would be culled. The list turns the strip's second triangle into 1, 3,
    // 2 for the same reason.
    const QuadVertex List[6] = {WholeQuad[0], WholeQuad[1], WholeQuad[2], WholeQuad[1], WholeQuad[3], WholeQuad[2]};
    struct Case
    {
        const char* What;
        D3DPRIMITIVETYPE Type;
        const QuadVertex* Vertices;
        UINT Count;
        UINT Primitives;
    };
    TComInterface<IDirect3DVertexBuffer8> Bigger;
    ASSERT_EQ(Set.Device->CreateVertexBuffer(sizeof(List), 0, QuadFVF, D3DPOOL_MANAGED, Bigger.Out()), D3D_OK);
    // The list needs 6 vertices, or 120 bytes, and SetUp's buffer has 80. Buffer is replaced
    // before SetStreamSource so that Fill writes to the buffer the device reads from.
    Buffer = std::move(Bigger);
    ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), sizeof(QuadVertex)), D3D_OK);
    for (const Case& C : {Case{"fan", D3DPT_TRIANGLEFAN, Fan, 4, 2}, Case{"list", D3DPT_TRIANGLELIST, List, 6, 2}}) {
        ASSERT_EQ(ClearTo(D3DCOLOR_XRGB(0, 0, 0)), D3D_OK);
        Fill(C.Vertices, C.Count);
        ASSERT_EQ(DrawInScene(C.Type, 0, C.Primitives), D3D_OK) << C.What;
        EXPECT_EQ(At(Left, Bottom), 0xFF0000u) << C.What;
        EXPECT_EQ(At(Right, Top), 0xFFFFFFu) << C.What << ": without blending the texel's colour replaces";
    }

    // Counter-clockwise triangles are culled by default.
    const QuadVertex Reversed[3] = {WholeQuad[0], WholeQuad[2], WholeQuad[1]};
    // Starts from black, so red at the test point can come only from the triangle.
    ASSERT_EQ(ClearTo(D3DCOLOR_XRGB(0, 0, 0)), D3D_OK);
    Fill(Reversed, 3);
    ASSERT_EQ(DrawInScene(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // An eighth of the way across and a quarter of the way up, which lies well inside the lower
    // left triangle. Black means that the draw succeeded but the triangle was culled.
    EXPECT_EQ(At(Left / 2, Bottom), 0x000000u);
    // The same vertices now draw, which shows that it was the winding that kept them off the
    // screen before.
    ASSERT_EQ(Set.Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(DrawInScene(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(At(Left / 2, Bottom), 0xFF0000u);
}

// A single change to make after the program's states are in place. Set ignores the result of its
// call, because the test judges the draw that follows.
struct StateCase
{
    const char* What;
    void (*Set)(IDirect3DDevice8*);
};

// Each change from the program's states is one the rasterizer does not honour: the draw
// is refused and nothing is drawn.
TEST_F(DrawTest, RefusesStatesItWouldDrawWrong)
{
    const StateCase Cases[] = {
        {"default colour op with lighting on",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE); }},
        {"colour op add", [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD); }},
        {"colour arg diffuse",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE); }},
        {"complemented texture",
         [](IDirect3DDevice8* D) {
             D->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
         }},
        {"stage 0 disabled", [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE); }},
        {"alpha op modulate with lighting on",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE); }},
        {"stage 1 enabled",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1); }},
        {"source blend one", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); }},
        {"destination blend one", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); }},
        {"blend op subtract", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT); }},
        {"depth test", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE); }},
        {"alpha test", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); }},
        {"fog", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_FOGENABLE, TRUE); }},
        {"stencil", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_STENCILENABLE, TRUE); }},
        {"wireframe", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); }},
        {"colour writes masked", [](IDirect3DDevice8* D) { D->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7); }},
        {"linear magnification",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR); }},
        {"mipmapping", [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT); }},
        {"border addressing",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_BORDER); }},
        {"second texture coordinate set",
         [](IDirect3DDevice8* D) { D->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1); }},
        {"vertex format with colour", [](IDirect3DDevice8* D) { D->SetVertexShader(QuadFVF | D3DFVF_DIFFUSE); }},
        {"no stream", [](IDirect3DDevice8* D) { D->SetStreamSource(0, nullptr, 0); }},
    };
    // Each pass first draws with good states and then makes its one change, so a refusal can be
    // put down to that change. The first draw also checks that the pass before has been undone
    // completely.
    for (const StateCase& Case : Cases) {
        UseProgramStates();
        // UseProgramStates touches neither the vertex format nor the stream, and the last two rows
        // of the table change exactly those.
        ASSERT_EQ(Set.Device->SetVertexShader(QuadFVF), D3D_OK);
        ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), sizeof(QuadVertex)), D3D_OK);
        ASSERT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK) << Case.What << ": the program's states draw";

        // Cleared after the good draw, whose red would otherwise still be at the point checked
        // below.
        ASSERT_EQ(ClearTo(D3DCOLOR_XRGB(0, 0, 0)), D3D_OK);
        Case.Set(Set.Device.Get());
        EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << Case.What;
        EXPECT_EQ(At(Left, Bottom), 0x000000u) << Case.What << ": nothing drawn";

        // Back to the device's defaults, but for lighting: colour modulate of the
        // texture with unlit white is the texture.
        Set.Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // A state changed by a row must be undone in this list or at the top of the loop, where
        // the blend factors, the vertex format and the stream are set again. A new row that
        // touches another state needs its reset here, or the next pass fails at its first draw.
        Set.Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Set.Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Set.Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        Set.Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        Set.Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        Set.Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        Set.Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        Set.Device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        Set.Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        Set.Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        Set.Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        Set.Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        Set.Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        Set.Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    }

    UseProgramStates();
    // The last row of the table took the stream away, and the loop does not put it back once it
    // has ended.
    ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), sizeof(QuadVertex)), D3D_OK);
    // The same modulate that the first row saw refused. QuadFVF carries no colour, so with
    // lighting off the vertex colour is white, and red * white is still red.
    ASSERT_EQ(Set.Device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(Set.Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(ClearTo(D3DCOLOR_XRGB(0, 0, 0)), D3D_OK);
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(At(Left, Bottom), 0xFF0000u);
}

TEST_F(DrawTest, RefusesDrawsItCannotRead)
{
    UseProgramStates();
    // Calls the device directly, because DrawInScene would open a scene.
    EXPECT_EQ(Set.Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "outside a scene";
    // Two strip triangles take 2 + 2 = 4 vertices. Starting at 1 they would be vertices 1 to 4,
    // and the buffer ends at 3.
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL) << "past the buffer's end";
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 0), D3DERR_INVALIDCALL) << "no primitives";
    EXPECT_EQ(DrawInScene(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL) << "lines";
    // In 32 bits, 0xFFFFFFF0 times the stride of 20 is 0xFFFFFEC0, which as a signed offset would
    // be -320, so the range check must not lose the upper bits.
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0xFFFFFFF0u, 2), D3DERR_INVALIDCALL) << "start far past the end";
    BYTE* Data = nullptr;
    ASSERT_EQ(Buffer->Lock(0, 0, &Data, 0), D3D_OK);
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "locked buffer";
    // Unlocked again before the texture is locked, so that the next refusal has a single cause.
    ASSERT_EQ(Buffer->Unlock(), D3D_OK);
    D3DLOCKED_RECT Locked;
    ASSERT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "locked texture";
    ASSERT_EQ(Texture->UnlockRect(0), D3D_OK);
    // With both locks gone the same draw succeeds, which shows that the refusals came from the
    // conditions tested and left the device usable.
    EXPECT_EQ(DrawInScene(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
}

// Draws into a 16-bit back buffer while the screen is 24 bits deep. It uses no fixture, as it
// needs its own window size and format, so it repeats the buffer setup in short form.
TEST(SixteenBitDrawTest, ClearsAndDrawsIntoAn565BackBuffer)
{
    XScreen Screen("640x480x24");
    ASSERT_TRUE(Screen.Ok());
    {
        // The inner block ends the life of the window, the device and the buffer before
        // LiveObjects is checked.
        Window Main = MakeWindow("565", 64, 64);
        DeviceSet Set;
        ASSERT_EQ(MakeDevice(Main.get(), D3DFMT_R5G6B5, Set), D3D_OK);
        EXPECT_EQ(Set.Parameters.BackBufferFormat, D3DFMT_R5G6B5);
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 0, 255, 255), 0.0f, 0), D3D_OK);
        // In 5-6-5 bits cyan is stored as red 0, green 63, blue 31, or 0x07FF. The full channels
        // come back as 0xFF, so the expected colour is exact.
        EXPECT_EQ(BackBufferPixel(Set.Device.Get(), 0, 0), 0x00FFFFu);
        EXPECT_EQ(BackBufferPixel(Set.Device.Get(), 63, 63), 0x00FFFFu);

        TComInterface<IDirect3DVertexBuffer8> Buffer;
        ASSERT_EQ(Set.Device->CreateVertexBuffer(sizeof(WholeQuad), 0, QuadFVF, D3DPOOL_DEFAULT, Buffer.Out()),
                  D3D_OK);
        BYTE* Data = nullptr;
        ASSERT_EQ(Buffer->Lock(0, 0, &Data, 0), D3D_OK);
        std::memcpy(Data, WholeQuad, sizeof(WholeQuad));
        ASSERT_EQ(Buffer->Unlock(), D3D_OK);
        ASSERT_EQ(Set.Device->SetStreamSource(0, Buffer.Get(), sizeof(QuadVertex)), D3D_OK);
        ASSERT_EQ(Set.Device->SetVertexShader(QuadFVF), D3D_OK);
        // The one state that has to change: the default modulate is refused while lighting is on.
        // Alpha already selects the texture, and blending starts switched off.
        ASSERT_EQ(Set.Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
        // No texture: stage 0 reads opaque black.
        ASSERT_EQ(Set.Device->BeginScene(), D3D_OK);
        ASSERT_EQ(Set.Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        ASSERT_EQ(Set.Device->EndScene(), D3D_OK);
        // The target was cyan before, so black at the centre shows that the quad was really drawn.
        EXPECT_EQ(BackBufferPixel(Set.Device.Get(), 32, 32), 0x000000u);
    }
    EXPECT_TRUE(LiveObjects().empty());
}

} // namespace
} // namespace runtimetest
