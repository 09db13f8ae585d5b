// Fault injection, for tests of the program's failure paths: a plan names calls of the
// Direct3D interfaces and makes them fail on their n-th use, from their n-th use on, or
// always, with a chosen result code.
//
// Plan text: entries separated by ';', each "Call=When" or "Call=When:Code".
//   Call  one of the names of FaultCall below, e.g. "CreateDevice", "Texture.LockRect"
//   When  "always", "N" (only the N-th call, counting from 1) or "N+" (the N-th and later)
//   Code  a hexadecimal HRESULT ("0x88760868") or a name ("D3DERR_DEVICELOST", "E_FAIL");
//         E_FAIL when left out. Direct3DCreate8 fails by returning no object.
// Example: "CreateDevice=always:D3DERR_NOTAVAILABLE;Present=3+:D3DERR_DEVICELOST"
//
// Only the build made for tests (FISHTANK_D3D8_FAULTS defined) consults a plan, taken
// from the environment variable FISHTANK_D3D8_FAULTS; the normal build never fails a
// call on purpose and reads no environment.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace d3d8 {

// Every call a plan can name: its enumerator and the name a plan uses for it. The
// enumeration and the table of names are both made from this one list.
#define D3D8_FAULT_CALLS(CALL)                                                                                     \
    CALL(Direct3DCreate8, "Direct3DCreate8")                                                                       \
    CALL(GetAdapterDisplayMode, "GetAdapterDisplayMode")                                                           \
    CALL(CreateDevice, "CreateDevice")                                                                             \
    CALL(TestCooperativeLevel, "TestCooperativeLevel")                                                             \
    CALL(CreateVertexBuffer, "CreateVertexBuffer")                                                                 \
    CALL(CreateTexture, "CreateTexture")                                                                           \
    CALL(SetStreamSource, "SetStreamSource")                                                                       \
    CALL(SetVertexShader, "SetVertexShader")                                                                       \
    CALL(SetTexture, "SetTexture")                                                                                 \
    CALL(SetRenderState, "SetRenderState")                                                                         \
    CALL(SetTextureStageState, "SetTextureStageState")                                                             \
    CALL(Clear, "Clear")                                                                                           \
    CALL(BeginScene, "BeginScene")                                                                                 \
    CALL(EndScene, "EndScene")                                                                                     \
    CALL(DrawPrimitive, "DrawPrimitive")                                                                           \
    CALL(Present, "Present")                                                                                       \
    CALL(TextureLockRect, "Texture.LockRect")                                                                      \
    CALL(TextureUnlockRect, "Texture.UnlockRect")                                                                  \
    CALL(VertexBufferLock, "VertexBuffer.Lock")                                                                    \
    CALL(VertexBufferUnlock, "VertexBuffer.Unlock")

enum class FaultCall : std::uint8_t {
#define D3D8_FAULT_CALL_ENUMERATOR(Enumerator, Name) Enumerator,
    D3D8_FAULT_CALLS(D3D8_FAULT_CALL_ENUMERATOR)
#undef D3D8_FAULT_CALL_ENUMERATOR
    Count
};

// The name a plan uses for a call.
const char* FaultCallName(FaultCall Call);

struct FaultRule
{
    enum class Kind : std::uint8_t { Never, Once, From, Always };
    Kind When = Kind::Never;
    std::uint32_t Nth = 0; // for Once and From, counting from 1
    HRESULT Code = E_FAIL;
};

struct FaultPlan
{
    std::array<FaultRule, static_cast<std::size_t>(FaultCall::Count)> Rules{};
    std::array<std::uint32_t, static_cast<std::size_t>(FaultCall::Count)> Calls{};
};

// Parses plan text. On a malformed entry returns false and describes it in Error; the
// plan is then left as it was.
bool ParseFaultPlan(std::string_view Text, FaultPlan& Plan, std::string& Error);

// Counts one call and returns the code it must fail with, or S_OK.
HRESULT NextFault(FaultPlan& Plan, FaultCall Call);

#ifdef FISHTANK_D3D8_FAULTS

// Replaces the process's plan (and restarts its call counts). Returns false, changing
// nothing, if Text is malformed.
bool SetFaultPlan(std::string_view Text, std::string& Error);
HRESULT InjectedFault(FaultCall Call);

#else

constexpr HRESULT InjectedFault(FaultCall) { return S_OK; }

#endif

} // namespace d3d8
