// The declarations of <windows.h> and <d3d8.h> that fishtank and its platform use,
// held against one list: built on Linux and for WebAssembly (32-bit) against ours and on
// Windows (64-bit, run; and 32-bit, compiled only) against the system's, so that ours
// can differ from Windows' only where this list says so. Sizes, offsets, constants and
// signatures are checked as the file compiles; vtable slots and interface ids when it
// runs.
#include <windows.h>

#include <d3d8.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <initializer_list>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------
// Types

template <class T, std::size_t Size, bool Signed>
constexpr bool IsInteger = std::is_integral_v<T> && sizeof(T) == Size && std::is_signed_v<T> == Signed;

// Signedness counts as much as size: a BYTE of 0xFF has to widen to 255, and a signed one would
// give -1. IsInteger turns down a type that is right in only one of the two.
static_assert(IsInteger<BYTE, 1, false>);
static_assert(IsInteger<WORD, 2, false>);
static_assert(IsInteger<DWORD, 4, false>);
static_assert(IsInteger<UINT, 4, false>);
// ULONG and LONG are four bytes although they are named after long, which has eight on 64-bit
// Linux. A header that spelled LONG as long would fail here, and RECT with its four LONGs would
// grow from 16 bytes to 32.
static_assert(IsInteger<ULONG, 4, false>);
static_assert(IsInteger<INT, 4, true>);
static_assert(IsInteger<LONG, 4, true>);
// BOOL is a signed 32-bit integer and not C++'s bool. With a one byte bool the fields behind
// Windowed in D3DPRESENT_PARAMETERS could no longer be relied on to sit where the offsets below
// put them.
static_assert(IsInteger<BOOL, 4, true>);
// The sign is what tells failure from success: 0x80004005 in a signed 32-bit HRESULT is negative,
// and an unsigned type could never be.
static_assert(IsInteger<HRESULT, 4, true>);
static_assert(IsInteger<COLORREF, 4, false>);
static_assert(IsInteger<LCID, 4, false>);
static_assert(IsInteger<LCTYPE, 4, false>);
// INT_PTR follows the pointer, so it is four bytes for WebAssembly and 32-bit Windows and eight on
// 64-bit Linux and Windows.
static_assert(IsInteger<INT_PTR, sizeof(void*), true>);
static_assert(IsInteger<D3DCOLOR, 4, false>);
static_assert(std::is_same_v<LPCSTR, const char*>);
static_assert(std::is_same_v<LPSTR, char*>);
static_assert(std::is_same_v<LPVOID, void*>);
static_assert(std::is_same_v<REFIID, const IID&>);
static_assert(std::is_same_v<REFGUID, const GUID&>);
// One type under two names, so that REFIID and REFGUID are interchangeable and the id table at the
// end can bind an IID_ constant to a const GUID&.
static_assert(std::is_same_v<IID, GUID>);
static_assert(std::is_same_v<LPSYSTEMTIME, SYSTEMTIME*>);
// The call stands inside decltype and is never made. It shows that a FARPROC can be called without
// arguments and what comes back, but it does not look at the calling convention.
static_assert(std::is_same_v<decltype(std::declval<FARPROC>()()), INT_PTR>);
static_assert(std::is_pointer_v<HINSTANCE> && std::is_pointer_v<HMODULE> && std::is_pointer_v<HMONITOR>);
// Being the same type, what LoadLibraryA returns can be passed wherever an HINSTANCE is wanted,
// without a cast.
static_assert(std::is_same_v<HINSTANCE, HMODULE>);

// The window handle is the one deliberate difference: Windows keeps 32 significant
// bits in it and ours keeps exactly those, so that the records holding one have the
// layout of 32-bit Windows and a handle is never taken for a pointer.
#ifdef _WIN32
static_assert(std::is_pointer_v<HWND> && sizeof(HWND) == sizeof(void*));
#else
// Four bytes hold on 64-bit Linux too, where a pointer has eight. AfterWindow below is therefore
// 28 there, just as it is on 32-bit Windows.
static_assert(!std::is_pointer_v<HWND> && sizeof(HWND) == 4);
#endif
// Code that clears a handle with nullptr or tests it in a condition must compile against both
// kinds of HWND. A pointer can do this by itself; a type that is no pointer has to offer both
// conversions. Explicit ones are enough for is_constructible.
static_assert(std::is_constructible_v<HWND, std::nullptr_t> && std::is_constructible_v<bool, HWND>);

// ---------------------------------------------------------------------------------
// Records: size and place of every field

static_assert(sizeof(RECT) == 16 && offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 &&
              offsetof(RECT, right) == 8 && offsetof(RECT, bottom) == 12);
// Size and offsets are checked together because the size closes the end of a record: y at 4 plus
// its four bytes makes 8, so no further field or padding can follow unnoticed.
static_assert(sizeof(POINT) == 8 && offsetof(POINT, x) == 0 && offsetof(POINT, y) == 4);
static_assert(sizeof(PALETTEENTRY) == 4 && offsetof(PALETTEENTRY, peRed) == 0 &&
              offsetof(PALETTEENTRY, peGreen) == 1 && offsetof(PALETTEENTRY, peBlue) == 2 &&
              offsetof(PALETTEENTRY, peFlags) == 3);
// The parts fill the record exactly, 4 + 2 + 2 + 8 = 16. With no padding between them, two ids can
// be compared with memcmp, as the last test does.
static_assert(sizeof(GUID) == 16 && offsetof(GUID, Data1) == 0 && offsetof(GUID, Data2) == 4 &&
              offsetof(GUID, Data3) == 6 && offsetof(GUID, Data4) == 8);
// Four 32-bit counts take the first 16 bytes and the bounding RECT the other 16.
static_assert(sizeof(RGNDATAHEADER) == 32 && offsetof(RGNDATAHEADER, dwSize) == 0 &&
              offsetof(RGNDATAHEADER, iType) == 4 && offsetof(RGNDATAHEADER, nCount) == 8 &&
              offsetof(RGNDATAHEADER, nRgnSize) == 12 && offsetof(RGNDATAHEADER, rcBound) == 16);
// Buffer is a one byte placeholder for data of variable length. 32 + 1 = 33 is rounded up to the
// alignment of four, which gives 36, so the data begins at offsetof(RGNDATA, Buffer) and not at
// sizeof(RGNDATA).
static_assert(sizeof(RGNDATA) == 36 && offsetof(RGNDATA, rdh) == 0 && offsetof(RGNDATA, Buffer) == 32);
// Eight 16-bit fields, with the day of the week between the month and the day. Swapping two of
// them would leave the size at 16, so only the offsets can catch it.
static_assert(sizeof(SYSTEMTIME) == 16 && offsetof(SYSTEMTIME, wYear) == 0 && offsetof(SYSTEMTIME, wMonth) == 2 &&
              offsetof(SYSTEMTIME, wDayOfWeek) == 4 && offsetof(SYSTEMTIME, wDay) == 6 &&
              offsetof(SYSTEMTIME, wHour) == 8 && offsetof(SYSTEMTIME, wMinute) == 10 &&
              offsetof(SYSTEMTIME, wSecond) == 12 && offsetof(SYSTEMTIME, wMilliseconds) == 14);

// RefreshRate comes before Format, and both have four bytes. Exchanged, they would still make 16
// bytes, and a refresh rate would be read as a pixel format.
static_assert(sizeof(D3DDISPLAYMODE) == 16 && offsetof(D3DDISPLAYMODE, Width) == 0 &&
              offsetof(D3DDISPLAYMODE, Height) == 4 && offsetof(D3DDISPLAYMODE, RefreshRate) == 8 &&
              offsetof(D3DDISPLAYMODE, Format) == 12);
// Thirteen 32-bit fields and the window handle: 52 bytes with a 32-bit handle.
constexpr std::size_t AfterWindow = 24 + sizeof(HWND);
// Six four byte fields stand before the handle and six behind it: 24 + 4 + 24 = 52 bytes with a
// four byte handle, 24 + 8 + 24 = 56 with an eight byte one. Since 24 and 56 are multiples of
// eight, the wider handle needs no padding before it or at the end.
static_assert(offsetof(D3DPRESENT_PARAMETERS, BackBufferWidth) == 0 &&
              offsetof(D3DPRESENT_PARAMETERS, BackBufferHeight) == 4 &&
              offsetof(D3DPRESENT_PARAMETERS, BackBufferFormat) == 8 &&
              offsetof(D3DPRESENT_PARAMETERS, BackBufferCount) == 12 &&
              offsetof(D3DPRESENT_PARAMETERS, MultiSampleType) == 16 &&
              offsetof(D3DPRESENT_PARAMETERS, SwapEffect) == 20 &&
              offsetof(D3DPRESENT_PARAMETERS, hDeviceWindow) == 24 &&
              offsetof(D3DPRESENT_PARAMETERS, Windowed) == AfterWindow &&
              offsetof(D3DPRESENT_PARAMETERS, EnableAutoDepthStencil) == AfterWindow + 4 &&
              offsetof(D3DPRESENT_PARAMETERS, AutoDepthStencilFormat) == AfterWindow + 8 &&
              offsetof(D3DPRESENT_PARAMETERS, Flags) == AfterWindow + 12 &&
              offsetof(D3DPRESENT_PARAMETERS, FullScreen_RefreshRateInHz) == AfterWindow + 16 &&
              offsetof(D3DPRESENT_PARAMETERS, FullScreen_PresentationInterval) == AfterWindow + 20 &&
              sizeof(D3DPRESENT_PARAMETERS) == AfterWindow + 24);
