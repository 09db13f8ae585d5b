// fishtank's installer under Wine, as a user meets it: installed silently, into Program
// Files or a folder of the user's choosing, found in the Start menu and in Apps &
// features, started from its shortcut, installed again, repaired, taken over by a later
// version in the same folder that then refuses the earlier one, and removed without a
// trace. The round takes place in one prefix, which installer_probe.exe holds for it.
#include "WineProgramTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Process;

using Answers = std::map<std::string, std::string>;

const fs::path WindowsBuild = FISHTANK_WINDOWS_BUILD;
const std::string Probe = (WindowsBuild / "installer_probe.exe").string();

// msiexec's answer when a launch condition stops the installation, ERROR_INSTALL_FAILURE,
// as the exit status of a process here keeps it: its low 8 bits.
constexpr int InstallFailure = 1603 & 0xFF;

std::string Contents(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A file of this machine as Windows names it in the prefix, where drive Z: is the root.
std::string OnZ(const fs::path& File)
{
    std::string Name = "Z:" + File.string();
    std::replace(Name.begin(), Name.end(), '/', '\\');
    return Name;
}

std::string WithoutTrailingBackslash(std::string Folder)
{
    if (!Folder.empty() && Folder.back() == '\\')
        Folder.pop_back();
    return Folder;
}

// Where the installation goes: the folder given to msiexec as INSTALLDIR, or none for
// the package's own, Program Files\fishtank.
struct Destination
{
    std::string Name;
    std::string Folder;
};

void PrintTo(const Destination& Into, std::ostream* Out)
{
    *Out << Into.Name;
}

class WineInstallerTest : public WineProgramTest, public ::testing::WithParamInterface<Destination>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrepareWine());
        // The program is started from an empty folder: only the shortcut's start folder
        // gives it its pictures.
        ASSERT_NO_FATAL_FAILURE(PrepareDesktop("1024x768x24", true, {}));
        Process::Options Hold;
        Hold.Argv = {FISHTANK_WINE_RUN, Probe, "hold"};
        Hold.Env = {{"DISPLAY", Server->Display()}, {"WINEPREFIX", Prefix().string()}};
        Hold.StdoutPath = (Folder / "hold.txt").string();
        Holder = std::make_unique<Process>(Hold);
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Contents(Folder / "hold.txt").find("held") != std::string::npos; }, 120s))
            << "the prefix was never made";
        Before = FilesOnC();
    }

    void TearDown() override
    {
        if (Program && Program->Running())
            Program->Terminate();
        // Let go, the prefix's script ends its server and removes it.
        if (Holder && Holder->Running() && RunInPrefix({Probe, "release"}, 60s).ExitCode == 0) {
            EXPECT_TRUE(Holder->Wait(60s)) << "the prefix was held on to";
        }
        Holder.reset();
        WineProgramTest::TearDown();
    }

    // What installer_probe.exe says of Arguments.
    Answers Ask(const std::vector<std::string>& Arguments)
    {
        std::vector<std::string> Argv = {Probe};
        Argv.insert(Argv.end(), Arguments.begin(), Arguments.end());
        const testsupport::CommandResult Result = RunInPrefix(Argv, 60s);
        EXPECT_EQ(Result.ExitCode, 0) << "installer_probe.exe " << Arguments.front() << " failed";
        return Fields(Result.Output);
    }

    // msiexec ACTION PACKAGE /qn, with no dialog at all, as an administrator deploys it,
    // and the Properties given; its exit code.
    int Msiexec(const std::string& Action, const std::string& Package, const std::vector<std::string>& Properties = {})
    {
        std::vector<std::string> Argv = {"msiexec", Action, OnZ(Package), "/qn"};
        Argv.insert(Argv.end(), Properties.begin(), Properties.end());
        return RunInPrefix(Argv, 300s).ExitCode;
    }

    // The prefix's own folder for a path on its drive C:.
    fs::path OnC(const std::string& Path)
    {
        EXPECT_TRUE(Path.size() >= 3 && std::toupper(static_cast<unsigned char>(Path[0])) == 'C' &&
                    Path.compare(1, 2, ":\\") == 0)
            << Path << " is not on drive C:";
        std::string Inside = Path.size() >= 3 ? Path.substr(3) : "";
        std::replace(Inside.begin(), Inside.end(), '\\', '/');
        return Prefix() / "drive_c" / Inside;
    }

    // Every file on the prefix's drive C:, by its path there.
    std::set<std::string> FilesOnC()
    {
        const fs::path C = Prefix() / "drive_c";
        std::set<std::string> Files;
        std::error_code Error;
        for (fs::recursive_directory_iterator It(C, fs::directory_options::skip_permission_denied, Error), End;
             !Error && It != End; It.increment(Error))
            if (It->is_regular_file(Error) && !It->is_symlink(Error))
                Files.insert(It->path().lexically_relative(C).string());
        EXPECT_FALSE(Error) << "drive C: could not be listed: " << Error.message();
        return Files;
    }

    // An installation of Version in the test's folder, as the user sees it from every
    // side; its shortcut.
    std::string ExpectInstalled(const std::string& Version)
    {
        const Answers Entry = Ask({"entries", "fishtank"});
        EXPECT_EQ(Entry.count("entries") ? Entry.at("entries") : "", "1") << "not one entry in Apps & features";
        if (!Entry.count("location"))
            return {};
        EXPECT_EQ(Entry.at("version"), Version);
        EXPECT_EQ(Entry.at("publisher"), FISHTANK_VENDOR);

        // The folder holds the program and its pictures, and nothing else.
        const Answers Folders = Ask({"folders"});
        const std::string Location = WithoutTrailingBackslash(Entry.at("location"));
        EXPECT_EQ(Location, GetParam().Folder.empty() ? Folders.at("program-files") + "\\fishtank"
                                                      : WithoutTrailingBackslash(GetParam().Folder));
        std::set<std::string> Installed;
        uintmax_t Bytes = 0;
        for (const fs::directory_entry& File : fs::directory_iterator(OnC(Location))) {
            Installed.insert(File.path().filename().string());
            Bytes += File.file_size();
        }
        std::set<std::string> Wanted(AllFish.begin(), AllFish.end());
        Wanted.insert("fishtank.exe");
        EXPECT_EQ(Installed, Wanted);
        for (const std::string& Picture : AllFish)
            EXPECT_EQ(Contents(OnC(Location) / Picture), Contents(fs::path(FISHTANK_ASSETS_DIR) / Picture)) << Picture;

        // The entry's size is that of what is installed, in KiB. Windows Installer works
        // its EstimatedSize out itself; Wine's leaves that at 0 and records the package's
        // own figure, ARPSIZE, as Size.
        EXPECT_EQ(Entry.at("size"), std::to_string((Bytes + 1023) / 1024));
        // The entry's icon is the program's.
        EXPECT_EQ(Contents(OnC(Entry.at("icon"))), Contents(WindowsBuild / "fishtank.ico")) << Entry.at("icon");

        // One shortcut "fishtank" in the Start menu, with the icon, starting the program in
        // its folder. Windows puts a per-machine installation's shortcuts in the menu of
        // every user; Wine's installer puts them in the installing user's.
        std::vector<std::string> Shortcuts;
        for (const char* Menu : {"programs", "user-programs"})
            if (const std::string Shortcut = Folders.at(Menu) + "\\fishtank.lnk"; fs::exists(OnC(Shortcut)))
                Shortcuts.push_back(Shortcut);
        EXPECT_EQ(Shortcuts.size(), 1u) << "not one shortcut in the Start menu";
        if (Shortcuts.empty())
            return {};
        const Answers Link = Ask({"shortcut", Shortcuts.front()});
        EXPECT_EQ(Link.at("target"), Location + "\\fishtank.exe");
        EXPECT_EQ(WithoutTrailingBackslash(Link.at("folder")), Location);
        EXPECT_EQ(Link.at("icon"), Entry.at("icon") + ",0");
        return Shortcuts.front();
    }

    // Started as its shortcut says, the program shows the school, and Escape ends it with 0.
    void ExpectStartsFrom(const std::string& Shortcut)
    {
        Process::Options Run;
        Run.Argv = {FISHTANK_WINE_RUN, Probe, "start", Shortcut};
        Run.WorkingDirectory = WorkFolder().string();
        Run.Env = {{"DISPLAY", Server->Display()}, {"WINEPREFIX", Prefix().string()}};
        Run.StderrPath = StderrPath().string();
        Program = std::make_unique<Process>(Run);
        const unsigned long Window = RenderingMainWindow();
        ExpectTheSchoolSwimsIn(ClientArea(Window));
        ExpectCleanExit(Window);
    }

    std::unique_ptr<Process> Holder;
    std::set<std::string> Before;
};

