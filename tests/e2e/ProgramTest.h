// What the end-to-end tests of both builds share: a private X server (with openbox if
// asked), a scratch folder with the pictures the program reads, and the program's
// windows and boxes as a user meets them: the main window found by its process (its
// caption may already be the rate), boxes by their captions. Every wait is for a
// condition, within a bound.
#pragma once

#include <Frames.h>
#include <TemporaryFolder.h>
#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2e {

using testsupport::AllCyan;
using testsupport::Colours;
using testsupport::CountColours;
using testsupport::Cyan;
extern const std::vector<std::string> AllFish;

// "FPS = " and a rate of at least six characters: spaces, digits, "." and two digits.
bool IsRateCaption(const std::string& Name);

class ProgramTest : public ::testing::Test
{
protected:
    void TearDown() override;

    // A desktop of Screen ("1024x768x24"), its server started with ServerOptions besides,
    // and a fresh folder whose work/ holds Pictures from the assets and whose bin/ is
    // empty.
    void PrepareDesktop(const std::string& Screen, bool WindowManager, const std::vector<std::string>& Pictures,
                        const std::vector<std::string>& ServerOptions = {});

    std::string Stderr() const;
    std::filesystem::path StderrPath() const { return Folder / "stderr.txt"; }
    std::filesystem::path WorkFolder() const { return Folder / "work"; }
    std::filesystem::path BinFolder() const { return Folder / "bin"; }

    // The program's main window, once it is shown.
    unsigned long MainWindow();
    // The main window once its caption shows the frame rate: frames are being drawn.
    unsigned long RenderingMainWindow();
    // Gives the window the keyboard, as a click would, and types Key.
    void Press(unsigned long Window, const char* Key);
    // Key (Escape, or the desktop's close) ends the program with exit code 0.
    void ExpectCleanExit(unsigned long Window, const char* Key = "Escape");
    // Waits for a box with this caption, checks it is the only one and where it is,
    // and dismisses it with Return.
    void DismissBox(const std::string& Caption);
    // Answers the box Box, captioned Caption, with Return as DismissBox does, unless it
    // has gone already (a key sent elsewhere may have reached it).
    void AnswerBox(unsigned long Box, const std::string& Caption);
    std::vector<std::string> OpenBoxes();
    void ExpectCentred(unsigned long Box, const std::string& Caption);
    // No box comes up while Period passes, watched throughout.
    void ExpectNoBoxFor(std::chrono::milliseconds Period);
    // Area is 308 x 327 and in the middle of the 1024 x 768 desktop.
    static void ExpectProgramSizeCentred(const testsupport::Rect& Area);
    // Whether the caption changes from Shown within Timeout: frames are drawn.
    bool CaptionChangesFrom(unsigned long Window, const std::string& Shown,
                            std::chrono::milliseconds Timeout = std::chrono::seconds(10));
    // Caption, read before a wait for something else, is still the window's caption:
    // no frame has been drawn meanwhile, since each interval of frames changes it.
    void ExpectNoFramesSince(unsigned long Window, const std::string& Caption);
    // The caption once it has stood still for Settle, which it does once no frames are
    // drawn.
    std::string SettledCaption(unsigned long Window, std::chrono::milliseconds Settle);
    // Minimises the window and gives it back through openbox; the caption must stand
    // still in between and change again after.
    void ExpectMinimiseFreezesAndRestoreResumes(unsigned long Window);
    // The school in Area: cyan and fish without their key colours, and the fish moving.
    void ExpectTheSchoolSwimsIn(const testsupport::Rect& Area);
    // What the screen shows in Area, saved beside the test's files as Name.png.
    testsupport::Image Shot(const testsupport::Rect& Area, const std::string& Name);
    // The first picture of Area that satisfies Wanted, waited for, saved as Name.png;
    // a failure, and the last picture seen, when none comes.
    testsupport::Image ShotWhen(const testsupport::Rect& Area, const std::string& Name,
                                const std::function<bool(const testsupport::Image&)>& Wanted);

    std::unique_ptr<testsupport::XvfbServer> Server;
    std::unique_ptr<testsupport::XDisplay> X;
    std::unique_ptr<testsupport::Process> Program;
    std::unique_ptr<testsupport::TemporaryFolder> Scratch;
    std::filesystem::path Folder; // Scratch's, kept where the test failed
};

} // namespace e2e