#ifndef _WIN64
// The checks above move with sizeof(HWND), so they would also pass with a wide handle. This one
// fixes the total, and as _WIN64 is defined only for 64-bit Windows it holds on 64-bit Linux as
// well.
static_assert(sizeof(D3DPRESENT_PARAMETERS) == 52);
#endif
// Pitch is four bytes, but pBits is aligned to its own size. With eight byte pointers four bytes
// of padding lie between them and the record has 16 bytes; with four byte pointers there are none
// and it has 8.
static_assert(offsetof(D3DLOCKED_RECT, Pitch) == 0 && offsetof(D3DLOCKED_RECT, pBits) == sizeof(void*) &&
              sizeof(D3DLOCKED_RECT) == 2 * sizeof(void*));
static_assert(sizeof(D3DRECT) == 16 && offsetof(D3DRECT, x1) == 0 && offsetof(D3DRECT, y1) == 4 &&
              offsetof(D3DRECT, x2) == 8 && offsetof(D3DRECT, y2) == 12);
// Direct3D 9 has a record of the same name and also of 32 bytes, but without Size and with another
// field after MultiSampleType. Size at 16 and MultiSampleType at 20 are what make this the
// Direct3D 8 one.
static_assert(sizeof(D3DSURFACE_DESC) == 32 && offsetof(D3DSURFACE_DESC, Format) == 0 &&
              offsetof(D3DSURFACE_DESC, Type) == 4 && offsetof(D3DSURFACE_DESC, Usage) == 8 &&
              offsetof(D3DSURFACE_DESC, Pool) == 12 && offsetof(D3DSURFACE_DESC, Size) == 16 &&
              offsetof(D3DSURFACE_DESC, MultiSampleType) == 20 && offsetof(D3DSURFACE_DESC, Width) == 24 &&
              offsetof(D3DSURFACE_DESC, Height) == 28);
// The first five fields lie where D3DSURFACE_DESC has them; from offset 20 on the two records
// part, with FVF here in the place of MultiSampleType.
static_assert(sizeof(D3DVERTEXBUFFER_DESC) == 24 && offsetof(D3DVERTEXBUFFER_DESC, Format) == 0 &&
              offsetof(D3DVERTEXBUFFER_DESC, Type) == 4 && offsetof(D3DVERTEXBUFFER_DESC, Usage) == 8 &&
              offsetof(D3DVERTEXBUFFER_DESC, Pool) == 12 && offsetof(D3DVERTEXBUFFER_DESC, Size) == 16 &&
              offsetof(D3DVERTEXBUFFER_DESC, FVF) == 20);

// Every enumeration is stored in 32 bits.
template <class... Enumeration>
constexpr bool AllFourBytes = ((std::is_enum_v<Enumeration> && sizeof(Enumeration) == 4) && ...);
// These enumerations are fields of the records above and parameters of the methods below, so a
// narrower one would move whatever follows it. A compiler may choose a smaller type for small
// values unless the header prevents it. An alias of DWORD would have the size but fail is_enum.
// The fold yields a single bool, so a failure does not say which type it was.
static_assert(AllFourBytes<D3DFORMAT, D3DDEVTYPE, D3DMULTISAMPLE_TYPE, D3DSWAPEFFECT, D3DPOOL, D3DRESOURCETYPE,
                           D3DBACKBUFFER_TYPE, D3DPRIMITIVETYPE, D3DRENDERSTATETYPE, D3DTEXTURESTAGESTATETYPE,
                           D3DTEXTUREOP, D3DTEXTUREADDRESS, D3DTEXTUREFILTERTYPE, D3DBLEND, D3DBLENDOP, D3DCULL,
                           D3DFILLMODE, D3DSHADEMODE, D3DZBUFFERTYPE, D3DCMPFUNC, D3DSTENCILOP, D3DFOGMODE,
                           D3DMATERIALCOLORSOURCE, D3DVERTEXBLENDFLAGS, D3DPATCHEDGESTYLE, D3DORDERTYPE,
                           D3DTEXTURETRANSFORMFLAGS, D3DTRANSFORMSTATETYPE, D3DSTATEBLOCKTYPE>);

// ---------------------------------------------------------------------------------
// Constants: every value either header declares for fishtank, in 32 bits

#define CONSTANT(Name, Value) static_assert(static_cast<std::uint32_t>(Name) == (Value##u), #Name)

// CONSTANT casts to 32 unsigned bits and pastes a u onto the expected value, so that signed result
// codes, macros and enumerators all compare without regard to sign. The name in the message is not
// expanded, so a failing line prints the constant as it is written here.
CONSTANT(S_OK, 0x0);
// S_FALSE is not negative and so counts as success. Code that compares with S_OK and code that
// uses SUCCEEDED treat it differently.
CONSTANT(S_FALSE, 0x1);
// As an HRESULT this is -2147467263, which the cast brings back to 0x80004001. The cast also hides
// the type of the constant, which AllResultCodes checks further down.
CONSTANT(E_NOTIMPL, 0x80004001);
CONSTANT(E_NOINTERFACE, 0x80004002);
CONSTANT(E_POINTER, 0x80004003);
CONSTANT(E_FAIL, 0x80004005);
// Severity 1 in the top bit, facility 7 for Win32 errors, and the Win32 code in the low 16 bits:
// 14 here, and 87, or 0x57, for E_INVALIDARG.
CONSTANT(E_OUTOFMEMORY, 0x8007000e);
CONSTANT(E_INVALIDARG, 0x80070057);
CONSTANT(MB_OK, 0x0);
// Three names for one value. They can stand for each other, but two of them cannot be cases of the
// same switch.
CONSTANT(MB_ICONHAND, 0x10);
CONSTANT(MB_ICONERROR, 0x10);
CONSTANT(MB_ICONSTOP, 0x10);
CONSTANT(IDOK, 0x1);
CONSTANT(SW_SHOWNORMAL, 0x1);
CONSTANT(DEFAULT_CHARSET, 0x1);
// 260 characters, with the terminating null included in the count.
CONSTANT(MAX_PATH, 0x104);
CONSTANT(VK_BACK, 0x8);
CONSTANT(VK_TAB, 0x9);
CONSTANT(VK_RETURN, 0xd);
CONSTANT(VK_SHIFT, 0x10);
CONSTANT(VK_CONTROL, 0x11);
// VK_MENU is the Alt key, and VK_CAPITAL below is Caps Lock.
CONSTANT(VK_MENU, 0x12);
CONSTANT(VK_PAUSE, 0x13);
CONSTANT(VK_CAPITAL, 0x14);
CONSTANT(VK_ESCAPE, 0x1b);
CONSTANT(VK_SPACE, 0x20);
// VK_PRIOR and VK_NEXT are Page Up and Page Down.
CONSTANT(VK_PRIOR, 0x21);
CONSTANT(VK_NEXT, 0x22);
CONSTANT(VK_END, 0x23);
CONSTANT(VK_HOME, 0x24);
CONSTANT(VK_LEFT, 0x25);
CONSTANT(VK_UP, 0x26);
CONSTANT(VK_RIGHT, 0x27);
CONSTANT(VK_DOWN, 0x28);
CONSTANT(VK_SNAPSHOT, 0x2c);
CONSTANT(VK_INSERT, 0x2d);
CONSTANT(VK_DELETE, 0x2e);
CONSTANT(VK_APPS, 0x5d);
// The keypad digits run on from here, so digit n is VK_NUMPAD0 + n. 9 is 0x69, just before
// VK_MULTIPLY at 0x6a.
CONSTANT(VK_NUMPAD0, 0x60);
CONSTANT(VK_MULTIPLY, 0x6a);
CONSTANT(VK_ADD, 0x6b);
CONSTANT(VK_SUBTRACT, 0x6d);
CONSTANT(VK_DECIMAL, 0x6e);
CONSTANT(VK_DIVIDE, 0x6f);
// The function keys are consecutive: key n is VK_F1 + n - 1, which makes F12 0x7b.
CONSTANT(VK_F1, 0x70);
CONSTANT(VK_NUMLOCK, 0x90);
CONSTANT(VK_SCROLL, 0x91);
// Neutral language 0 with the default sublanguage 1 shifted left by ten bits, which gives 0x400.
CONSTANT(LOCALE_USER_DEFAULT, 0x400);
CONSTANT(LOCALE_SDECIMAL, 0xe);

