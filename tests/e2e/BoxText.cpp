// What a message box of another program says, for the end-to-end tests under Wine,
// which see a box's caption from outside but not its text or its owner:
//
//   box_text.exe CAPTION
//
// prints, for the one shown box captioned CAPTION, "text: " and its text, then
// "owner: " and the caption of the window that owns it ("owner: none" for a box that
// has none). It is asked once the box is on the X server, which Windows' side of Wine
// may not yet see as shown; so it waits until it does, as long as its caller lets it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string TextOf(HWND Window)
{
    char Text[1024] = "";
    GetWindowTextA(Window, Text, sizeof Text);
    return Text;
}

std::string ClassOf(HWND Window)
{
    char Name[64] = "";
    GetClassNameA(Window, Name, sizeof Name);
    return Name;
}

struct Search
{
    std::string Caption;
    HWND Found = nullptr;
};

// A message box is a dialog of the system's dialog class.
BOOL CALLBACK FindBox(HWND Window, LPARAM Data)
{
    auto& Wanted = *reinterpret_cast<Search*>(Data);
    if (IsWindowVisible(Window) && ClassOf(Window) == "#32770" && TextOf(Window) == Wanted.Caption) {
        Wanted.Found = Window;
        return FALSE;
    }
    return TRUE;
}

// The box's text is the one static control with text; the icon, if any, has none.
BOOL CALLBACK FindText(HWND Child, LPARAM Data)
{
    auto& Text = *reinterpret_cast<std::string*>(Data);
    if (ClassOf(Child) == "Static" && !TextOf(Child).empty())
        Text = TextOf(Child);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: box_text.exe CAPTION\n");
        return 2;
    }
    Search Wanted{argv[1]};
    for (;;) {
        EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&Wanted));
        if (Wanted.Found)
            break;
        Sleep(20);
    }
    std::string Text;
    EnumChildWindows(Wanted.Found, &FindText, reinterpret_cast<LPARAM>(&Text));
    const HWND Owner = GetWindow(Wanted.Found, GW_OWNER);
    std::printf("text: %s\nowner: %s\n", Text.c_str(), Owner ? TextOf(Owner).c_str() : "none");
    return 0;
}
