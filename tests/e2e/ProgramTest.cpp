#include "ProgramTest.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::RunCommand;

const std::vector<std::string> AllFish = {"Fish1.bmp", "Fish2.bmp", "Fish3.bmp", "Fish4.bmp"};

namespace {

const std::set<std::string> BoxCaptions = {"InitD3D", "InitVB", "Render", "InitTexture", "fishtank"};

} // namespace

bool IsRateCaption(const std::string& Name)
{
    const std::string Prefix = "FPS = ";
    if (Name.rfind(Prefix, 0) != 0)
        return false;
    const std::string Rate = Name.substr(Prefix.size());
    const size_t Point = Rate.size() - 3;
    if (Rate.size() < 6 || Rate[Point] != '.' || !std::isdigit(Rate[Point + 1]) || !std::isdigit(Rate[Point + 2]))
        return false;
    const size_t Digits = Rate.find_first_not_of(' ');
    if (Digits == Point)
        return false;
    for (size_t i = Digits; i < Point; ++i)
        if (!std::isdigit(static_cast<unsigned char>(Rate[i])))
            return false;
    return true;
}

void ProgramTest::TearDown()
{
    if (Program && Program->Running())
        Program->Terminate();
    Program.reset();
    X.reset();
    Server.reset();
    if (Scratch && ::testing::Test::HasFailure())
        Scratch->Keep();
    Scratch.reset();
}

void ProgramTest::PrepareDesktop(const std::string& Screen, bool WindowManager,
                                 const std::vector<std::string>& Pictures, const std::vector<std::string>& ServerOptions)
{
    Server = std::make_unique<testsupport::XvfbServer>(Screen, ServerOptions);
    ASSERT_TRUE(Server->Ok()) << "Xvfb did not start";
    if (WindowManager) {
        ASSERT_TRUE(Server->StartWindowManager()) << "openbox did not start";
    }
    X = std::make_unique<testsupport::XDisplay>(Server->Display());
    ASSERT_TRUE(X->Ok());

    Scratch = std::make_unique<testsupport::TemporaryFolder>("fishtank-e2e");
    Folder = Scratch->Path();
    fs::create_directories(BinFolder());
    fs::create_directories(WorkFolder());
    for (const std::string& Picture : Pictures)
        fs::copy_file(fs::path(FISHTANK_ASSETS_DIR) / Picture, WorkFolder() / Picture);
}

std::string ProgramTest::Stderr() const
{
    std::ifstream File(StderrPath());
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

unsigned long ProgramTest::MainWindow()
{
    std::optional<unsigned long> Window = X->WaitForMainWindowOf(Program->Pid(), 20s);
    EXPECT_TRUE(Window) << "no main window; stderr:\n" << Stderr();
    return Window.value_or(0);
}

unsigned long ProgramTest::RenderingMainWindow()
{
    const unsigned long Window = MainWindow();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return IsRateCaption(X->Name(Window)); }, 20s))
        << "the caption never showed the rate: \"" << X->Name(Window) << "\"";
    return Window;
}

void ProgramTest::Press(unsigned long Window, const char* Key)
{
    testsupport::PressKey(Server->Display(), Window, Key);
}

void ProgramTest::ExpectCleanExit(unsigned long Window, const char* Key)
{
    Press(Window, Key);
    std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << "still running after " << Key;
    EXPECT_EQ(*Code, 0) << Stderr();
}

void ProgramTest::DismissBox(const std::string& Caption)
{
    std::optional<unsigned long> Box = X->WaitForWindowNamed(Caption, 20s);
    ASSERT_TRUE(Box) << "no \"" << Caption << "\" box; stderr:\n" << Stderr();
    EXPECT_EQ(OpenBoxes(), std::vector<std::string>{Caption});
    ExpectCentred(*Box, Caption);
    AnswerBox(*Box, Caption);
}

void ProgramTest::AnswerBox(unsigned long Box, const std::string& Caption)
{
    // The next box may come up in a window with the same id, so a box is known by
    // its id and its caption together. A box that has only just been mapped may
    // not take the key yet; a user would press again, and so does the test. But a key
    // pressed again while the first is still on its way reaches the next box, which it
    // dismisses unseen: on a busy machine the first may take seconds, so the test
    // presses again only after a wait that a key taken does not come near.
    auto Showing = [&] { return X->Viewable(Box) && X->Name(Box) == Caption; };
    for (int Attempt = 0; Attempt < 4 && Showing(); ++Attempt) {
        Press(Box, "Return");
        testsupport::WaitUntil([&] { return !Showing(); }, 5s);
    }
    ASSERT_FALSE(Showing()) << "the \"" << Caption << "\" box stayed";
}

