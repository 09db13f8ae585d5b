// What the end-to-end tests of both builds share: a private X server (with openbox if
// asked), a scratch folder with the pictures the program reads, and the program's
// windows and boxes as a user meets them, found by their captions.
#pragma once

#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2e {

constexpr std::uint32_t Cyan = 0x00FFFF;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Red = 0xFF0000;
extern const std::vector<std::string> AllFish;

// "FPS = " and a rate of at least six characters: spaces, digits, "." and two digits.
bool IsRateCaption(const std::string& Name);

// The pixels of a picture of the client area, by what they show.
struct Colours
{
    std::size_t Cyan = 0;
    std::size_t KeyColoured = 0; // pure green or pure red, which no fish may show
    std::size_t Other = 0;       // fish
};
Colours CountColours(const testsupport::Image& Picture);

class ProgramTest : public ::testing::Test
{
protected:
    void TearDown() override;

    // A desktop of Screen ("1024x768x24"), and a fresh folder whose work/ holds
    // Pictures from the assets and whose bin/ is empty.
    void PrepareDesktop(const std::string& Screen, bool WindowManager, const std::vector<std::string>& Pictures);

    std::string Stderr() const;
    std::filesystem::path StderrPath() const { return Folder / "stderr.txt"; }
    std::filesystem::path WorkFolder() const { return Folder / "work"; }
    std::filesystem::path BinFolder() const { return Folder / "bin"; }

    // The main window, once it shows the frame rate (or, with Named, that caption).
    unsigned long MainWindow(const std::string& Named = "");
    // Gives the window the keyboard, as a click would, and types Key.
    void Press(unsigned long Window, const char* Key);
    // Waits for a box with this caption, checks it is the only one, and dismisses it
    // with Return.
    void DismissBox(const std::string& Caption);
    std::vector<std::string> OpenBoxes();
    void ExpectNoBoxFor(std::chrono::milliseconds Period);
    // Area is 308 x 327 and in the middle of the 1024 x 768 desktop.
    static void ExpectProgramSizeCentred(const testsupport::Rect& Area);
    // The caption once it is no longer Shown, or Shown when it stays for seconds.
    std::string NextCaption(unsigned long Window, const std::string& Shown);
    // Minimises the window and gives it back through openbox; the caption must stand
    // still in between and change again after.
    void ExpectMinimiseFreezesAndRestoreResumes(unsigned long Window);
    // Two pictures of Area a second apart: cyan and fish without their key colours,
    // and the fish moved.
    void ExpectTheSchoolSwimsIn(const testsupport::Rect& Area);
    // What the screen shows in Area, saved beside the test's files as Name.png.
    testsupport::Image Shot(const testsupport::Rect& Area, const std::string& Name);

    std::unique_ptr<testsupport::XvfbServer> Server;
    std::unique_ptr<testsupport::XDisplay> X;
    std::unique_ptr<testsupport::Process> Program;
    std::filesystem::path Folder;
};

} // namespace e2e
