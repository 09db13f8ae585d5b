// The part of the Windows API that fishtank and its platform use, for Linux and for a
// web page (platform/winapi_web). On Windows the real header is used instead; nothing
// here may differ from it in name, value, parameter list, record layout or meaning, but
// for the window handle (see HWND). tests/headers checks this header and the real one
// against the same list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The platforms this header serves have one calling convention, where 32-bit Windows
// has several.
#define WINAPI
#define STDMETHODCALLTYPE
#define CONST const

typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::uint32_t DWORD;
typedef std::uint16_t WORD;
typedef std::uint8_t BYTE;
typedef unsigned int UINT;
typedef int INT;
typedef int BOOL;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef std::intptr_t INT_PTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window handle: the one deliberate difference from the real header, where it is a
// pointer. Windows keeps only 32 significant bits in a window handle, even in 64-bit
// processes; this platform keeps exactly those and no more, so records that hold one
// (a Direct3D 8 present parameter block, for one) have the layout they have on 32-bit
// Windows, and a handle cannot be mistaken for a pointer. The value is the window's id
// in the platform's windowing layer (SDL's window id; on a web page, the window's
// number in the page's list of windows); 0 is no window.
struct HWND
{
    std::uint32_t Value;

    HWND() = default;
    constexpr HWND(std::nullptr_t) : Value(0) {}
    constexpr explicit HWND(std::uint32_t value) : Value(value) {}
    constexpr explicit operator bool() const { return Value != 0; }
    friend constexpr bool operator==(HWND, HWND) = default;
};

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HMONITOR__;
typedef HMONITOR__* HMONITOR;
typedef INT_PTR(WINAPI* FARPROC)();

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT
{
    LONG x;
    LONG y;
};

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

struct RGNDATA
{
    RGNDATAHEADER rdh;
    char Buffer[1];
};

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObj) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0x00000000L)
#define S_FALSE ((HRESULT)0x00000001L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)

#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define IDOK 1

#define SW_SHOWNORMAL 1

#define DEFAULT_CHARSET 1

#define MAX_PATH 260

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

inline void ZeroMemory(void* Destination, std::size_t Length)
{
    std::memset(Destination, 0, Length);
}

// Milliseconds since the system started, as 32 bits: it wraps to 0 after 2^32 ms.
DWORD WINAPI GetTickCount();

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// The date and time of day in UTC.
void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);

typedef DWORD LCID;
typedef DWORD LCTYPE;
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SDECIMAL ((LCTYPE)0x0000000E)

// The user's regional settings are the locale of the environment: the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty ("C" when none is). Only
// LOCALE_SDECIMAL of LOCALE_USER_DEFAULT is known: the decimal separator, "." where
// the locale is not installed. Returns the characters written with the terminating
// null (or needed, when cchData is 0), 0 when the buffer is too small or the request
// unknown.
int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

// With hModule 0, the path of the running executable. Returns the characters copied
// without the terminating null; a path that does not fit is cut to nSize - 1
// characters and terminated, and nSize is returned. 0 on failure.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// A modal box owned by hWnd (or by nothing when hWnd is 0): the owner is disabled
// while it is open. Where no box can be shown, the caption and text go to standard
// error instead, so that no report is lost.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// A disabled window takes no input: keys, the mouse and requests to close it that
// come meanwhile are dropped. EnableWindow returns nonzero when the window was
// disabled before; IsWindowEnabled is FALSE for no window.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI IsWindowEnabled(HWND hWnd);

// "Name.dll" stands for the platform's shared object "Name.so". The library is looked
// for in the executable's own folder and then on the system's library path; never in
// the current directory.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// The program's entry, as on Windows; the platform's own main() calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
