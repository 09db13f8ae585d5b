/*
 * Holds the starting values of the pipeline states and decides whether the current ones can be
 * drawn. One table feeds both SetDefaults and the lookup behind IsRenderState, so a state cannot
 * be known without having a default. ToDrawState first passes the states through a chain of
 * yes-or-no checks on render states, blending and texture stages, then translates the few that may
 * vary: culling, addressing and blending. What the checks do not accept is refused instead of
 * approximated.
 */
#include "PipelineState.h"

namespace d3d8 {
namespace {

// One row of the table below. SetDefaults uses both fields, KnownRenderStates only the state
// number.
struct RenderDefault
{
    D3DRENDERSTATETYPE State;
    DWORD Value;
};

// The compilers' own bit cast: std::bit_cast is missing from the C++ library of the
// web build's compiler, and memcpy is no constant expression for clang.
constexpr DWORD FloatBits(float Value)
{
    // States are stored as DWORDs, so a float-valued one keeps its bit pattern: 1.0f is stored as
    // 0x3F800000, not as the integer 1.
    static_assert(sizeof(DWORD) == sizeof(float));
    return __builtin_bit_cast(DWORD, Value);
}

// Every render state of Direct3D 8 and its documented default: the device knows a state
// exactly when it is listed here. ZENABLE and SOFTWAREVERTEXPROCESSING depend on how the
// device was made and are set apart.
constexpr RenderDefault RenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_LINEPATTERN, 0},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_ZVISIBLE, 0},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, FloatBits(0.0f)},
    {D3DRS_FOGEND, FloatBits(1.0f)},
    {D3DRS_FOGDENSITY, FloatBits(1.0f)},
    {D3DRS_EDGEANTIALIAS, FALSE},
    {D3DRS_ZBIAS, 0},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
    {D3DRS_POINTSIZE, FloatBits(1.0f)},
    {D3DRS_POINTSIZE_MIN, FloatBits(0.0f)},
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
    {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
    {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
    {D3DRS_PATCHSEGMENTS, FloatBits(1.0f)},
    {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE |
                                 D3DCOLORWRITEENABLE_ALPHA},
    {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONORDER, D3DORDER_CUBIC},
    {D3DRS_NORMALORDER, D3DORDER_LINEAR},
};

// Built at compile time from the table, so a new row there makes its state known with no second
// edit. Numbers that fall in gaps between the listed states stay false. A row whose number reached
// RenderStateLimit would index outside the array, which a constant expression does not allow, so
// it would fail to compile.
constexpr std::array<bool, RenderStateLimit> KnownRenderStates = [] {
    std::array<bool, RenderStateLimit> Known{};
    for (const RenderDefault& Default : RenderDefaults)
        Known[Default.State] = true;
    return Known;
}();

constexpr DWORD AllColourChannels =
    D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA;

// The texture stage sees the vertex's diffuse colour as opaque white only when
// lighting is off: the vertex format has no colour of its own, and with lighting on
// (and no lights, no material) Direct3D would light it black.
bool ArgIsWhite(DWORD Arg, const PipelineState& State)
{
    // Stage 0 has no stage before it, so CURRENT reads the diffuse colour there just as DIFFUSE
    // does. The comparison is exact: an argument with a modifier such as D3DTA_COMPLEMENT added
    // does not count as white.
    return (Arg == D3DTA_DIFFUSE || Arg == D3DTA_CURRENT) && State.Render[D3DRS_LIGHTING] == FALSE;
}

// Whether stage 0 with this operation and arguments yields the texel unchanged.
bool SelectsTexel(DWORD Op, DWORD Arg1, DWORD Arg2, const PipelineState& State)
{
    switch (Op) {
    case D3DTOP_SELECTARG1:
        return Arg1 == D3DTA_TEXTURE;
    case D3DTOP_SELECTARG2:
        return Arg2 == D3DTA_TEXTURE;
    // Modulating multiplies the two arguments, and white is 1 in each channel, so the texel comes
    // through unchanged whichever side it is on.
    case D3DTOP_MODULATE:
        return (Arg1 == D3DTA_TEXTURE && ArgIsWhite(Arg2, State)) ||
               (Arg2 == D3DTA_TEXTURE && ArgIsWhite(Arg1, State));
    default:
        return false;
    }
}

// Border and mirror-once addressing end in the default case; Out is then left as it was.
bool ToAddressMode(DWORD Mode, raster::AddressMode& Out)
{
    switch (Mode) {
    case D3DTADDRESS_WRAP:
        Out = raster::AddressMode::Wrap;
        return true;
    case D3DTADDRESS_MIRROR:
        Out = raster::AddressMode::Mirror;
        return true;
    case D3DTADDRESS_CLAMP:
        Out = raster::AddressMode::Clamp;
        return true;
    default:
        return false;
    }
}

// Zero is refused as well, because D3DCULL_NONE is 1. Out is written only on success.
bool ToCullMode(DWORD Mode, raster::CullMode& Out)
{
    switch (Mode) {
    case D3DCULL_NONE:
        Out = raster::CullMode::None;
        return true;
    case D3DCULL_CW:
        Out = raster::CullMode::Clockwise;
        return true;
    case D3DCULL_CCW:
        Out = raster::CullMode::CounterClockwise;
        return true;
    default:
        return false;
    }
}

// The render states whose every value but the default changes what is drawn in ways
// the rasterizer does not do.
bool RenderStatesDrawable(const PipelineState& State)
{
    const auto& R = State.Render;
    // ZENABLE starts as D3DZB_TRUE on a device with a depth buffer, so there the application must
    // switch it off before a draw is accepted. Only WRAP0 matters among the wrap states, since
    // StagesDrawable insists on texture coordinate set 0.
    return R[D3DRS_ZENABLE] == D3DZB_FALSE && R[D3DRS_FILLMODE] == D3DFILL_SOLID &&
           R[D3DRS_ALPHATESTENABLE] == FALSE && R[D3DRS_FOGENABLE] == FALSE && R[D3DRS_STENCILENABLE] == FALSE &&
           R[D3DRS_VERTEXBLEND] == D3DVBF_DISABLE && R[D3DRS_CLIPPLANEENABLE] == 0 &&
           R[D3DRS_COLORWRITEENABLE] == AllColourChannels && R[D3DRS_WRAP0] == 0;
}

bool BlendDrawable(const PipelineState& State)
{
    const auto& R = State.Render;
    // With blending off the factors have no effect, so they may hold values that would be refused
    // otherwise.
    if (R[D3DRS_ALPHABLENDENABLE] == FALSE)
        return true;
    // The one accepted blend is source * alpha + destination * (1 - alpha): an alpha of 0.25 keeps
    // three quarters of the destination. The default factors are ONE and ZERO, so enabling
    // blending without setting them is refused.
    return R[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && R[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA &&
           R[D3DRS_BLENDOP] == D3DBLENDOP_ADD;
}

// Bound may be null, in which case the format and lock checks are skipped but the stage states
// must still pass.
bool StagesDrawable(const PipelineState& State, const Image* Bound)
{
    const auto& S = State.Stage[0];
    // Colour and alpha have separate operations, and both must yield the plain texel; one passing
    // does not excuse the other.
    if (!SelectsTexel(S[D3DTSS_COLOROP], S[D3DTSS_COLORARG1], S[D3DTSS_COLORARG2], State) ||
        !SelectsTexel(S[D3DTSS_ALPHAOP], S[D3DTSS_ALPHAARG1], S[D3DTSS_ALPHAARG2], State))
        return false;
    // Coordinates must be set 0 taken as given, and the result must go to CURRENT, not to the
    // temporary register.
    if (S[D3DTSS_TEXCOORDINDEX] != 0 || S[D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE ||
        S[D3DTSS_RESULTARG] != D3DTA_CURRENT)
        return false;
    if (S[D3DTSS_MAGFILTER] != D3DTEXF_POINT || S[D3DTSS_MINFILTER] != D3DTEXF_POINT ||
        S[D3DTSS_MIPFILTER] != D3DTEXF_NONE)
        return false;
    // The rasterizer reads A8R8G8B8 level 0 only, and not while the application writes it.
    if (Bound != nullptr && (Bound->Format != D3DFMT_A8R8G8B8 || Bound->Locked))
        return false;
    // A disabled colour operation ends the texture cascade, so stages 2 and up have no effect and
    // need no check.
    return State.Stage[1][D3DTSS_COLOROP] == D3DTOP_DISABLE;
}

} // namespace

void SetDefaults(PipelineState& State, const DeviceTraits& Traits)
{
    // Clears the slots whose numbers name no state, so the whole array has defined contents.
    State.Render.fill(0);
    for (const RenderDefault& Default : RenderDefaults)
        State.Render[Default.State] = Default.Value;
    // These two must follow the loop, which has just written the table's fixed values for them.
    State.Render[D3DRS_ZENABLE] = Traits.DepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    State.Render[D3DRS_SOFTWAREVERTEXPROCESSING] = Traits.SoftwareVertexProcessing ? TRUE : FALSE;

    for (DWORD Stage = 0; Stage < TextureStageCount; ++Stage) {
        auto& S = State.Stage[Stage];
        S.fill(0);
        // Only stage 0 starts active; the later ones are disabled until the application sets an
        // operation.
        S[D3DTSS_COLOROP] = Stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        S[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        S[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        S[D3DTSS_ALPHAOP] = Stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        S[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        S[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        S[D3DTSS_BUMPENVMAT00] = FloatBits(0.0f);
        S[D3DTSS_BUMPENVMAT01] = FloatBits(0.0f);
        S[D3DTSS_BUMPENVMAT10] = FloatBits(0.0f);
        S[D3DTSS_BUMPENVMAT11] = FloatBits(0.0f);
        // Each stage starts with the coordinate set of its own number: stage 0 reads set 0, stage
        // 3 reads set 3.
        S[D3DTSS_TEXCOORDINDEX] = Stage;
        S[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        S[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        S[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        S[D3DTSS_BORDERCOLOR] = 0;
        S[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        S[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        S[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        S[D3DTSS_MIPMAPLODBIAS] = FloatBits(0.0f);
        S[D3DTSS_MAXMIPLEVEL] = 0;
        S[D3DTSS_MAXANISOTROPY] = 1;
        S[D3DTSS_BUMPENVLSCALE] = FloatBits(0.0f);
        S[D3DTSS_BUMPENVLOFFSET] = FloatBits(0.0f);
        S[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        S[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        S[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        S[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
}

bool IsRenderState(DWORD State)
{
    // The range test must come first, as it keeps the array index in bounds for arbitrary numbers.
    return State < RenderStateLimit && KnownRenderStates[State];
}

// Zero is refused too, because D3DTSS_COLOROP is 1. SetDefaults leaves slots 0 and 12 at zero.
bool IsStageState(DWORD Type)
{
    // 12 was a state of earlier versions that Direct3D 8 dropped.
    return Type >= D3DTSS_COLOROP && Type < StageStateLimit && Type != 12;
}

// Draw is meaningful only when the result is D3D_OK. For example, the defaults without a depth
// buffer are refused because lighting is on and the diffuse colour is not known to be white. Once
// D3DRS_LIGHTING is FALSE the same states pass, giving counter-clockwise culling, wrapping on both
// axes and no blending.
HRESULT ToDrawState(const PipelineState& State, const Image* Bound, raster::DrawState& Draw)
{
    if (!RenderStatesDrawable(State) || !BlendDrawable(State) || !StagesDrawable(State, Bound))
        return D3DERR_INVALIDCALL;
    const auto& S = State.Stage[0];
    // The conversions write into Draw one after another, so a refused address mode can leave Cull
    // already changed.
    if (!ToCullMode(State.Render[D3DRS_CULLMODE], Draw.Cull) || !ToAddressMode(S[D3DTSS_ADDRESSU], Draw.AddressU) ||
        !ToAddressMode(S[D3DTSS_ADDRESSV], Draw.AddressV))
        return D3DERR_INVALIDCALL;
    Draw.AlphaBlend = State.Render[D3DRS_ALPHABLENDENABLE] != FALSE;
    return D3D_OK;
}

} // namespace d3d8