// 220 in decimal. It is the argument of Direct3DCreate8, which returns null when the number does
// not suit the runtime.
CONSTANT(D3D_SDK_VERSION, 0xdc);
CONSTANT(D3DADAPTER_DEFAULT, 0x0);
// The low four bits choose the source of a texture argument and the bits above modify it.
// D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, and masking with 0xf gives back 2, the texture.
CONSTANT(D3DTA_SELECTMASK, 0xf);
CONSTANT(D3DTA_DIFFUSE, 0x0);
CONSTANT(D3DTA_CURRENT, 0x1);
CONSTANT(D3DTA_TEXTURE, 0x2);
CONSTANT(D3DTA_TFACTOR, 0x3);
CONSTANT(D3DTA_SPECULAR, 0x4);
CONSTANT(D3DTA_COMPLEMENT, 0x10);
CONSTANT(D3DTA_ALPHAREPLICATE, 0x20);
CONSTANT(D3DCOLORWRITEENABLE_RED, 0x1);
CONSTANT(D3DCOLORWRITEENABLE_GREEN, 0x2);
CONSTANT(D3DCOLORWRITEENABLE_BLUE, 0x4);
CONSTANT(D3DCOLORWRITEENABLE_ALPHA, 0x8);
CONSTANT(D3DDP_MAXTEXCOORD, 0x8);
CONSTANT(D3DCLEAR_TARGET, 0x1);
CONSTANT(D3DCLEAR_ZBUFFER, 0x2);
CONSTANT(D3DCLEAR_STENCIL, 0x4);
// These are bits to be combined, but of the software, hardware and mixed vertex processing bits
// CreateDevice wants exactly one.
CONSTANT(D3DCREATE_FPU_PRESERVE, 0x2);
CONSTANT(D3DCREATE_MULTITHREADED, 0x4);
CONSTANT(D3DCREATE_PUREDEVICE, 0x10);
CONSTANT(D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0x20);
CONSTANT(D3DCREATE_HARDWARE_VERTEXPROCESSING, 0x40);
CONSTANT(D3DCREATE_MIXED_VERTEXPROCESSING, 0x80);
CONSTANT(D3DFVF_RESERVED0, 0x1);
// The position is a number kept in three bits and not a set of flags. D3DFVF_XYZB1 is 6, which
// contains both D3DFVF_XYZ (2) and D3DFVF_XYZRHW (4), so a format has to be masked with 0xe and
// compared, not tested with a single bit.
CONSTANT(D3DFVF_POSITION_MASK, 0xe);
CONSTANT(D3DFVF_XYZ, 0x2);
CONSTANT(D3DFVF_XYZRHW, 0x4);
CONSTANT(D3DFVF_NORMAL, 0x10);
CONSTANT(D3DFVF_PSIZE, 0x20);
CONSTANT(D3DFVF_DIFFUSE, 0x40);
CONSTANT(D3DFVF_SPECULAR, 0x80);
// The number of texture coordinate sets is (Format & 0xf00) >> 8. D3DFVF_XYZRHW | D3DFVF_DIFFUSE |
// D3DFVF_TEX1 is 0x144: position kind 4, a diffuse colour and one set, which is a vertex of 16 + 4
// + 8 = 28 bytes.
CONSTANT(D3DFVF_TEXCOUNT_MASK, 0xf00);
CONSTANT(D3DFVF_TEXCOUNT_SHIFT, 0x8);
CONSTANT(D3DFVF_TEX0, 0x0);
CONSTANT(D3DFVF_TEX1, 0x100);
CONSTANT(D3DFVF_TEX2, 0x200);
CONSTANT(D3DFVF_XYZB1, 0x6);
CONSTANT(D3DFVF_XYZB2, 0x8);
CONSTANT(D3DFVF_XYZB3, 0xa);
CONSTANT(D3DFVF_XYZB4, 0xc);
CONSTANT(D3DFVF_XYZB5, 0xe);
CONSTANT(D3DLOCK_READONLY, 0x10);
CONSTANT(D3DLOCK_NO_DIRTY_UPDATE, 0x8000);
CONSTANT(D3DLOCK_NOSYSLOCK, 0x800);
// D3DLOCK_NOOVERWRITE promises to leave alone what earlier draws still read, and D3DLOCK_DISCARD
// gives up the old contents. Both are meant for resources created with D3DUSAGE_DYNAMIC.
CONSTANT(D3DLOCK_NOOVERWRITE, 0x1000);
CONSTANT(D3DLOCK_DISCARD, 0x2000);
CONSTANT(D3DUSAGE_RENDERTARGET, 0x1);
CONSTANT(D3DUSAGE_DEPTHSTENCIL, 0x2);
CONSTANT(D3DUSAGE_WRITEONLY, 0x8);
CONSTANT(D3DUSAGE_SOFTWAREPROCESSING, 0x10);
CONSTANT(D3DUSAGE_DONOTCLIP, 0x20);
CONSTANT(D3DUSAGE_POINTS, 0x40);
CONSTANT(D3DUSAGE_RTPATCHES, 0x80);
CONSTANT(D3DUSAGE_NPATCHES, 0x100);
CONSTANT(D3DUSAGE_DYNAMIC, 0x200);
CONSTANT(D3DPRESENT_INTERVAL_DEFAULT, 0x0);
// The top bit alone. It fits a DWORD but not a positive 32-bit int, so this one depends on the
// unsigned comparison.
CONSTANT(D3DPRESENT_INTERVAL_IMMEDIATE, 0x80000000);
CONSTANT(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, 0x1);
CONSTANT(D3D_OK, 0x0);
// Direct3D's own codes have severity 1 and facility 0x876. 0x88760818 is that prefix with code
// 0x818, or 2072.
CONSTANT(D3DERR_WRONGTEXTUREFORMAT, 0x88760818);
CONSTANT(D3DERR_UNSUPPORTEDCOLOROPERATION, 0x88760819);
CONSTANT(D3DERR_UNSUPPORTEDCOLORARG, 0x8876081a);
CONSTANT(D3DERR_UNSUPPORTEDALPHAOPERATION, 0x8876081b);
CONSTANT(D3DERR_UNSUPPORTEDALPHAARG, 0x8876081c);
CONSTANT(D3DERR_TOOMANYOPERATIONS, 0x8876081d);
CONSTANT(D3DERR_CONFLICTINGTEXTUREFILTER, 0x8876081e);
CONSTANT(D3DERR_UNSUPPORTEDFACTORVALUE, 0x8876081f);
// The codes are not consecutive: 0x820 is left out here and 0x823 to 0x825 a little below.
// Numbering them by counting would put the later ones wrong.
CONSTANT(D3DERR_CONFLICTINGRENDERSTATE, 0x88760821);
CONSTANT(D3DERR_UNSUPPORTEDTEXTUREFILTER, 0x88760822);
CONSTANT(D3DERR_CONFLICTINGTEXTUREPALETTE, 0x88760826);
CONSTANT(D3DERR_DRIVERINTERNALERROR, 0x88760827);
CONSTANT(D3DERR_NOTFOUND, 0x88760866);
CONSTANT(D3DERR_MOREDATA, 0x88760867);
// TestCooperativeLevel tells these two apart: with D3DERR_DEVICELOST the device cannot be reset
// yet, with D3DERR_DEVICENOTRESET the time for Reset has come.
CONSTANT(D3DERR_DEVICELOST, 0x88760868);
CONSTANT(D3DERR_DEVICENOTRESET, 0x88760869);
CONSTANT(D3DERR_NOTAVAILABLE, 0x8876086a);
CONSTANT(D3DERR_OUTOFVIDEOMEMORY, 0x8876017c);
CONSTANT(D3DERR_INVALIDDEVICE, 0x8876086b);
CONSTANT(D3DERR_INVALIDCALL, 0x8876086c);
CONSTANT(D3DFMT_UNKNOWN, 0x0);
CONSTANT(D3DFMT_R8G8B8, 0x14);
CONSTANT(D3DFMT_A8R8G8B8, 0x15);
CONSTANT(D3DFMT_X8R8G8B8, 0x16);
CONSTANT(D3DFMT_R5G6B5, 0x17);
CONSTANT(D3DFMT_X1R5G5B5, 0x18);
CONSTANT(D3DFMT_A1R5G5B5, 0x19);
CONSTANT(D3DFMT_A4R4G4B4, 0x1a);
CONSTANT(D3DFMT_VERTEXDATA, 0x64);
CONSTANT(D3DFMT_INDEX16, 0x65);
CONSTANT(D3DFMT_INDEX32, 0x66);
// Some enumerations end in 0xffffffff and others, such as D3DMULTISAMPLE_TYPE, in 0x7fffffff. The
// difference is part of the list. An enumerator stored as -1 passes as 0xffffffff because of the
// cast.
CONSTANT(D3DFMT_FORCE_DWORD, 0xffffffff);
CONSTANT(D3DDEVTYPE_HAL, 0x1);
CONSTANT(D3DDEVTYPE_REF, 0x2);
CONSTANT(D3DDEVTYPE_SW, 0x3);
CONSTANT(D3DDEVTYPE_FORCE_DWORD, 0xffffffff);
CONSTANT(D3DMULTISAMPLE_NONE, 0x0);
CONSTANT(D3DMULTISAMPLE_FORCE_DWORD, 0x7fffffff);
// The swap effects begin at 1, so a D3DPRESENT_PARAMETERS filled with zeros names none of them and
// the field has to be set.
CONSTANT(D3DSWAPEFFECT_DISCARD, 0x1);
CONSTANT(D3DSWAPEFFECT_FLIP, 0x2);
CONSTANT(D3DSWAPEFFECT_COPY, 0x3);
CONSTANT(D3DSWAPEFFECT_COPY_VSYNC, 0x4);
CONSTANT(D3DSWAPEFFECT_FORCE_DWORD, 0xffffffff);
// Resources in the default pool have to be released before a device is Reset; those in the managed
// pool survive it.
CONSTANT(D3DPOOL_DEFAULT, 0x0);
CONSTANT(D3DPOOL_MANAGED, 0x1);
CONSTANT(D3DPOOL_SYSTEMMEM, 0x2);
CONSTANT(D3DPOOL_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DRTYPE_SURFACE, 0x1);
CONSTANT(D3DRTYPE_VOLUME, 0x2);
CONSTANT(D3DRTYPE_TEXTURE, 0x3);
CONSTANT(D3DRTYPE_VOLUMETEXTURE, 0x4);
CONSTANT(D3DRTYPE_CUBETEXTURE, 0x5);
CONSTANT(D3DRTYPE_VERTEXBUFFER, 0x6);
CONSTANT(D3DRTYPE_INDEXBUFFER, 0x7);
CONSTANT(D3DRTYPE_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DBACKBUFFER_TYPE_MONO, 0x0);
CONSTANT(D3DBACKBUFFER_TYPE_FORCE_DWORD, 0x7fffffff);
// The kind of primitive decides how many vertices a count stands for. Two triangles take 6
// vertices as a list, but 4 as a strip or a fan.
CONSTANT(D3DPT_POINTLIST, 0x1);
CONSTANT(D3DPT_LINELIST, 0x2);
CONSTANT(D3DPT_LINESTRIP, 0x3);
CONSTANT(D3DPT_TRIANGLELIST, 0x4);
CONSTANT(D3DPT_TRIANGLESTRIP, 0x5);
CONSTANT(D3DPT_TRIANGLEFAN, 0x6);
CONSTANT(D3DPT_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DRS_ZENABLE, 0x7);
CONSTANT(D3DRS_FILLMODE, 0x8);
CONSTANT(D3DRS_SHADEMODE, 0x9);
CONSTANT(D3DRS_LINEPATTERN, 0xa);
// 0xb to 0xd are skipped, the first of several gaps in this enumeration. Each state therefore
// needs its number written out and cannot take the one after its neighbour.
CONSTANT(D3DRS_ZWRITEENABLE, 0xe);
CONSTANT(D3DRS_ALPHATESTENABLE, 0xf);
CONSTANT(D3DRS_LASTPIXEL, 0x10);
CONSTANT(D3DRS_SRCBLEND, 0x13);
CONSTANT(D3DRS_DESTBLEND, 0x14);
CONSTANT(D3DRS_CULLMODE, 0x16);
CONSTANT(D3DRS_ZFUNC, 0x17);
CONSTANT(D3DRS_ALPHAREF, 0x18);
CONSTANT(D3DRS_ALPHAFUNC, 0x19);
CONSTANT(D3DRS_DITHERENABLE, 0x1a);
CONSTANT(D3DRS_ALPHABLENDENABLE, 0x1b);
CONSTANT(D3DRS_FOGENABLE, 0x1c);
CONSTANT(D3DRS_SPECULARENABLE, 0x1d);
CONSTANT(D3DRS_ZVISIBLE, 0x1e);
CONSTANT(D3DRS_FOGCOLOR, 0x22);
CONSTANT(D3DRS_FOGTABLEMODE, 0x23);
CONSTANT(D3DRS_FOGSTART, 0x24);
CONSTANT(D3DRS_FOGEND, 0x25);
CONSTANT(D3DRS_FOGDENSITY, 0x26);
CONSTANT(D3DRS_EDGEANTIALIAS, 0x28);
CONSTANT(D3DRS_ZBIAS, 0x2f);
CONSTANT(D3DRS_RANGEFOGENABLE, 0x30);
CONSTANT(D3DRS_STENCILENABLE, 0x34);
CONSTANT(D3DRS_STENCILFAIL, 0x35);
CONSTANT(D3DRS_STENCILZFAIL, 0x36);
CONSTANT(D3DRS_STENCILPASS, 0x37);
CONSTANT(D3DRS_STENCILFUNC, 0x38);
CONSTANT(D3DRS_STENCILREF, 0x39);
CONSTANT(D3DRS_STENCILMASK, 0x3a);
CONSTANT(D3DRS_STENCILWRITEMASK, 0x3b);
CONSTANT(D3DRS_TEXTUREFACTOR, 0x3c);
// The eight wrap states are consecutive, so the one for coordinate set n is D3DRS_WRAP0 + n, up to
// 0x87 for n = 7.
CONSTANT(D3DRS_WRAP0, 0x80);
CONSTANT(D3DRS_WRAP1, 0x81);
CONSTANT(D3DRS_WRAP2, 0x82);
CONSTANT(D3DRS_WRAP3, 0x83);
CONSTANT(D3DRS_WRAP4, 0x84);
CONSTANT(D3DRS_WRAP5, 0x85);
CONSTANT(D3DRS_WRAP6, 0x86);
CONSTANT(D3DRS_WRAP7, 0x87);
CONSTANT(D3DRS_CLIPPING, 0x88);
CONSTANT(D3DRS_LIGHTING, 0x89);
CONSTANT(D3DRS_AMBIENT, 0x8b);
CONSTANT(D3DRS_FOGVERTEXMODE, 0x8c);
CONSTANT(D3DRS_COLORVERTEX, 0x8d);
CONSTANT(D3DRS_LOCALVIEWER, 0x8e);
CONSTANT(D3DRS_NORMALIZENORMALS, 0x8f);
CONSTANT(D3DRS_DIFFUSEMATERIALSOURCE, 0x91);
CONSTANT(D3DRS_SPECULARMATERIALSOURCE, 0x92);
CONSTANT(D3DRS_AMBIENTMATERIALSOURCE, 0x93);
CONSTANT(D3DRS_EMISSIVEMATERIALSOURCE, 0x94);
CONSTANT(D3DRS_VERTEXBLEND, 0x97);
CONSTANT(D3DRS_CLIPPLANEENABLE, 0x98);
CONSTANT(D3DRS_SOFTWAREVERTEXPROCESSING, 0x99);
CONSTANT(D3DRS_POINTSIZE, 0x9a);
CONSTANT(D3DRS_POINTSIZE_MIN, 0x9b);
CONSTANT(D3DRS_POINTSPRITEENABLE, 0x9c);
CONSTANT(D3DRS_POINTSCALEENABLE, 0x9d);
CONSTANT(D3DRS_POINTSCALE_A, 0x9e);
CONSTANT(D3DRS_POINTSCALE_B, 0x9f);
CONSTANT(D3DRS_POINTSCALE_C, 0xa0);
CONSTANT(D3DRS_MULTISAMPLEANTIALIAS, 0xa1);
CONSTANT(D3DRS_MULTISAMPLEMASK, 0xa2);
CONSTANT(D3DRS_PATCHEDGESTYLE, 0xa3);
CONSTANT(D3DRS_PATCHSEGMENTS, 0xa4);
CONSTANT(D3DRS_DEBUGMONITORTOKEN, 0xa5);
// The upper limit of the point size lies away from the lower one, which is 0x9b.
CONSTANT(D3DRS_POINTSIZE_MAX, 0xa6);
CONSTANT(D3DRS_INDEXEDVERTEXBLENDENABLE, 0xa7);
CONSTANT(D3DRS_COLORWRITEENABLE, 0xa8);
CONSTANT(D3DRS_TWEENFACTOR, 0xaa);
CONSTANT(D3DRS_BLENDOP, 0xab);
CONSTANT(D3DRS_POSITIONORDER, 0xac);
CONSTANT(D3DRS_NORMALORDER, 0xad);
CONSTANT(D3DRS_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DTSS_COLOROP, 0x1);
CONSTANT(D3DTSS_COLORARG1, 0x2);
CONSTANT(D3DTSS_COLORARG2, 0x3);
CONSTANT(D3DTSS_ALPHAOP, 0x4);
CONSTANT(D3DTSS_ALPHAARG1, 0x5);
CONSTANT(D3DTSS_ALPHAARG2, 0x6);
CONSTANT(D3DTSS_BUMPENVMAT00, 0x7);
CONSTANT(D3DTSS_BUMPENVMAT01, 0x8);
CONSTANT(D3DTSS_BUMPENVMAT10, 0x9);
CONSTANT(D3DTSS_BUMPENVMAT11, 0xa);
CONSTANT(D3DTSS_TEXCOORDINDEX, 0xb);
CONSTANT(D3DTSS_ADDRESSU, 0xd);
CONSTANT(D3DTSS_ADDRESSV, 0xe);
CONSTANT(D3DTSS_BORDERCOLOR, 0xf);
CONSTANT(D3DTSS_MAGFILTER, 0x10);
CONSTANT(D3DTSS_MINFILTER, 0x11);
CONSTANT(D3DTSS_MIPFILTER, 0x12);
CONSTANT(D3DTSS_MIPMAPLODBIAS, 0x13);
CONSTANT(D3DTSS_MAXMIPLEVEL, 0x14);
CONSTANT(D3DTSS_MAXANISOTROPY, 0x15);
CONSTANT(D3DTSS_BUMPENVLSCALE, 0x16);
CONSTANT(D3DTSS_BUMPENVLOFFSET, 0x17);
CONSTANT(D3DTSS_TEXTURETRANSFORMFLAGS, 0x18);
// ADDRESSW does not follow ADDRESSU (0xd) and ADDRESSV (0xe). Adding 2 to ADDRESSU would reach
// D3DTSS_BORDERCOLOR instead.
CONSTANT(D3DTSS_ADDRESSW, 0x19);
// The third argument of an operation is likewise apart from the first two: colour arguments 1 and
// 2 are 0x2 and 0x3, argument 0 is 0x1a.
CONSTANT(D3DTSS_COLORARG0, 0x1a);
CONSTANT(D3DTSS_ALPHAARG0, 0x1b);
CONSTANT(D3DTSS_RESULTARG, 0x1c);
CONSTANT(D3DTSS_FORCE_DWORD, 0x7fffffff);
// The operations start at 1, so turning a stage off takes this value and not zero. The first stage
// with a disabled colour operation ends the chain of stages.
CONSTANT(D3DTOP_DISABLE, 0x1);
CONSTANT(D3DTOP_SELECTARG1, 0x2);
CONSTANT(D3DTOP_SELECTARG2, 0x3);
CONSTANT(D3DTOP_MODULATE, 0x4);
CONSTANT(D3DTOP_MODULATE2X, 0x5);
CONSTANT(D3DTOP_MODULATE4X, 0x6);
CONSTANT(D3DTOP_ADD, 0x7);
CONSTANT(D3DTOP_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DTADDRESS_WRAP, 0x1);
CONSTANT(D3DTADDRESS_MIRROR, 0x2);
CONSTANT(D3DTADDRESS_CLAMP, 0x3);
CONSTANT(D3DTADDRESS_BORDER, 0x4);
CONSTANT(D3DTADDRESS_MIRRORONCE, 0x5);
CONSTANT(D3DTADDRESS_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DTEXF_NONE, 0x0);
CONSTANT(D3DTEXF_POINT, 0x1);
CONSTANT(D3DTEXF_LINEAR, 0x2);
CONSTANT(D3DTEXF_ANISOTROPIC, 0x3);
CONSTANT(D3DTEXF_FORCE_DWORD, 0x7fffffff);
// The names are not the numbers: D3DBLEND_ZERO is 1 and D3DBLEND_ONE is 2. A plain 0 or 1 in a
// blend state would not mean the factor it looks like.
CONSTANT(D3DBLEND_ZERO, 0x1);
CONSTANT(D3DBLEND_ONE, 0x2);
CONSTANT(D3DBLEND_SRCCOLOR, 0x3);
CONSTANT(D3DBLEND_INVSRCCOLOR, 0x4);
CONSTANT(D3DBLEND_SRCALPHA, 0x5);
CONSTANT(D3DBLEND_INVSRCALPHA, 0x6);
CONSTANT(D3DBLEND_DESTALPHA, 0x7);
CONSTANT(D3DBLEND_INVDESTALPHA, 0x8);
CONSTANT(D3DBLEND_DESTCOLOR, 0x9);
CONSTANT(D3DBLEND_INVDESTCOLOR, 0xa);
CONSTANT(D3DBLEND_SRCALPHASAT, 0xb);
CONSTANT(D3DBLEND_BOTHSRCALPHA, 0xc);
CONSTANT(D3DBLEND_BOTHINVSRCALPHA, 0xd);
CONSTANT(D3DBLEND_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DBLENDOP_ADD, 0x1);
CONSTANT(D3DBLENDOP_SUBTRACT, 0x2);
CONSTANT(D3DBLENDOP_REVSUBTRACT, 0x3);
CONSTANT(D3DBLENDOP_MIN, 0x4);
CONSTANT(D3DBLENDOP_MAX, 0x5);
CONSTANT(D3DBLENDOP_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DCULL_NONE, 0x1);
CONSTANT(D3DCULL_CW, 0x2);
CONSTANT(D3DCULL_CCW, 0x3);
CONSTANT(D3DCULL_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DFILL_POINT, 0x1);
CONSTANT(D3DFILL_WIREFRAME, 0x2);
CONSTANT(D3DFILL_SOLID, 0x3);
CONSTANT(D3DFILL_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DSHADE_FLAT, 0x1);
CONSTANT(D3DSHADE_GOURAUD, 0x2);
CONSTANT(D3DSHADE_PHONG, 0x3);
CONSTANT(D3DSHADE_FORCE_DWORD, 0x7fffffff);
// The first two agree with FALSE and TRUE, so D3DRS_ZENABLE can be given a BOOL.
CONSTANT(D3DZB_FALSE, 0x0);
CONSTANT(D3DZB_TRUE, 0x1);
CONSTANT(D3DZB_USEW, 0x2);
CONSTANT(D3DZB_FORCE_DWORD, 0x7fffffff);
// Less one, each value is a set of bits in which 1 is less, 2 is equal and 4 is greater.
// D3DCMP_LESSEQUAL is 4, and 4 - 1 = 3 = 1 + 2; D3DCMP_ALWAYS is 8, and 7 has all three.
CONSTANT(D3DCMP_NEVER, 0x1);
CONSTANT(D3DCMP_LESS, 0x2);
CONSTANT(D3DCMP_EQUAL, 0x3);
CONSTANT(D3DCMP_LESSEQUAL, 0x4);
CONSTANT(D3DCMP_GREATER, 0x5);
CONSTANT(D3DCMP_NOTEQUAL, 0x6);
CONSTANT(D3DCMP_GREATEREQUAL, 0x7);
CONSTANT(D3DCMP_ALWAYS, 0x8);
CONSTANT(D3DCMP_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DSTENCILOP_KEEP, 0x1);
CONSTANT(D3DSTENCILOP_ZERO, 0x2);
CONSTANT(D3DSTENCILOP_REPLACE, 0x3);
// The SAT forms stop at the end of the range and the plain ones wrap round. In an eight bit
// stencil 255 stays 255 with INCRSAT and becomes 0 with INCR.
CONSTANT(D3DSTENCILOP_INCRSAT, 0x4);
CONSTANT(D3DSTENCILOP_DECRSAT, 0x5);
CONSTANT(D3DSTENCILOP_INVERT, 0x6);
CONSTANT(D3DSTENCILOP_INCR, 0x7);
CONSTANT(D3DSTENCILOP_DECR, 0x8);
CONSTANT(D3DSTENCILOP_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DFOG_NONE, 0x0);
CONSTANT(D3DFOG_EXP, 0x1);
CONSTANT(D3DFOG_EXP2, 0x2);
CONSTANT(D3DFOG_LINEAR, 0x3);
CONSTANT(D3DFOG_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DMCS_MATERIAL, 0x0);
CONSTANT(D3DMCS_COLOR1, 0x1);
CONSTANT(D3DMCS_COLOR2, 0x2);
CONSTANT(D3DMCS_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DVBF_DISABLE, 0x0);
CONSTANT(D3DVBF_1WEIGHTS, 0x1);
CONSTANT(D3DVBF_2WEIGHTS, 0x2);
CONSTANT(D3DVBF_3WEIGHTS, 0x3);
// D3DVBF_0WEIGHTS is 256 and not 0, as 0 already means that blending is disabled. This enumeration
// has no FORCE_DWORD entry in the list, so the check of its size above matters all the more.
CONSTANT(D3DVBF_TWEENING, 0xff);
CONSTANT(D3DVBF_0WEIGHTS, 0x100);
CONSTANT(D3DPATCHEDGE_DISCRETE, 0x0);
CONSTANT(D3DPATCHEDGE_CONTINUOUS, 0x1);
CONSTANT(D3DPATCHEDGE_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DORDER_LINEAR, 0x1);
CONSTANT(D3DORDER_QUADRATIC, 0x2);
CONSTANT(D3DORDER_CUBIC, 0x3);
// The value is the degree of the curve, which is why 4 is missing before the quintic.
CONSTANT(D3DORDER_QUINTIC, 0x5);
CONSTANT(D3DORDER_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DTTFF_DISABLE, 0x0);
CONSTANT(D3DTTFF_COUNT1, 0x1);
CONSTANT(D3DTTFF_COUNT2, 0x2);
CONSTANT(D3DTTFF_COUNT3, 0x3);
CONSTANT(D3DTTFF_COUNT4, 0x4);
// A flag to be added to one of the counts: three coordinates with projection are 0x103.
CONSTANT(D3DTTFF_PROJECTED, 0x100);
CONSTANT(D3DTTFF_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DTS_VIEW, 0x2);
CONSTANT(D3DTS_PROJECTION, 0x3);
// The texture matrices are consecutive too: stage n is D3DTS_TEXTURE0 + n.
CONSTANT(D3DTS_TEXTURE0, 0x10);
CONSTANT(D3DTS_TEXTURE1, 0x11);
CONSTANT(D3DTS_TEXTURE2, 0x12);
CONSTANT(D3DTS_TEXTURE3, 0x13);
CONSTANT(D3DTS_TEXTURE4, 0x14);
CONSTANT(D3DTS_TEXTURE5, 0x15);
CONSTANT(D3DTS_TEXTURE6, 0x16);
CONSTANT(D3DTS_TEXTURE7, 0x17);
CONSTANT(D3DTS_FORCE_DWORD, 0x7fffffff);
CONSTANT(D3DSBT_ALL, 0x1);
CONSTANT(D3DSBT_PIXELSTATE, 0x2);
CONSTANT(D3DSBT_VERTEXSTATE, 0x3);
CONSTANT(D3DSBT_FORCE_DWORD, 0xffffffff);

