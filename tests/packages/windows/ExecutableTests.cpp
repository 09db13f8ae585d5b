// What Windows reads from a fishtank.exe: its first icon, with every image of the icon
// file the build drew, and its version information as the build set it.
//
//   executable_tests.exe PROGRAM.exe ICON.ico
//
// The package's test runs it on the program it unpacked from the zip.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Program;
std::string IconFile;

std::vector<unsigned char> Contents(const std::string& File)
{
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

unsigned Number(const unsigned char* At, int Size)
{
    unsigned Value = 0;
    for (int I = Size; I-- > 0;)
        Value = Value << 8 | At[I];
    return Value;
}

// An icon file is a directory of 16-byte entries after a 6-byte header, each giving an
// image's size, its length and where in the file it starts. An icon resource keeps the
// same directory with 14-byte entries, each ending in the number of the RT_ICON
// resource that holds the image.
struct IconImage
{
    unsigned Width = 0;
    unsigned Height = 0;
    unsigned Bits = 0;
    std::vector<unsigned char> Data;
};

std::vector<IconImage> FileImages(const std::vector<unsigned char>& File)
{
    std::vector<IconImage> Images;
    if (File.size() < 6)
        return Images;
    for (unsigned I = 0; I < Number(&File[4], 2); ++I) {
        const unsigned char* Entry = &File.at(6 + 16 * I);
        const unsigned Length = Number(Entry + 8, 4);
        const unsigned Start = Number(Entry + 12, 4);
        if (Start + size_t(Length) > File.size())
            break;
        Images.push_back({Entry[0], Entry[1], Number(Entry + 6, 2),
                          std::vector<unsigned char>(File.begin() + Start, File.begin() + Start + Length)});
    }
    return Images;
}

std::vector<unsigned char> Resource(HMODULE Module, LPCSTR Name, LPCSTR Type)
{
    HRSRC Found = FindResourceA(Module, Name, Type);
    HGLOBAL Loaded = Found ? LoadResource(Module, Found) : nullptr;
    const auto* Bytes = static_cast<const unsigned char*>(Loaded ? LockResource(Loaded) : nullptr);
    return Bytes ? std::vector<unsigned char>(Bytes, Bytes + SizeofResource(Module, Found))
                 : std::vector<unsigned char>{};
}

// Resources are listed named ones first, by name, then numbered ones by number.
BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR Name, LONG_PTR Into)
{
    auto& First = *reinterpret_cast<std::string*>(Into);
    First = IS_INTRESOURCE(Name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(Name)) : Name;
    return FALSE;
}

class ExecutableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Module = LoadLibraryExA(Program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(Module, nullptr) << Program << " cannot be opened for its resources";
    }

    void TearDown() override
    {
        if (Module)
            FreeLibrary(Module);
    }

    HMODULE Module = nullptr;
};

// Explorer and the taskbar show an executable's first icon; the toolkit gives its
// windows the one named MAINICON. It is the same one, holding the icon file's every
// image as it was drawn.
TEST_F(ExecutableTest, TheFirstIconIsTheProgramsInEverySizeItWasDrawn)
{
    std::string First;
    EnumResourceNamesA(Module, RT_GROUP_ICON, &TakeFirstName, reinterpret_cast<LONG_PTR>(&First));
    EXPECT_EQ(First, "MAINICON");

    const std::vector<IconImage> Drawn = FileImages(Contents(IconFile));
    ASSERT_FALSE(Drawn.empty()) << IconFile << " holds no image";
    const std::vector<unsigned char> Group = Resource(Module, "MAINICON", RT_GROUP_ICON);
    ASSERT_GE(Group.size(), 6u) << "no icon MAINICON";
    ASSERT_EQ(Number(&Group[4], 2), Drawn.size());
    ASSERT_EQ(Group.size(), 6 + 14 * Drawn.size());
    for (size_t I = 0; I < Drawn.size(); ++I) {
        const unsigned char* Entry = &Group[6 + 14 * I];
        SCOPED_TRACE("image " + std::to_string(I) + ", " + std::to_string(Drawn[I].Width) + " px");
        EXPECT_EQ(Entry[0], Drawn[I].Width);
        EXPECT_EQ(Entry[1], Drawn[I].Height);
        EXPECT_EQ(Number(Entry + 6, 2), Drawn[I].Bits);
        const std::vector<unsigned char> Image =
            Resource(Module, MAKEINTRESOURCEA(Number(Entry + 12, 2)), RT_ICON);
        EXPECT_TRUE(Image == Drawn[I].Data) << "the image differs from the icon file's";
    }

    // Windows makes icons of the sizes it shows from it.
    for (const int Size : {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CXICON), 48, 256}) {
        HICON Icon = static_cast<HICON>(LoadImageA(Module, "MAINICON", IMAGE_ICON, Size, Size, LR_DEFAULTCOLOR));
        EXPECT_NE(Icon, nullptr) << "no " << Size << " px icon";
        if (Icon)
            DestroyIcon(Icon);
    }
}