// A box is centred, frame and all, as a standard box is: on the main window where that
// is shown, on the screen otherwise. A window manager may move it once it has framed
// it, so the test waits for it to settle, as long as a busy machine may make that take.
void ProgramTest::ExpectCentred(unsigned long Box, const std::string& Caption)
{
    using Point = std::pair<int, int>;
    const auto Centre = [](const testsupport::Rect& Area) {
        return Point(Area.X + Area.Width / 2, Area.Y + Area.Height / 2);
    };
    // The rectangle the box is to be centred on: its owner's, or the screen's.
    const auto Expected = [&] {
        std::vector<unsigned long> Shown;
        for (unsigned long W : X->WindowsOf(Program->Pid()))
            if (!X->IsDialog(W) && X->Name(W) != Caption)
                Shown.push_back(W);
        return Shown.size() == 1 ? X->OuterRect(Shown[0]) : X->RootRect();
    };
    testsupport::Rect Seen, Wanted;
    const bool Centred = testsupport::WaitUntil(
        [&] {
            Seen = X->OuterRect(Box);
            Wanted = Expected();
            const Point Middle = Centre(Seen), Aim = Centre(Wanted);
            return std::abs(Middle.first - Aim.first) <= 1 && std::abs(Middle.second - Aim.second) <= 1;
        },
        20s);
    const auto Describe = [](const testsupport::Rect& Area) {
        return std::to_string(Area.Width) + "x" + std::to_string(Area.Height) + " at " + std::to_string(Area.X) +
               "," + std::to_string(Area.Y);
    };
    EXPECT_TRUE(Centred) << "the \"" << Caption << "\" box (" << Describe(Seen) << ", outer) is not centred on "
                         << Describe(Wanted);
}

std::vector<std::string> ProgramTest::OpenBoxes()
{
    std::vector<std::string> Open;
    for (unsigned long W : X->FindWindows([](const std::string& N) { return BoxCaptions.count(N) > 0; }))
        Open.push_back(X->Name(W));
    return Open;
}

void ProgramTest::ExpectNoBoxFor(std::chrono::milliseconds Period)
{
    // Watched throughout, since a box may come and go between two looks.
    std::vector<std::string> Open;
    testsupport::WaitUntil(
        [&] {
            Open = OpenBoxes();
            return !Open.empty();
        },
        Period, 10ms);
    EXPECT_EQ(Open, std::vector<std::string>{});
}

void ProgramTest::ExpectProgramSizeCentred(const testsupport::Rect& Area)
{
    EXPECT_EQ(Area.Width, 308);
    EXPECT_EQ(Area.Height, 327);
    EXPECT_EQ(Area.X, (1024 - 308) / 2);
    EXPECT_EQ(Area.Y, (768 - 327) / 2);
}

bool ProgramTest::CaptionChangesFrom(unsigned long Window, const std::string& Shown,
                                     std::chrono::milliseconds Timeout)
{
    return testsupport::WaitUntil([&] { return X->Name(Window) != Shown; }, Timeout);
}

void ProgramTest::ExpectNoFramesSince(unsigned long Window, const std::string& Caption)
{
    EXPECT_EQ(X->Name(Window), Caption) << "frames were drawn after the failure";
}

std::string ProgramTest::SettledCaption(unsigned long Window, std::chrono::milliseconds Settle)
{
    std::string Caption = X->Name(Window);
    auto Since = std::chrono::steady_clock::now();
    const bool Settled = testsupport::WaitUntil(
        [&] {
            if (const std::string Now = X->Name(Window); Now != Caption) {
                Caption = Now;
                Since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - Since >= Settle;
        },
        20s);
    EXPECT_TRUE(Settled) << "the caption kept changing: \"" << Caption << "\"";
    return Caption;
}

void ProgramTest::ExpectMinimiseFreezesAndRestoreResumes(unsigned long Window)
{
    const std::string Id = std::to_string(Window);
    RunCommand({"xdotool", "windowminimize", "--sync", Id}, Server->Display());
    // A frame under way when the window went may still show its rate, and on a busy
    // machine a frame can take a while; the caption that then holds for a second is
    // the paused one, and it must hold for another.
    const std::string Paused = SettledCaption(Window, 1s);
    EXPECT_FALSE(CaptionChangesFrom(Window, Paused, 1s)) << "the caption kept changing while minimised";

    RunCommand({"xdotool", "windowactivate", "--sync", Id}, Server->Display());
    EXPECT_TRUE(CaptionChangesFrom(Window, Paused)) << "frames did not resume on restore";
}

void ProgramTest::ExpectTheSchoolSwimsIn(const testsupport::Rect& Area)
{
    const testsupport::Image First = ShotWhen(Area, "first", testsupport::ShowsTheSchool);
    const testsupport::Image Second =
        ShotWhen(Area, "second", [&](const testsupport::Image& Later) { return Later.Pixels != First.Pixels; });
    EXPECT_TRUE(testsupport::ShowsTheSchool(Second));
}

testsupport::Image ProgramTest::Shot(const testsupport::Rect& Area, const std::string& Name)
{
    testsupport::Image Picture = X->Capture(Area);
    testsupport::SavePng(Picture, (Folder / (Name + ".png")).string());
    return Picture;
}

testsupport::Image ProgramTest::ShotWhen(const testsupport::Rect& Area, const std::string& Name,
                                         const std::function<bool(const testsupport::Image&)>& Wanted)
{
    testsupport::Image Picture;
    const bool Seen = testsupport::WaitUntil(
        [&] {
            Picture = X->Capture(Area);
            return Wanted(Picture);
        },
        20s);
    testsupport::SavePng(Picture, (Folder / (Name + ".png")).string());
    EXPECT_TRUE(Seen) << "the window never showed what was expected; see " << (Folder / (Name + ".png"));
    return Picture;
}

} // namespace e2e