#undef CONSTANT

// This looks at the type, which CONSTANT casts away. A bare 0x80004005 would have the right value
// but be unsigned. A constexpr variable would fail as well, since decltype of its name is const
// HRESULT, so the codes have to be expressions of the plain type, as a macro with a cast is.
template <class... Code>
constexpr bool AllResultCodes = (std::is_same_v<Code, HRESULT> && ...);
static_assert(AllResultCodes<decltype(S_OK), decltype(E_FAIL), decltype(E_OUTOFMEMORY), decltype(E_INVALIDARG),
                             decltype(D3D_OK), decltype(D3DERR_INVALIDCALL), decltype(D3DERR_DEVICELOST),
                             decltype(D3DERR_OUTOFVIDEOMEMORY), decltype(MAKE_HRESULT(1, 0x876, 2156))>);
// 1 << 31, 0x876 << 16 and 2156, which is 0x86c, together make 0x8876086c.
static_assert(MAKE_HRESULT(1, 0x876, 2156) == D3DERR_INVALIDCALL);
// Both macros look at the sign only. S_FALSE is 1 and therefore no failure, although it is not
// S_OK either.
static_assert(FAILED(E_FAIL) && !FAILED(S_FALSE) && SUCCEEDED(S_OK) && !SUCCEEDED(D3DERR_DEVICELOST));
// A COLORREF keeps red in its lowest byte: 1 + (2 << 8) + (3 << 16) is 0x00030201.
static_assert(RGB(1, 2, 3) == 0x00030201u && GetRValue(0x00030201u) == 1 && GetGValue(0x00030201u) == 2 &&
              GetBValue(0x00030201u) == 3);
