// Where the X11 message box appears, in a real window on a private X server: centred,
// frame and all, on its owner where the owner is shown, and on the screen it is given
// otherwise; with a window manager framing the windows and without one.
// gtest first: Xlib defines macros (None) that gtest's own names would take.
#include <gtest/gtest.h>

#include <XWindows.h>
#include <Xvfb.h>

#include "X11MessageBox.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

struct Placement
{
    const char* Name;
    bool Owned;     // modal to a shown window of this process's
    bool Managed;   // with a window manager framing the windows
};

const Placement Placements[] = {
    {"OnTheScreen", false, false},
    {"OnTheScreenFramed", false, true},
    {"OnItsOwner", true, false},
    {"OnItsOwnerFramed", true, true},
};

class X11MessageBoxTest : public ::testing::TestWithParam<Placement>
{
};

std::string Describe(const testsupport::Rect& Area)
{
    return std::to_string(Area.Width) + "x" + std::to_string(Area.Height) + " at " + std::to_string(Area.X) + "," +
           std::to_string(Area.Y);
}

bool CentredOn(const testsupport::Rect& Inner, const testsupport::Rect& Outer)
{
    return std::abs((Inner.X + Inner.Width / 2) - (Outer.X + Outer.Width / 2)) <= 1 &&
           std::abs((Inner.Y + Inner.Height / 2) - (Outer.Y + Outer.Height / 2)) <= 1;
}

// A window of the program's size, shown away from the screen's centre, on a connection
// of its own, as the application's main window is.
class OwnerWindow
{
public:
    explicit OwnerWindow(const std::string& Name) : FConnection(XOpenDisplay(Name.c_str()))
    {
        if (FConnection == nullptr)
            return;
        FWindow = XCreateSimpleWindow(FConnection, DefaultRootWindow(FConnection), 60, 40, 308, 327, 0, 0,
                                      0x00FFFF);
        XStoreName(FConnection, FWindow, "owner");
        XMapWindow(FConnection, FWindow);
        XFlush(FConnection);
    }
    ~OwnerWindow()
    {
        if (FConnection != nullptr)
            XCloseDisplay(FConnection);
    }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    bool Ok() const { return FConnection != nullptr; }
    Window Handle() const { return FWindow; }

private:
    Display* FConnection;
    Window FWindow = 0;
};

TEST_P(X11MessageBoxTest, IsCentred)
{
    const Placement& Case = GetParam();
    testsupport::XvfbServer Server;
    ASSERT_TRUE(Server.Ok());
    if (Case.Managed) {
        ASSERT_TRUE(Server.StartWindowManager());
    }
    ASSERT_TRUE(Server.ServeThisProcess());
    testsupport::XDisplay X(Server.Display());
    ASSERT_TRUE(X.Ok());

    std::optional<OwnerWindow> Owner;
    desktop::X11BoxRequest Request;
    Request.Caption = Case.Name;
    Request.Text = "Where am I?";
    const testsupport::Rect Screen = X.RootRect();
    Request.ScreenX = Screen.X;
    Request.ScreenY = Screen.Y;
    Request.ScreenWidth = Screen.Width;
    Request.ScreenHeight = Screen.Height;
    if (Case.Owned) {
        Owner.emplace(Server.Display());
        ASSERT_TRUE(Owner->Ok());
        ASSERT_TRUE(X.WaitForWindowNamed("owner", 60s));
        Request.Owner = Owner->Handle();
    }

    std::future<desktop::BoxOutcome> Outcome = std::async(std::launch::async, desktop::ShowX11MessageBox, Request);
    const std::optional<unsigned long> Box = X.WaitForWindowNamed(Case.Name, 60s);
    ASSERT_TRUE(Box) << "no box appeared";

    // A window manager may move the box, or the owner, once it has framed it: the box
    // is where it belongs once both have settled.
    testsupport::Rect Seen, Wanted;
    const bool Centred = testsupport::WaitUntil(
        [&] {
            Seen = X.OuterRect(*Box);
            Wanted = Case.Owned ? X.OuterRect(Owner->Handle()) : Screen;
            return CentredOn(Seen, Wanted);
        },
        20s);
    EXPECT_TRUE(Centred) << "the box (" << Describe(Seen) << ", outer) is not centred on " << Describe(Wanted);

    // A box only just mapped may not take the key yet; a user would press again, and so
    // does the test, after a wait that a key taken does not come near.
    const auto Answered = [&](std::chrono::seconds Wait) {
        return Outcome.wait_for(Wait) == std::future_status::ready;
    };
    for (int Attempt = 0; Attempt < 4 && !Answered(0s); ++Attempt) {
        testsupport::PressKey(Server.Display(), *Box, "Return");
        Answered(5s);
    }
    ASSERT_TRUE(Answered(60s)) << "the box was not answered";
    EXPECT_EQ(Outcome.get(), desktop::BoxOutcome::Answered);
}

INSTANTIATE_TEST_SUITE_P(Placements, X11MessageBoxTest, ::testing::ValuesIn(Placements),
                         [](const ::testing::TestParamInfo<Placement>& Info) { return Info.param.Name; });

} // namespace
