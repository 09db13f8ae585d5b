// Conformance with BMP Suite: its page names, for each file, the reference pictures
// a correct reader may produce.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "BmpReader.h"
#include "Graphics.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path SuiteDir = FISHTANK_BMPSUITE_DIR;

std::vector<std::uint8_t> ReadBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

struct Reference
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

// libpng reports an error by jumping back to the setjmp here. Nothing this function
// changes after the setjmp is its own (the picture and its rows belong to the caller),
// so the jump finds every local as it was.
bool DecodePng(std::FILE* File, Reference& Result, std::vector<png_bytep>& Rows)
{
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png != nullptr ? png_create_info_struct(Png) : nullptr;
    if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
        png_destroy_read_struct(&Png, &Info, nullptr);
        return false;
    }
    png_init_io(Png, File);
    png_read_info(Png, Info);
    png_set_expand(Png);
    png_set_scale_16(Png);
    png_set_gray_to_rgb(Png);
    png_set_add_alpha(Png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(Png, Info);
    Result.Width = int(png_get_image_width(Png, Info));
    Result.Height = int(png_get_image_height(Png, Info));
    Result.Rgba.resize(std::size_t(Result.Width) * std::size_t(Result.Height) * 4);
    Rows.resize(std::size_t(Result.Height));
    for (std::size_t y = 0; y < Rows.size(); ++y)
        Rows[y] = Result.Rgba.data() + y * std::size_t(Result.Width) * 4;
    png_read_image(Png, Rows.data());
    png_destroy_read_struct(&Png, &Info, nullptr);
    return true;
}

// Reads a PNG as 8-bit RGBA. 16-bit channels are scaled with rounding, not gamma
// converted: the references store the same colour values as the BMP files.
Reference ReadPng(const fs::path& Path)
{
    Reference Result;
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr) {
        ADD_FAILURE() << "cannot open " << Path;
        return Result;
    }
    std::vector<png_bytep> Rows;
    if (!DecodePng(File, Result, Rows)) {
        ADD_FAILURE() << "cannot read " << Path;
        Result.Rgba.clear();
    }
    std::fclose(File);
    return Result;
}

// The reference pictures of each file, as "g/pal8.bmp" -> {"pal8.png"}, read from the
// suite's page: each table row names the file and then its references.
std::map<std::string, std::vector<std::string>> ReferencesFromPage()
{
    const std::vector<std::uint8_t> Bytes = ReadBytes(SuiteDir / "html" / "bmpsuite.html");
    const std::string Page(Bytes.begin(), Bytes.end());
    const std::regex FileName(R"(([gqbx]/[\w-]+\.bmp))");
    const std::regex Image(R"re(<img[^>]*src="([\w-]+\.png)")re");
    std::map<std::string, std::vector<std::string>> Result;
    std::size_t Start = 0;
    while (Start < Page.size()) {
        std::size_t End = Page.find("<tr", Start + 1);
        if (End == std::string::npos)
            End = Page.size();
        const std::string Row = Page.substr(Start, End - Start);
        Start = End;
        std::smatch Name;
        if (!std::regex_search(Row, Name, FileName))
            continue;
        std::vector<std::string>& Refs = Result[Name[1]];
        for (auto It = std::sregex_iterator(Row.begin(), Row.end(), Image); It != std::sregex_iterator(); ++It)
            Refs.push_back((*It)[1]);
    }
    return Result;
}

