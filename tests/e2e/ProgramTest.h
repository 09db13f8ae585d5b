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
    // Minimises the window and gives it back through openbox; the caption must stand
    // still in between and change again after.
    void ExpectMinimiseFreezesAndRestoreResumes(unsigned long Window);
    // What the screen shows in Area, saved beside the test's files as Name.png.
    testsupport::Image Shot(const testsupport::Rect& Area, const std::string& Name);

    std::unique_ptr<testsupport::XvfbServer> Server;
    std::unique_ptr<testsupport::XDisplay> X;
    std::unique_ptr<testsupport::Process> Program;
    std::filesystem::path Folder;
};

} // namespace e2e