// A D3DCOLOR has blue lowest and alpha on top, so the same 1, 2, 3 becomes 0xFF010203, with XRGB
// filling alpha with 255. Passing a COLORREF off as a D3DCOLOR would exchange red and blue.
static_assert(D3DCOLOR_ARGB(0, 0, 255, 255) == 0x0000FFFFu && D3DCOLOR_XRGB(1, 2, 3) == 0xFF010203u);

// ---------------------------------------------------------------------------------
// Functions: result, parameters and calling convention

static_assert(std::is_same_v<decltype(&GetTickCount), DWORD(WINAPI*)()>);
// Taking the address inside decltype calls and links nothing. On 32-bit Windows WINAPI is part of
// the type, so a missing one fails there. An added noexcept would fail too, because since C++17 it
// also belongs to the type.
static_assert(std::is_same_v<decltype(&GetSystemTime), void(WINAPI*)(LPSYSTEMTIME)>);
// The functions are named with their A, for in the system's header the plain names are macros that
// stand for the A or the W function depending on UNICODE.
static_assert(std::is_same_v<decltype(&GetLocaleInfoA), int(WINAPI*)(LCID, LCTYPE, LPSTR, int)>);
static_assert(std::is_same_v<decltype(&GetModuleFileNameA), DWORD(WINAPI*)(HMODULE, LPSTR, DWORD)>);
static_assert(std::is_same_v<decltype(&MessageBoxA), int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT)>);
static_assert(std::is_same_v<decltype(&EnableWindow), BOOL(WINAPI*)(HWND, BOOL)>);
static_assert(std::is_same_v<decltype(&IsWindowEnabled), BOOL(WINAPI*)(HWND)>);
static_assert(std::is_same_v<decltype(&LoadLibraryA), HMODULE(WINAPI*)(LPCSTR)>);
static_assert(std::is_same_v<decltype(&GetProcAddress), FARPROC(WINAPI*)(HMODULE, LPCSTR)>);
static_assert(std::is_same_v<decltype(&FreeLibrary), BOOL(WINAPI*)(HMODULE)>);
// The program itself defines WinMain. Only its declaration is needed here.
static_assert(std::is_same_v<decltype(&WinMain), int(WINAPI*)(HINSTANCE, HINSTANCE, LPSTR, int)>);
// The interface is the return value and there is no HRESULT, so null is the only sign of failure.
static_assert(std::is_same_v<decltype(&Direct3DCreate8), IDirect3D8*(WINAPI*)(UINT)>);