std::vector<std::string> FilesIn(const std::string& Dir)
{
    std::vector<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(SuiteDir / Dir))
        if (Entry.path().extension() == ".bmp")
            Names.push_back(Dir + "/" + Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// How far a decoded picture is from a reference: the largest difference of any
// colour channel, or -1 when the sizes differ. The picture holds no alpha, so only
// the colour of pixels the reference shows at all (alpha above 0) is compared.
int Distance(const bmp::Picture& Picture, const Reference& Ref)
{
    if (Picture.Width != Ref.Width || Picture.Height != Ref.Height || Ref.Rgba.empty())
        return -1;
    int Worst = 0;
    for (std::size_t i = 0; i < Picture.Pixels.size(); ++i) {
        const std::uint8_t* Expected = &Ref.Rgba[4 * i];
        if (Expected[3] == 0)
            continue;
        const std::uint32_t Got = Picture.Pixels[i];
        const int Channels[3] = {int(Got >> 16 & 0xFF), int(Got >> 8 & 0xFF), int(Got & 0xFF)};
        for (int c = 0; c < 3; ++c)
            Worst = std::max(Worst, std::abs(Channels[c] - Expected[c]));
    }
    return Worst;
}

// Whether the picture is one of the file's references. Two sets of references are
// one step off the files' own colours in some channels: those of the 8-bit palette
// pictures (a palette green of 43 appears as 42), and the 8-bit reference of the
// picture with 11-bit channels, which holds its colours more finely than 8 bits can.
::testing::AssertionResult MatchesAReference(const std::string& File, const bmp::Picture& Picture,
                                             const std::vector<std::string>& Refs)
{
    const std::string Base = fs::path(File).filename().string();
    const int Tolerance = Base.starts_with("pal8") || Base == "rgb32-111110.bmp" ? 1 : 0;
    std::string Seen;
    for (const std::string& Name : Refs) {
        const int D = Distance(Picture, ReadPng(SuiteDir / "html" / Name));
        if (D >= 0 && D <= Tolerance)
            return ::testing::AssertionSuccess();
        Seen += " " + Name + (D < 0 ? " (size differs)" : " (off by " + std::to_string(D) + ")");
    }
    return ::testing::AssertionFailure() << File << " " << Picture.Width << "x" << Picture.Height
                                         << " matches no reference:" << Seen;
}

class BmpSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fs::is_directory(SuiteDir)) << SuiteDir;
        Refs = new std::map<std::string, std::vector<std::string>>(ReferencesFromPage());
    }
    static void TearDownTestSuite()
    {
        delete Refs;
        Refs = nullptr;
    }

    static const std::vector<std::string>& RefsOf(const std::string& File)
    {
        static const std::vector<std::string> None;
        const auto It = Refs->find(File);
        return It == Refs->end() ? None : It->second;
    }

    static std::map<std::string, std::vector<std::string>>* Refs;
};

std::map<std::string, std::vector<std::string>>* BmpSuite::Refs = nullptr;

TEST_F(BmpSuite, GoodFilesMatchTheirReferences)
{
    const std::vector<std::string> Files = FilesIn("g");
    ASSERT_FALSE(Files.empty());
    for (const std::string& File : Files) {
        SCOPED_TRACE(File);
        ASSERT_FALSE(RefsOf(File).empty()) << "the page names no reference for " << File;
        const bmp::DecodeResult Result = bmp::Decode(ReadBytes(SuiteDir / File));
        ASSERT_EQ(Result.Status, bmp::DecodeStatus::Ok) << Result.Reason;
        EXPECT_TRUE(MatchesAReference(File, Result.Image, RefsOf(File)));
    }
}

TEST_F(BmpSuite, QuestionableFilesMatchTheirReferencesOrAreRefused)
{
    const std::vector<std::string> Files = FilesIn("q");
    ASSERT_FALSE(Files.empty());
    std::string Accepted;
    std::string Refused;
    for (const std::string& File : Files) {
        SCOPED_TRACE(File);
        TBitmap Bitmap;
        try {
            Bitmap.LoadFromFile((SuiteDir / File).string());
        } catch (const EInvalidGraphic& E) {
            EXPECT_STREQ(E.what(), "Bitmap image is not valid");
            Refused += " " + File + " (" + bmp::Decode(ReadBytes(SuiteDir / File)).Reason + ")\n";
            continue;
        }
        const bmp::Picture Picture{Bitmap.Width(), Bitmap.Height(), Bitmap.Pixels()};
        EXPECT_TRUE(MatchesAReference(File, Picture, RefsOf(File)));
        Accepted += " " + File;
    }
    std::cout << "Accepted:" << Accepted << "\nRefused:\n" << Refused;
}

// Bad files and other formats need not decode, but must end in a picture no larger
// than the cap or one of the toolkit's errors.
TEST_F(BmpSuite, BadAndForeignFilesFailCleanly)
{
    std::vector<std::string> Files = FilesIn("b");
    const std::vector<std::string> Foreign = FilesIn("x");
    ASSERT_FALSE(Files.empty());
    ASSERT_FALSE(Foreign.empty());
    Files.insert(Files.end(), Foreign.begin(), Foreign.end());
    for (const std::string& File : Files) {
        SCOPED_TRACE(File);
        TBitmap Bitmap;
        std::string Outcome;
        try {
            Bitmap.LoadFromFile((SuiteDir / File).string());
            Outcome = std::to_string(Bitmap.Width()) + "x" + std::to_string(Bitmap.Height());
            EXPECT_LE(std::int64_t(Bitmap.Width()) * Bitmap.Height(), bmp::MaxPixels);
        } catch (const EInvalidGraphic& E) {
            Outcome = E.what();
        } catch (const EReadError& E) {
            Outcome = E.what();
        }
        std::cout << "  " << File << ": " << Outcome << " " << bmp::Decode(ReadBytes(SuiteDir / File)).Reason
                  << "\n";
    }
}

} // namespace
