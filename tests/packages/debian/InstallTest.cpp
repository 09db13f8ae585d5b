// The program as users and packagers meet it: installed with cmake --install, and
// unpacked from its Debian package into a folder of its own (nothing is installed on
// the system). Each is started the way its desktop entry says, on a private X server,
// and must show the school.
#include <Frames.h>
#include <TemporaryFolder.h>
#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Image;

constexpr std::array IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

std::string Joined(const std::vector<std::string>& Words)
{
    std::string Line;
    for (const std::string& Word : Words)
        Line += (Line.empty() ? "" : " ") + Word;
    return Line;
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& File)
{
    std::ifstream In(File);
    std::map<std::string, std::string> Keys;
    std::string Line;
    std::string Group;
    while (std::getline(In, Line)) {
        if (Line.starts_with("["))
            Group = Line;
        else if (const size_t Equals = Line.find('='); Group == "[Desktop Entry]" && Equals != std::string::npos)
            Keys[Line.substr(0, Equals)] = Line.substr(Equals + 1);
    }
    return Keys;
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    std::array<unsigned char, 24> Head{};
    In.read(reinterpret_cast<char*>(Head.data()), Head.size());
    const auto BigEndian = [&](size_t At) {
        return int(Head[At]) << 24 | int(Head[At + 1]) << 16 | int(Head[At + 2]) << 8 | int(Head[At + 3]);
    };
    return {BigEndian(16), BigEndian(20)};
}

class InstalledProgramTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (::testing::Test::HasFailure())
            Folder.Keep();
    }

    // Runs a tool that must succeed, and returns what it printed.
    std::string Run(const std::vector<std::string>& Argv)
    {
        const testsupport::CommandResult Result = testsupport::RunCommand(Argv, "", 240s);
        EXPECT_EQ(Result.ExitCode, 0) << Joined(Argv) << "\n" << Result.Output;
        return Result.Output;
    }

    // What an installation under Prefix holds: the program beside its runtime library
    // with a link to it among the commands, the pictures, a valid desktop entry and the
    // icon in every size.
    void ExpectLayout(const fs::path& Prefix)
    {
        const fs::path Program = Prefix / "libexec/fishtank/fishtank";
        EXPECT_TRUE(fs::is_regular_file(Program));
        EXPECT_TRUE(fs::is_regular_file(Program.parent_path() / "D3d8.so"));
        EXPECT_TRUE(fs::is_symlink(Prefix / "bin/fishtank"));
        EXPECT_EQ(fs::canonical(Prefix / "bin/fishtank"), fs::canonical(Program));
        for (const char* Picture : {"Fish1.bmp", "Fish2.bmp", "Fish3.bmp", "Fish4.bmp"})
            EXPECT_TRUE(fs::is_regular_file(Prefix / "share/fishtank" / Picture)) << Picture;
        for (int Size : IconSizes) {
            const std::string Square = std::to_string(Size) + "x" + std::to_string(Size);
            EXPECT_EQ(PngSize(Prefix / "share/icons/hicolor" / Square / "apps/fishtank.png"), std::pair(Size, Size))
                << Square;
        }
        EXPECT_EQ(Run({"desktop-file-validate", (Prefix / "share/applications/fishtank.desktop").string()}), "");
    }

    // Starts the program as Entry says, in its Path with its Exec, both taken inside
    // Root, and checks that it shows the school and ends cleanly on Escape.
    void StartAsTheEntrySays(const fs::path& Root, const fs::path& Entry)
    {
        const std::map<std::string, std::string> Keys = ReadDesktopEntry(Entry);
        ASSERT_TRUE(Keys.contains("Exec") && Keys.contains("Path")) << Entry;
        const fs::path Exec = Keys.at("Exec");
        const fs::path Path = Keys.at("Path");
        ASSERT_TRUE(Exec.is_absolute() && Path.is_absolute()) << Exec << " in " << Path;

        testsupport::XvfbServer Server;
        ASSERT_TRUE(Server.Ok()) << "Xvfb did not start";
        testsupport::XDisplay X(Server.Display());
        ASSERT_TRUE(X.Ok());
        testsupport::Process::Options Options;
        Options.Argv = {(Root / Exec.relative_path()).string()};
        Options.WorkingDirectory = (Root / Path.relative_path()).string();
        Options.Env = {{"DISPLAY", Server.Display()}};
        Options.Unset = {"SDL_VIDEODRIVER", "LD_LIBRARY_PATH"};
        Options.StderrPath = (Folder / "stderr.txt").string();
        testsupport::Process Program(Options);

        const std::optional<unsigned long> Window = X.WaitForMainWindowOf(Program.Pid(), 10s);
        ASSERT_TRUE(Window) << "no window; see " << Options.StderrPath;
        Image Picture;
        const bool School = testsupport::WaitUntil(
            [&] {
                Picture = X.Capture(X.ClientRect(*Window));
                return testsupport::ShowsTheSchool(Picture);
            },
            10s);
        testsupport::SavePng(Picture, (Folder / "window.png").string());
        EXPECT_TRUE(School) << "no school over cyan; see " << (Folder / "window.png");

        testsupport::PressKey(Server.Display(), *Window, "Escape");
        EXPECT_EQ(Program.Wait(10s), std::optional(0));
    }

    testsupport::TemporaryFolder Folder{"fishtank-install"};
};

TEST_F(InstalledProgramTest, AnInstallShowsTheSchoolStartedAsItsDesktopEntrySays)
{
    const fs::path Prefix = Folder / "prefix";
    Run({CMAKE_PROGRAM, "--install", FISHTANK_BUILD_DIR, "--prefix", Prefix.string()});
    ASSERT_NO_FATAL_FAILURE(ExpectLayout(Prefix));

    const fs::path Entry = Prefix / "share/applications/fishtank.desktop";
    const std::map<std::string, std::string> Keys = ReadDesktopEntry(Entry);
    EXPECT_EQ(Keys.at("Exec"), (Prefix / "bin/fishtank").string());
    EXPECT_EQ(Keys.at("Path"), (Prefix / "share/fishtank").string());
    EXPECT_EQ(Keys.at("Icon"), "fishtank");
    StartAsTheEntrySays("/", Entry);
}

TEST_F(InstalledProgramTest, ThePackageShowsTheSchoolStartedAsItsDesktopEntrySays)
{
    Run({CPACK_PROGRAM, "--config", std::string(FISHTANK_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B",
         (Folder / "package").string()});
    const fs::path Package =
        Folder / "package" / ("fishtank_" FISHTANK_VERSION "_" + Run({"dpkg", "--print-architecture"}) + ".deb");
    ASSERT_TRUE(fs::is_regular_file(Package)) << Package;

    // Its dependencies are worked out from the binaries, and lintian finds no error.
    EXPECT_NE(Run({"dpkg-deb", "--field", Package.string(), "Depends"}).find("libsdl2"), std::string::npos);
    Run({"lintian", "--fail-on", "error", Package.string()});

    const fs::path Root = Folder / "root";
    Run({"dpkg-deb", "--extract", Package.string(), Root.string()});
    ASSERT_NO_FATAL_FAILURE(ExpectLayout(Root / "usr"));
    const fs::path Entry = Root / "usr/share/applications/fishtank.desktop";
    EXPECT_EQ(ReadDesktopEntry(Entry).at("Exec"), "/usr/bin/fishtank");
    EXPECT_EQ(ReadDesktopEntry(Entry).at("Path"), "/usr/share/fishtank");
    StartAsTheEntrySays(Root, Entry);
}

} // namespace