// What Explorer's properties show of the program.
TEST_F(ExecutableTest, TheVersionInformationReadsBackAsSet)
{
    DWORD Ignored = 0;
    const DWORD Size = GetFileVersionInfoSizeA(Program.c_str(), &Ignored);
    ASSERT_NE(Size, 0u) << "no version information";
    std::vector<char> Information(Size);
    ASSERT_TRUE(GetFileVersionInfoA(Program.c_str(), 0, Size, Information.data()));

    void* Value = nullptr;
    UINT Length = 0;
    ASSERT_TRUE(VerQueryValueA(Information.data(), "\\", &Value, &Length) && Length >= sizeof(VS_FIXEDFILEINFO));
    const auto& Fixed = *static_cast<const VS_FIXEDFILEINFO*>(Value);
    const DWORD Major = FISHTANK_VERSION_MAJOR, Minor = FISHTANK_VERSION_MINOR, Patch = FISHTANK_VERSION_PATCH;
    EXPECT_EQ(Fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(Fixed.dwFileVersionMS, Major << 16 | Minor);
    EXPECT_EQ(Fixed.dwFileVersionLS, Patch << 16);
    EXPECT_EQ(Fixed.dwProductVersionMS, Major << 16 | Minor);
    EXPECT_EQ(Fixed.dwProductVersionLS, Patch << 16);
    EXPECT_EQ(Fixed.dwFileType, DWORD(VFT_APP));
    EXPECT_EQ(Fixed.dwFileOS, DWORD(VOS_NT_WINDOWS32));
    EXPECT_EQ(Fixed.dwFileFlags & Fixed.dwFileFlagsMask, 0u) << "marked as a debug, patched or private build";

    // The texts are in U.S. English, in Unicode, as the translation table says.
    ASSERT_TRUE(VerQueryValueA(Information.data(), "\\VarFileInfo\\Translation", &Value, &Length) && Length >= 4);
    EXPECT_EQ(static_cast<const WORD*>(Value)[0], 0x0409);
    EXPECT_EQ(static_cast<const WORD*>(Value)[1], 1200);
    const struct
    {
        const char* Name;
        const char* Text;
    } Texts[] = {
        {"ProductName", "fishtank"},
        {"FileDescription", "fishtank"},
        {"ProductVersion", FISHTANK_VERSION},
        {"FileVersion", FISHTANK_VERSION},
        {"CompanyName", FISHTANK_VENDOR},
        {"LegalCopyright", FISHTANK_COPYRIGHT},
        {"Comments", FISHTANK_SUMMARY},
        {"InternalName", "fishtank"},
        {"OriginalFilename", "fishtank.exe"},
    };
    for (const auto& Wanted : Texts) {
        const std::string Path = std::string("\\StringFileInfo\\040904B0\\") + Wanted.Name;
        EXPECT_TRUE(VerQueryValueA(Information.data(), Path.c_str(), &Value, &Length) &&
                    std::string(static_cast<const char*>(Value)) == Wanted.Text)
            << Wanted.Name << " is not \"" << Wanted.Text << "\"";
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: executable_tests.exe PROGRAM.exe ICON.ico\n");
        return 2;
    }
    Program = argv[1];
    IconFile = argv[2];
    return RUN_ALL_TESTS();
}
