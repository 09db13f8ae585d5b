// A windowing backend that plays a script: events waiting now, events that arrive
// while the loop waits, and a trace of every call the toolkit makes, so a test can
// read the loop's decisions one by one.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Backend.h"

class ScriptedBackend : public toolkit::Backend
{
public:
    using Kind = toolkit::Event::Kind;

    static toolkit::Event Make(Kind Type, HWND Window = HWND(1u), WORD Key = 0)
    {
        toolkit::Event Event;
        Event.Type = Type;
        Event.Window = Window;
        Event.Key = Key;
        return Event;
    }

    std::vector<std::string> Trace;
    std::deque<toolkit::Event> Waiting;   // what PollEvent finds
    std::deque<toolkit::Event> Arriving;  // what WaitEvent finds once Waiting is empty
    bool OpenWorks = true;
    toolkit::Rectangle DesktopArea{0, 0, 1024, 768};
    toolkit::FrameExtents Extents;

    bool Open(String& Error) override
    {
        if (!OpenWorks)
            Error = "no display here";
        return OpenWorks;
    }

    HWND NewWindow(int Width, int Height, const String& Caption) override
    {
        Note("create " + Size(Width, Height) + " " + Caption);
        return HWND(1u);
    }
    void DeleteWindow(HWND) override { Note("destroy"); }
    void SetCaption(HWND, const String& Caption) override { Note("caption " + Caption); }
    void Show(HWND) override { Note("show"); }
    void Hide(HWND) override { Note("hide"); }
    void MoveClient(HWND, int X, int Y) override { Note("move " + std::to_string(X) + "," + std::to_string(Y)); }
    void ResizeClient(HWND, int Width, int Height) override { Note("resize " + Size(Width, Height)); }
    toolkit::FrameExtents Frame(HWND) override { return Extents; }
    toolkit::Rectangle Desktop() override { return DesktopArea; }
    void Fill(HWND, COLORREF Color) override
    {
        char Text[16];
        std::snprintf(Text, sizeof Text, "fill %06X", static_cast<unsigned>(Color));
        Note(Text);
    }

    bool PollEvent(toolkit::Event& Next) override
    {
        if (Waiting.empty()) {
            Note("poll");
            return false;
        }
        Next = Waiting.front();
        Waiting.pop_front();
        Note("poll " + Name(Next.Type));
        return true;
    }

    // When the script has run out, the session ends, so no test can hang here.
    bool WaitEvent(toolkit::Event& Next) override
    {
        Next = Arriving.empty() ? Make(Kind::Quit) : Arriving.front();
        if (!Arriving.empty())
            Arriving.pop_front();
        Note("wait " + Name(Next.Type));
        return true;
    }

    void Note(const std::string& Line) { Trace.push_back(Line); }

private:
    static std::string Size(int Width, int Height) { return std::to_string(Width) + "x" + std::to_string(Height); }

    static std::string Name(Kind Type)
    {
        switch (Type) {
        case Kind::Other: return "other";
        case Kind::Quit: return "quit";
        case Kind::Close: return "close";
        case Kind::Exposed: return "exposed";
        case Kind::Minimized: return "minimized";
        case Kind::Restored: return "restored";
        case Kind::Shown: return "shown";
        case Kind::FocusGained: return "focus";
        case Kind::KeyDown: return "key";
        }
        return "?";
    }
};
