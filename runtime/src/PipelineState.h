// The device's render states and texture stage states, with Direct3D 8's documented
// defaults, and their translation into what the rasterizer draws with.
#pragma once

#include "Image.h"
#include "raster/Rasterizer.h"

#include <d3d8.h>

#include <array>

namespace d3d8 {

constexpr DWORD TextureStageCount = 8;
constexpr DWORD RenderStateLimit = D3DRS_NORMALORDER + 1;
constexpr DWORD StageStateLimit = D3DTSS_RESULTARG + 1;

struct PipelineState
{
    std::array<DWORD, RenderStateLimit> Render{};
    std::array<std::array<DWORD, StageStateLimit>, TextureStageCount> Stage{};
};

struct DeviceTraits
{
    bool DepthBuffer;              // with an automatic depth buffer, depth testing starts on
    bool SoftwareVertexProcessing; // how the device was created
};

void SetDefaults(PipelineState& State, const DeviceTraits& Traits);

// Whether a state number names a Direct3D 8 state the device keeps.
bool IsRenderState(DWORD State);
bool IsStageState(DWORD Type);

// What DrawPrimitive can draw with the current states: the rasterizer's state, and the
// texture stage 0 samples (Bound may be null: no texture). Any state the rasterizer
// would not honour exactly is refused with D3DERR_INVALIDCALL, so nothing is ever drawn
// other than as asked.
HRESULT ToDrawState(const PipelineState& State, const Image* Bound, raster::DrawState& Draw);

} // namespace d3d8