// The methods fishtank and its runtime call, with their full type.
template <class Interface, class Result, class... Parameters>
using Method = Result (STDMETHODCALLTYPE Interface::*)(Parameters...);

// The class in a pointer to member is the one that declares the method, so these checks pass only
// if the interface named declares it itself. Where it merely inherits the method, the type would
// name its base.
static_assert(std::is_same_v<decltype(&IUnknown::AddRef), Method<IUnknown, ULONG>>);
static_assert(std::is_same_v<decltype(&IUnknown::Release), Method<IUnknown, ULONG>>);
static_assert(std::is_same_v<decltype(&IDirect3D8::GetAdapterCount), Method<IDirect3D8, UINT>>);
static_assert(std::is_same_v<decltype(&IDirect3D8::GetAdapterDisplayMode),
                             Method<IDirect3D8, HRESULT, UINT, D3DDISPLAYMODE*>>);
// D3DPRESENT_PARAMETERS is passed without const because the runtime may write to it, for example
// the size of a back buffer given as zero.
static_assert(std::is_same_v<decltype(&IDirect3D8::CreateDevice),
                             Method<IDirect3D8, HRESULT, UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                    IDirect3DDevice8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::TestCooperativeLevel), Method<IDirect3DDevice8, HRESULT>>);
// By COM's rule an interface handed back through a double pointer carries a reference which the
// caller has to Release. The same goes for GetBackBuffer, GetTexture and GetStreamSource below.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetDirect3D),
                             Method<IDirect3DDevice8, HRESULT, IDirect3D8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::Present),
                             Method<IDirect3DDevice8, HRESULT, CONST RECT*, CONST RECT*, HWND, CONST RGNDATA*>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetBackBuffer),
                             Method<IDirect3DDevice8, HRESULT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8**>>);
// In Direct3D 9 this method and CreateVertexBuffer take one more parameter, a shared handle at the
// end. Here the new object comes last.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::CreateTexture),
                             Method<IDirect3DDevice8, HRESULT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                    IDirect3DTexture8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::CreateVertexBuffer),
                             Method<IDirect3DDevice8, HRESULT, UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::BeginScene), Method<IDirect3DDevice8, HRESULT>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::EndScene), Method<IDirect3DDevice8, HRESULT>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::Clear),
                             Method<IDirect3DDevice8, HRESULT, DWORD, CONST D3DRECT*, DWORD, D3DCOLOR, float, DWORD>>);
