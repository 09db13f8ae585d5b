#include "ProgramTest.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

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

Colours CountColours(const testsupport::Image& Picture)
{
    Colours Count;
    for (std::uint32_t P : Picture.Pixels) {
        if (P == Cyan)
            ++Count.Cyan;
        else if (P == Green || P == Red)
            ++Count.KeyColoured;
        else
            ++Count.Other;
    }
    return Count;
}

void ProgramTest::TearDown()
{
    if (Program && Program->Running())
        Program->Terminate();
    Program.reset();
    X.reset();
    Server.reset();
    if (!::testing::Test::HasFailure() && !Folder.empty())
        fs::remove_all(Folder);
    else if (!Folder.empty())
        std::printf("kept %s\n", Folder.c_str());
}

void ProgramTest::PrepareDesktop(const std::string& Screen, bool WindowManager,
                                 const std::vector<std::string>& Pictures)
{
    Server = std::make_unique<testsupport::XvfbServer>(Screen);
    ASSERT_TRUE(Server->Ok()) << "Xvfb did not start";
    if (WindowManager) {
        ASSERT_TRUE(Server->StartWindowManager()) << "openbox did not start";
    }
    X = std::make_unique<testsupport::XDisplay>(Server->Display());
    ASSERT_TRUE(X->Ok());

    Folder = fs::temp_directory_path() / ("fishtank-e2e-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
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

unsigned long ProgramTest::MainWindow(const std::string& Named)
{
    std::optional<unsigned long> Window =
        Named.empty() ? X->WaitForWindow(IsRateCaption, 20s) : X->WaitForWindowNamed(Named, 20s);
    EXPECT_TRUE(Window) << "no main window; stderr:\n" << Stderr();
    return Window.value_or(0);
}

void ProgramTest::Press(unsigned long Window, const char* Key)
{
    const std::string Id = std::to_string(Window);
    RunCommand({"xdotool", "windowfocus", "--sync", Id}, Server->Display());
    RunCommand({"xdotool", "key", "--clearmodifiers", Key}, Server->Display());
}

void ProgramTest::DismissBox(const std::string& Caption)
{
    std::optional<unsigned long> Box = X->WaitForWindowNamed(Caption, 20s);
    ASSERT_TRUE(Box) << "no \"" << Caption << "\" box; stderr:\n" << Stderr();
    EXPECT_EQ(OpenBoxes(), std::vector<std::string>{Caption});

    // The next box may come up in a window with the same id, so a box is known by
    // its id and its caption together. A box that has only just been mapped may
    // not take the key yet; a user would press again, and so does the test.
    auto Showing = [&] { return X->Viewable(*Box) && X->Name(*Box) == Caption; };
    for (int Attempt = 0; Attempt < 10 && Showing(); ++Attempt) {
        Press(*Box, "Return");
        for (int Wait = 0; Wait < 50 && Showing(); ++Wait)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(Showing()) << "the \"" << Caption << "\" box stayed";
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
    const auto Deadline = std::chrono::steady_clock::now() + Period;
    while (std::chrono::steady_clock::now() < Deadline) {
        ASSERT_EQ(OpenBoxes(), std::vector<std::string>{});
        std::this_thread::sleep_for(50ms);
    }
}

void ProgramTest::ExpectProgramSizeCentred(const testsupport::Rect& Area)
{
    EXPECT_EQ(Area.Width, 308);
    EXPECT_EQ(Area.Height, 327);
    EXPECT_EQ(Area.X, (1024 - 308) / 2);
    EXPECT_EQ(Area.Y, (768 - 327) / 2);
}

std::string ProgramTest::NextCaption(unsigned long Window, const std::string& Shown)
{
    std::string Caption = Shown;
    for (int i = 0; i < 500 && Caption == Shown; ++i) {
        std::this_thread::sleep_for(20ms);
        Caption = X->Name(Window);
    }
    return Caption;
}

void ProgramTest::ExpectMinimiseFreezesAndRestoreResumes(unsigned long Window)
{
    const std::string Id = std::to_string(Window);
    RunCommand({"xdotool", "windowminimize", "--sync", Id}, Server->Display());
    // A frame under way when the window went may still show its rate, and on a busy
    // machine a frame can take a while; the caption that then holds for a second is
    // the paused one, and it must hold for another.
    const auto StandsStill = [&](const std::string& Caption) {
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(20ms);
            if (X->Name(Window) != Caption)
                return false;
        }
        return true;
    };
    std::string Paused = X->Name(Window);
    for (int Attempt = 0; Attempt < 10 && !StandsStill(Paused); ++Attempt)
        Paused = X->Name(Window);
    EXPECT_TRUE(StandsStill(Paused)) << "the caption kept changing while minimised";

    RunCommand({"xdotool", "windowactivate", "--sync", Id}, Server->Display());
    EXPECT_NE(NextCaption(Window, Paused), Paused);
}

void ProgramTest::ExpectTheSchoolSwimsIn(const testsupport::Rect& Area)
{
    std::this_thread::sleep_for(500ms);
    const testsupport::Image First = Shot(Area, "first");
    std::this_thread::sleep_for(1s);
    const testsupport::Image Second = Shot(Area, "second");

    const Colours Seen = CountColours(First);
    EXPECT_EQ(Seen.KeyColoured, 0u);
    EXPECT_GT(Seen.Cyan, First.Pixels.size() / 10);
    EXPECT_GT(Seen.Other, First.Pixels.size() / 20);
    EXPECT_NE(First.Pixels, Second.Pixels) << "the fish did not move";
}

testsupport::Image ProgramTest::Shot(const testsupport::Rect& Area, const std::string& Name)
{
    testsupport::Image Picture = X->Capture(Area);
    testsupport::SavePng(Picture, (Folder / (Name + ".png")).string());
    return Picture;
}

} // namespace e2e
