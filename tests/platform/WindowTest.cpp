// The toolkit on SDL with a real window on a private X server: where the window
// appears, how big, with what caption and colour, and what the desktop's minimise,
// restore and keyboard do to it.

#include <AppEvnts.hpp>
#include <Forms.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <Xvfb.h>
#include <XWindows.h>

#include "ProgramLikeForm.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

bool operator==(const testsupport::Rect& A, const testsupport::Rect& B)
{
    return A.X == B.X && A.Y == B.Y && A.Width == B.Width && A.Height == B.Height;
}

std::ostream& operator<<(std::ostream& Out, const testsupport::Rect& R)
{
    return Out << R.Width << "x" << R.Height << " at " << R.X << "," << R.Y;
}

} // namespace testsupport

namespace {

using Clock = std::chrono::steady_clock;
const std::string WindowCaption = "platform window test";

class TWindowForm : public TProgramLikeForm
{
public:
    explicit TWindowForm(TComponent* AOwner) : TProgramLikeForm(AOwner, WindowCaption) {}
};

TWindowForm* WindowForm = nullptr;

class RealWindow : public ::testing::Test
{
protected:
    // A 1024 x 768 desktop, with or without a window manager, and the application on it.
    void Open(bool WithWindowManager)
    {
        ASSERT_TRUE(Server.Ok()) << "Xvfb did not start";
        if (WithWindowManager) {
            ASSERT_TRUE(Server.StartWindowManager()) << "openbox did not start";
        }
        Display = std::make_unique<testsupport::XDisplay>(Server.Display());
        ASSERT_TRUE(Display->Ok());
        ASSERT_TRUE(Server.ServeThisProcess());
        TObject::Free(Application);
        Application = new TApplication(nullptr);
        Application->Initialize();
        Application->CreateForm(WindowForm);
    }

    // The client size of the form's window as the program sees it when it asks for
    // the handle, before anything is shown: what a back buffer would be made with.
    testsupport::Rect ClientSizeAtHandle()
    {
        const HWND Handle = WindowForm->Handle();
        SDL_Window* Window = SDL_GetWindowFromID(Handle.Value);
        if (!Window) {
            ADD_FAILURE() << "no window: " << SDL_GetError();
            return {};
        }
        EXPECT_NE(SDL_GetWindowFlags(Window) & SDL_WINDOW_HIDDEN, 0u);
        testsupport::Rect Size;
        SDL_GetWindowSize(Window, &Size.Width, &Size.Height);
        return Size;
    }

    void TearDown() override
    {
        TObject::Free(Application);
        Application = nullptr;
        WindowForm = nullptr;
    }

    // Runs the message loop with Step in its idle event until Step says it is done or
    // the desktop has not done its part in good time.
    void RunUntil(const std::function<bool()>& Step)
    {
        const auto Deadline = Clock::now() + std::chrono::seconds(20);
        WindowForm->Events->OnIdle = [&](TObject*, bool& Done) {
            Done = false;
            if (Step()) {
                WindowForm->Close();
            } else if (Clock::now() > Deadline) {
                ADD_FAILURE() << "the desktop did not answer in time";
                WindowForm->Close();
            }
        };
        Application->Run();
    }

    std::optional<unsigned long> FindWindow()
    {
        const auto Found = Display->FindWindows([](const std::string& Name) { return Name == WindowCaption; });
        return Found.size() == 1 ? std::optional(Found.front()) : std::nullopt;
    }

    void Send(const std::vector<std::string>& Command)
    {
        const testsupport::CommandResult Result = testsupport::RunCommand(Command, Server.Display());
        EXPECT_EQ(Result.ExitCode, 0) << Command[0] << " " << Command[1];
    }

    testsupport::XvfbServer Server{"1024x768x24"};
    std::unique_ptr<testsupport::XDisplay> Display;
};

const testsupport::Rect Centred{358, 220, 308, 327};

// With no window manager nothing draws a frame, so the client area is the whole
// 308 x 327, centred, and painted in the button face.
TEST_F(RealWindow, OnABareDesktopTheClientAreaIsTheWholeWindowCentred)
{
    Open(false);
    const testsupport::Rect Early = ClientSizeAtHandle();
    testsupport::Rect Client;
    std::uint32_t Middle = 0;
    RunUntil([&] {
        const auto Window = FindWindow();
        if (!Window)
            return false;
        Client = Display->ClientRect(*Window);
        const testsupport::Image Shot = Display->Capture(Client);
        Middle = Shot.Pixels.empty() ? 0 : Shot.At(Client.Width / 2, Client.Height / 2);
        return Client == Centred;
    });
    EXPECT_EQ(Client, Centred);
    EXPECT_EQ(Early.Width, 308);
    EXPECT_EQ(Early.Height, 327);
    EXPECT_EQ(WindowForm->Activations, 1);
    const COLORREF Face = ColorToRGB(clBtnFace);
    EXPECT_EQ(Middle, (std::uint32_t(GetRValue(Face)) << 16) | (GetGValue(Face) << 8) | GetBValue(Face));
}

// openbox draws a frame: the outer rectangle is 308 x 327 and centred, and the
// desktop's minimise, restore and Escape reach the application once each. The client
// area already has its final size when the program first asks for the handle, while
// the window is still hidden, so nothing sized after it then is stretched later.
TEST_F(RealWindow, UnderAWindowManagerTheOuterRectangleIsCentredAndMinimiseRestoreAndKeysArrive)
{
    Open(true);
    const testsupport::Rect Early = ClientSizeAtHandle();
    enum class Stage { Placing, Minimising, Restoring, Typing } Now = Stage::Placing;
    unsigned long Window = 0;
    testsupport::Rect Outer, Client;
    RunUntil([&] {
        switch (Now) {
        case Stage::Placing: {
            const auto Found = FindWindow();
            if (!Found)
                return false;
            Window = *Found;
            Outer = Display->OuterRect(Window);
            Client = Display->ClientRect(Window);
            if (!(Outer == Centred))
                return false;
            Send({"xdotool", "windowminimize", std::to_string(Window)});
            Now = Stage::Minimising;
            return false;
        }
        case Stage::Minimising:
            if (WindowForm->Raised.empty())
                return false;
            Send({"xdotool", "windowactivate", std::to_string(Window)});
            Now = Stage::Restoring;
            return false;
        case Stage::Restoring:
            if (WindowForm->Raised.size() < 2)
                return false;
            Send({"xdotool", "key", "Escape"});
            Now = Stage::Typing;
            return false;
        case Stage::Typing:
            return false; // Escape closes the window itself
        }
        return false;
    });
    EXPECT_EQ(Outer, Centred);
    EXPECT_LT(Client.Width, 308);
    EXPECT_LT(Client.Height, 327);
    EXPECT_EQ(Early.Width, Client.Width);
    EXPECT_EQ(Early.Height, Client.Height);
    EXPECT_EQ(Display->Name(Window), WindowCaption);
    EXPECT_EQ(WindowForm->Activations, 1);
    EXPECT_EQ(WindowForm->Raised, (std::vector<std::string>{"minimize", "restore"}));
    EXPECT_EQ(WindowForm->Keys, std::vector<WORD>{VK_ESCAPE});
}

TEST(RealDesktop, WithoutADisplayTheProgramSaysWhyAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            Application->Initialize();
        },
        ::testing::ExitedWithCode(1), "cannot open a window: ");
}

} // namespace