// Each state travels as a DWORD whatever it means. A float state such as D3DRS_FOGSTART takes the
// bits of the number and not its value: 1.0f is passed as 0x3F800000, not as 1.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::SetRenderState),
                             Method<IDirect3DDevice8, HRESULT, D3DRENDERSTATETYPE, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetRenderState),
                             Method<IDirect3DDevice8, HRESULT, D3DRENDERSTATETYPE, DWORD*>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetTexture),
                             Method<IDirect3DDevice8, HRESULT, DWORD, IDirect3DBaseTexture8**>>);
// The parameter is the base interface, so a call with an IDirect3DTexture8 relies on the
// inheritance checked at the end of this section.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::SetTexture),
                             Method<IDirect3DDevice8, HRESULT, DWORD, IDirect3DBaseTexture8*>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetTextureStageState),
                             Method<IDirect3DDevice8, HRESULT, DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::SetTextureStageState),
                             Method<IDirect3DDevice8, HRESULT, DWORD, D3DTEXTURESTAGESTATETYPE, DWORD>>);
// The two UINTs are the first vertex and the number of primitives, in that order. Their types are
// alike, so neither this check nor a compiler would notice them exchanged.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::DrawPrimitive),
                             Method<IDirect3DDevice8, HRESULT, D3DPRIMITIVETYPE, UINT, UINT>>);
// In Direct3D 8 the DWORD is either a vertex format made of D3DFVF_ bits or the handle of a
// shader.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::SetVertexShader), Method<IDirect3DDevice8, HRESULT, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetVertexShader), Method<IDirect3DDevice8, HRESULT, DWORD*>>);
// The stride comes straight after the buffer. Direct3D 9 puts an offset between the two.
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::SetStreamSource),
                             Method<IDirect3DDevice8, HRESULT, UINT, IDirect3DVertexBuffer8*, UINT>>);
static_assert(std::is_same_v<decltype(&IDirect3DDevice8::GetStreamSource),
                             Method<IDirect3DDevice8, HRESULT, UINT, IDirect3DVertexBuffer8**, UINT*>>);
static_assert(std::is_same_v<decltype(&IDirect3DResource8::GetDevice),
                             Method<IDirect3DResource8, HRESULT, IDirect3DDevice8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DResource8::GetType), Method<IDirect3DResource8, D3DRESOURCETYPE>>);
static_assert(std::is_same_v<decltype(&IDirect3DBaseTexture8::GetLevelCount), Method<IDirect3DBaseTexture8, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DTexture8::GetLevelDesc),
                             Method<IDirect3DTexture8, HRESULT, UINT, D3DSURFACE_DESC*>>);
static_assert(std::is_same_v<decltype(&IDirect3DTexture8::GetSurfaceLevel),
                             Method<IDirect3DTexture8, HRESULT, UINT, IDirect3DSurface8**>>);
static_assert(std::is_same_v<decltype(&IDirect3DTexture8::LockRect),
                             Method<IDirect3DTexture8, HRESULT, UINT, D3DLOCKED_RECT*, CONST RECT*, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DTexture8::UnlockRect), Method<IDirect3DTexture8, HRESULT, UINT>>);
// The data comes back as BYTE**, where Direct3D 9 has void**, so a caller with its own vertex type
// needs a cast.
static_assert(std::is_same_v<decltype(&IDirect3DVertexBuffer8::Lock),
                             Method<IDirect3DVertexBuffer8, HRESULT, UINT, UINT, BYTE**, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DVertexBuffer8::Unlock), Method<IDirect3DVertexBuffer8, HRESULT>>);
static_assert(std::is_same_v<decltype(&IDirect3DVertexBuffer8::GetDesc),
                             Method<IDirect3DVertexBuffer8, HRESULT, D3DVERTEXBUFFER_DESC*>>);
static_assert(std::is_same_v<decltype(&IDirect3DSurface8::GetDesc),
                             Method<IDirect3DSurface8, HRESULT, D3DSURFACE_DESC*>>);
static_assert(std::is_same_v<decltype(&IDirect3DSurface8::LockRect),
                             Method<IDirect3DSurface8, HRESULT, D3DLOCKED_RECT*, CONST RECT*, DWORD>>);
static_assert(std::is_same_v<decltype(&IDirect3DSurface8::UnlockRect), Method<IDirect3DSurface8, HRESULT>>);
// In Direct3D 8 a surface derives from IUnknown directly and is not a resource, so it has no
// priority or PreLoad methods. The vtable test below lists it accordingly.
static_assert(std::is_base_of_v<IUnknown, IDirect3D8> && std::is_base_of_v<IUnknown, IDirect3DDevice8> &&
              std::is_base_of_v<IDirect3DResource8, IDirect3DVertexBuffer8> &&
              std::is_base_of_v<IDirect3DBaseTexture8, IDirect3DTexture8> &&
              std::is_base_of_v<IDirect3DResource8, IDirect3DBaseTexture8> &&
              std::is_base_of_v<IUnknown, IDirect3DSurface8>);

// ---------------------------------------------------------------------------------
// Vtable slots, when the program runs

// The slot of a virtual method, read from a pointer to it, which the compilers lay out
// as the Itanium C++ ABI says: one plus the byte offset of its vtable entry, then the
// adjustment of this. WebAssembly follows the ABI's ARM variant, in which the offset
// stands alone and the adjustment's lowest bit marks the method virtual.
template <class Pointer>
std::size_t Slot(Pointer Member)
{
    // The two words of a pointer to a member function, in the order the ABI gives them.
    struct
    {
        std::uintptr_t Entry;
        // Not read, but it has to be here for the record to be as large as the pointer it is
        // copied from.
        std::ptrdiff_t Adjustment;
    } Bits;
    // Stops the build under an ABI whose pointers to members have another size, where the words
    // copied below would mean something else.
    static_assert(sizeof(Member) == sizeof(Bits));
    // A pointer to member cannot be cast to an integer, so its bytes are copied out.
    std::memcpy(&Bits, &Member, sizeof(Bits));
#if defined(__wasm__)
    // With four byte pointers slot 3 is stored as 12, and 12 / 4 = 3.
    return Bits.Entry / sizeof(void*);
#else
    // With eight byte pointers slot 3 is stored as 1 + 3 * 8 = 25, and (25 - 1) / 8 = 3. The
    // method has to be virtual: for another one the word is the address of its code and the result
    // has no meaning.
    return (Bits.Entry - 1) / sizeof(void*);
#endif
}

// A method by name and the slot it sits in.
struct Entry
{
    // A string literal made by AT, so it outlives the list. It is there to name the method in a
    // failure.
    const char* Name;
    // Counted from zero, with QueryInterface at 0.
    std::size_t Slot;
};
// Takes the address without a cast, so the method must not be overloaded. One inherited from a
// base works as well: with single inheritance the derived vtable begins with the base's, and the
// slot is the same in both.
#define AT(Interface, Name) Entry{#Name, Slot(&Interface::Name)}

// Methods listed in their interface's order, which must follow each other from the
// first slot after IUnknown's three.
void ExpectInOrder(std::initializer_list<Entry> Methods)
{
    // 0 to 2 belong to QueryInterface, AddRef and Release, which IUnknownComesFirst checks.
    std::size_t Expected = 3;
    // Expected moves on whether or not a method matched. A method too many or too few in the
    // header thus makes everything behind it fail as well, and the first name reported shows where
    // the order breaks.
    for (const Entry& Method : Methods)
        EXPECT_EQ(Method.Slot, Expected++) << Method.Name;
}

// The three slots that all the other lists build on, which is why ExpectInOrder may start at 3.
TEST(Headers, IUnknownComesFirst)
{
    using QueryInterfaceMethod = HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**);
    // The system's IUnknown also has a template of this name, so a plain address would be
    // ambiguous. The cast picks the virtual one, and AT could not be used here.
    EXPECT_EQ(Slot(static_cast<QueryInterfaceMethod>(&IUnknown::QueryInterface)), 0u);
    EXPECT_EQ(Slot(&IUnknown::AddRef), 1u);
    EXPECT_EQ(Slot(&IUnknown::Release), 2u);
}

// A call goes through the slot number alone. Two methods exchanged in the header would still
// compile and link, but a call would land in the wrong function of an object laid out the other
// way.
TEST(Headers, IDirect3D8HasEveryMethodInItsSlot)
{
    using I = IDirect3D8;
    // Thirteen methods in slots 3 to 15, CreateDevice being the last.
    ExpectInOrder({
        AT(I, RegisterSoftwareDevice), AT(I, GetAdapterCount), AT(I, GetAdapterIdentifier),
        AT(I, GetAdapterModeCount), AT(I, EnumAdapterModes), AT(I, GetAdapterDisplayMode), AT(I, CheckDeviceType),
        AT(I, CheckDeviceFormat), AT(I, CheckDeviceMultiSampleType), AT(I, CheckDepthStencilMatch),
        AT(I, GetDeviceCaps), AT(I, GetAdapterMonitor), AT(I, CreateDevice)});
}