TEST_P(WineInstallerTest, InstallsStartsFromItsShortcutUpgradesAndGoesWithoutATrace)
{
    const std::string& Chosen = GetParam().Folder;
    ASSERT_EQ(Msiexec("/i", FISHTANK_INSTALLER, Chosen.empty() ? std::vector<std::string>{} : std::vector{"INSTALLDIR=" + Chosen}),
              0);
    const std::string Shortcut = ExpectInstalled(FISHTANK_VERSION);
    ASSERT_FALSE(Shortcut.empty());
    ExpectStartsFrom(Shortcut);

    // The same package again leaves the one installation as it was; a repair puts back a
    // file gone missing. Neither is told the folder again. (Wine's msiexec /f fails
    // where the package's own properties for a repair work.)
    EXPECT_EQ(Msiexec("/i", FISHTANK_INSTALLER), 0);
    ExpectInstalled(FISHTANK_VERSION);
    const Answers Entry = Ask({"entries", "fishtank"});
    ASSERT_TRUE(Entry.count("location"));
    ASSERT_TRUE(fs::remove(OnC(WithoutTrailingBackslash(Entry.at("location")) + "\\Fish2.bmp")));
    EXPECT_EQ(Msiexec("/i", FISHTANK_INSTALLER, {"REINSTALL=ALL", "REINSTALLMODE=amus"}), 0);
    ExpectInstalled(FISHTANK_VERSION);

    // A later version takes the earlier one's place, in its folder, and refuses to give
    // it back.
    EXPECT_EQ(Msiexec("/i", FISHTANK_LATER_INSTALLER), 0);
    ExpectInstalled(FISHTANK_LATER_VERSION);
    EXPECT_EQ(Msiexec("/i", FISHTANK_INSTALLER), InstallFailure);
    ExpectInstalled(FISHTANK_LATER_VERSION);

    // Removed, it leaves no entry, no shortcut, no file: drive C: is as it was.
    EXPECT_EQ(Msiexec("/x", FISHTANK_LATER_INSTALLER), 0);
    EXPECT_EQ(Ask({"entries", "fishtank"})["entries"], "0");
    const std::set<std::string> After = FilesOnC();
    std::vector<std::string> Added;
    std::vector<std::string> Removed;
    std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(), std::back_inserter(Added));
    std::set_difference(Before.begin(), Before.end(), After.begin(), After.end(), std::back_inserter(Removed));
    EXPECT_EQ(Added, std::vector<std::string>{}) << "left behind on drive C:";
    EXPECT_EQ(Removed, std::vector<std::string>{}) << "taken from drive C:";
}

INSTANTIATE_TEST_SUITE_P(EveryFolder, WineInstallerTest,
                         ::testing::Values(Destination{"ProgramFiles", ""},
                                           Destination{"ChosenFolder", "C:\\Apps\\Fish Tank\\"}),
                         [](const ::testing::TestParamInfo<Destination>& Info) { return Info.param.Name; });

} // namespace