// The longest list, from slot 3 to DeletePatch in slot 96. The signature checks above cover only
// some of these methods; here the others count too, since leaving one out would shift all that
// follow.
TEST(Headers, IDirect3DDevice8HasEveryMethodInItsSlot)
{
    using I = IDirect3DDevice8;
    ExpectInOrder({
        AT(I, TestCooperativeLevel), AT(I, GetAvailableTextureMem), AT(I, ResourceManagerDiscardBytes),
        AT(I, GetDirect3D), AT(I, GetDeviceCaps), AT(I, GetDisplayMode), AT(I, GetCreationParameters),
        AT(I, SetCursorProperties), AT(I, SetCursorPosition), AT(I, ShowCursor), AT(I, CreateAdditionalSwapChain),
        AT(I, Reset), AT(I, Present), AT(I, GetBackBuffer), AT(I, GetRasterStatus), AT(I, SetGammaRamp),
        AT(I, GetGammaRamp), AT(I, CreateTexture), AT(I, CreateVolumeTexture), AT(I, CreateCubeTexture),
        AT(I, CreateVertexBuffer), AT(I, CreateIndexBuffer), AT(I, CreateRenderTarget),
        AT(I, CreateDepthStencilSurface), AT(I, CreateImageSurface), AT(I, CopyRects), AT(I, UpdateTexture),
        AT(I, GetFrontBuffer), AT(I, SetRenderTarget), AT(I, GetRenderTarget), AT(I, GetDepthStencilSurface),
        AT(I, BeginScene), AT(I, EndScene), AT(I, Clear), AT(I, SetTransform), AT(I, GetTransform),
        AT(I, MultiplyTransform), AT(I, SetViewport), AT(I, GetViewport), AT(I, SetMaterial), AT(I, GetMaterial),
        AT(I, SetLight), AT(I, GetLight), AT(I, LightEnable), AT(I, GetLightEnable), AT(I, SetClipPlane),
        AT(I, GetClipPlane), AT(I, SetRenderState), AT(I, GetRenderState), AT(I, BeginStateBlock),
        AT(I, EndStateBlock), AT(I, ApplyStateBlock), AT(I, CaptureStateBlock), AT(I, DeleteStateBlock),
        AT(I, CreateStateBlock), AT(I, SetClipStatus), AT(I, GetClipStatus), AT(I, GetTexture), AT(I, SetTexture),
        AT(I, GetTextureStageState), AT(I, SetTextureStageState), AT(I, ValidateDevice), AT(I, GetInfo),
        AT(I, SetPaletteEntries), AT(I, GetPaletteEntries), AT(I, SetCurrentTexturePalette),
        AT(I, GetCurrentTexturePalette), AT(I, DrawPrimitive), AT(I, DrawIndexedPrimitive), AT(I, DrawPrimitiveUP),
        AT(I, DrawIndexedPrimitiveUP), AT(I, ProcessVertices), AT(I, CreateVertexShader), AT(I, SetVertexShader),
        AT(I, GetVertexShader), AT(I, DeleteVertexShader), AT(I, SetVertexShaderConstant),
        AT(I, GetVertexShaderConstant), AT(I, GetVertexShaderDeclaration), AT(I, GetVertexShaderFunction),
        AT(I, SetStreamSource), AT(I, GetStreamSource), AT(I, SetIndices), AT(I, GetIndices),
        AT(I, CreatePixelShader), AT(I, SetPixelShader), AT(I, GetPixelShader), AT(I, DeletePixelShader),
        AT(I, SetPixelShaderConstant), AT(I, GetPixelShaderConstant), AT(I, GetPixelShaderFunction),
        AT(I, DrawRectPatch), AT(I, DrawTriPatch), AT(I, DeletePatch)});
}

TEST(Headers, TheResourceInterfacesHaveEveryMethodInItsSlot)
{
    using T = IDirect3DTexture8;
    // The eight methods from GetDevice to GetType come from IDirect3DResource8 and fill slots 3 to
    // 10. The next three are IDirect3DBaseTexture8's, so the texture's own start at 14 with
    // GetLevelDesc.
    ExpectInOrder({
        AT(T, GetDevice), AT(T, SetPrivateData), AT(T, GetPrivateData), AT(T, FreePrivateData), AT(T, SetPriority),
        AT(T, GetPriority), AT(T, PreLoad), AT(T, GetType), AT(T, SetLOD), AT(T, GetLOD), AT(T, GetLevelCount),
        AT(T, GetLevelDesc), AT(T, GetSurfaceLevel), AT(T, LockRect), AT(T, UnlockRect), AT(T, AddDirtyRect)});
    using V = IDirect3DVertexBuffer8;
    // The same eight resource methods, then Lock at once in slot 11, as there is no base texture
    // in between.
    ExpectInOrder({
        AT(V, GetDevice), AT(V, SetPrivateData), AT(V, GetPrivateData), AT(V, FreePrivateData), AT(V, SetPriority),
        AT(V, GetPriority), AT(V, PreLoad), AT(V, GetType), AT(V, Lock), AT(V, Unlock), AT(V, GetDesc)});
    using S = IDirect3DSurface8;
    // Only the private data methods are shared with the resources. GetContainer follows in slot 7,
    // where a resource has SetPriority, and GetDesc is in slot 8 where a vertex buffer has it in
    // 13.
    ExpectInOrder({
        AT(S, GetDevice), AT(S, SetPrivateData), AT(S, GetPrivateData), AT(S, FreePrivateData), AT(S, GetContainer),
        AT(S, GetDesc), AT(S, LockRect), AT(S, UnlockRect)});
}

// ---------------------------------------------------------------------------------
// Interface ids

struct IdCase
{
    const char* Name;
    // A reference to the constant itself, not a copy. Binding it needs the object when the program
    // is linked, so the test also shows that each id is defined and not only declared.
    const GUID& Declared;
    GUID Expected;
};

// QueryInterface finds an interface by comparing all 16 bytes, so an id with one wrong digit would
// compile and then be answered with E_NOINTERFACE.
TEST(Headers, InterfaceIdsAreDirect3DsOwn)
{
    // The first three parts are integers and the last eight are single bytes, as in GUID. Both
    // sides store the integers in the machine's own byte order, so that order does not affect the
    // comparison.
    const IdCase Cases[] = {
        {"IUnknown", IID_IUnknown, {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}},
        {"IDirect3D8", IID_IDirect3D8, {0x1DD9E8DA, 0x1C77, 0x4D40, {0xB0, 0xCF, 0x98, 0xFE, 0xFD, 0xFF, 0x95, 0x12}}},
        {"IDirect3DDevice8", IID_IDirect3DDevice8,
         {0x7385E5DF, 0x8FE8, 0x41D5, {0x86, 0xB6, 0xD7, 0xB4, 0x85, 0x47, 0xB6, 0xCF}}},
        {"IDirect3DResource8", IID_IDirect3DResource8,
         {0x1B36BB7B, 0x09B7, 0x410A, {0xB4, 0x45, 0x7D, 0x14, 0x30, 0xD7, 0xB3, 0x3F}}},
        {"IDirect3DBaseTexture8", IID_IDirect3DBaseTexture8,
         {0xB4211CFA, 0x51B9, 0x4A9F, {0xAB, 0x78, 0xDB, 0x99, 0xB2, 0xBB, 0x67, 0x8E}}},
        {"IDirect3DTexture8", IID_IDirect3DTexture8,
         {0xE4CDD575, 0x2866, 0x4F01, {0xB1, 0x2E, 0x7E, 0xEC, 0xE1, 0xEC, 0x93, 0x58}}},
        {"IDirect3DVertexBuffer8", IID_IDirect3DVertexBuffer8,
         {0x8AEEEAC7, 0x05F9, 0x44D4, {0xB5, 0x91, 0x00, 0x0B, 0x0D, 0xF1, 0xCB, 0x95}}},
        {"IDirect3DSurface8", IID_IDirect3DSurface8,
         {0xB96EEBCA, 0xB326, 0x4EA5, {0x88, 0x2F, 0x2F, 0xF5, 0xBA, 0xE0, 0x21, 0xDD}}},
    };
    // The bytes are compared whole, which the check that GUID has no padding allows. A wrong id is
    // reported by name and the remaining ones are still compared.
    for (const IdCase& Case : Cases)
        EXPECT_EQ(std::memcmp(&Case.Declared, &Case.Expected, sizeof(GUID)), 0) << Case.Name;
}

} // namespace
