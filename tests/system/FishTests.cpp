// Fish textures on the real software runtime, and the school's spawning and motion.
#include "RecordingDevice.h"
#include "TestBinding.h"

#include <BmpBuilder.h>
#include <ErrorText.h>
#include <MainForm.h>
#include <PlatformTesting.h>
#include <School.h>
#include <TemporaryFolder.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;

using testsupport::Rgb;

// Builds fish from small bitmaps written to a temporary folder, then checks the texels, message
// boxes and motion that come out. A test either calls UseRealRuntime, puts a recording device
// straight into frmD3D->D3DDevice, or leaves the form without a device to see a fish do without
// one. The form, the Fishes array and the installed hooks are globals, so SetUp and TearDown must
// leave them clean for the next test. The derived school fixture also moves into the picture
// folder and reseeds the random generator before each CreateSchool, which makes spawning
// repeatable.
class FishTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frmD3D = new TfrmD3D(Application);
        // Answering IDOK at once keeps a reported error from waiting for a user; the text is kept
        // as "Caption: Text" for the tests to compare.
        platformtesting::SetMessageBoxHook([this](HWND, const char* Text, const char* Caption, UINT) {
            Boxes.push_back(std::string(Caption) + ": " + Text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        // Fish go before the form, so their textures are released while the form still holds its
        // device.
        for (auto& Fish : Fishes)
            Fish.reset();
        TObject::Free(frmD3D);
        frmD3D = nullptr;
        // This hook captures the fixture by pointer and must not stay installed once the fixture
        // is destroyed.
        platformtesting::SetMessageBoxHook({});
        testbinding::SetDirect3DFactory({});
    }

    void UseRealRuntime()
    {
        // The factory is set before InitD3D so that the device comes from the real runtime. A
        // failed ASSERT leaves only this helper, not the test that called it.
        testbinding::SetDirect3DFactory(testbinding::RealDirect3D8);
        ASSERT_EQ(frmD3D->InitD3D(), D3D_OK);
        ASSERT_EQ(frmD3D->InitVB(), D3D_OK);
    }

    // Pixel is asked for x from the left and y from the top of the picture. The returned path is
    // what TFish takes as its file.
    std::string Bitmap(const std::string& Name, int Width, int Height, const std::function<Rgb(int, int)>& Pixel)
    {
        const std::vector<std::uint8_t> Bytes = testsupport::EncodeBmp(testsupport::Bmp24(Width, Height, Pixel));
        return Folder.Write(Name, Bytes.data(), Bytes.size());
    }

    // Level 0 of a fish's texture, row by row as the runtime holds it.
    static std::vector<DWORD> Texels(TFish& Fish)
    {
        D3DLOCKED_RECT Locked;
        EXPECT_EQ(Fish.Texture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<DWORD> Result(SpriteSize * SpriteSize);
        // Rows are copied one by one because Pitch may be larger than the 512 bytes of 128 texels.
        // The result has no gaps: row r, column c is at r * SpriteSize + c.
        for (int Row = 0; Row < SpriteSize; ++Row)
            std::memcpy(&Result[size_t(Row) * SpriteSize], static_cast<BYTE*>(Locked.pBits) + Row * Locked.Pitch,
                        SpriteSize * 4);
        EXPECT_EQ(Fish.Texture->UnlockRect(0), D3D_OK);
        return Result;
    }

    testsupport::TemporaryFolder Folder{"fishtank-fish"};
    std::vector<std::string> Boxes;
    // Outlives the window, whose recording device writes to it until the window goes.
    recording::CallLog Log;
};

TEST_F(FishTest, OnlyTheExactKeyColourTurnsTransparent)
{
    UseRealRuntime();
    // A pixel equal to the key keeps its colour but gets alpha 0, so {0, 255, 0} becomes
    // 0x0000FF00. One step off in a single channel stays opaque: {1, 255, 0} gives 0xFF01FF00. The
    // red cases would show red and blue being swapped.
    const struct
    {
        Rgb Pixel;
        Rgb Key;
        DWORD Texel;
    } Cases[] = {
        {{0, 255, 0}, {0, 255, 0}, 0x0000FF00},     {{255, 0, 0}, {255, 0, 0}, 0x00FF0000},
        {{0, 254, 0}, {0, 255, 0}, 0xFF00FE00},     {{1, 255, 0}, {0, 255, 0}, 0xFF01FF00},
        {{0, 255, 1}, {0, 255, 0}, 0xFF00FF01},     {{10, 20, 30}, {0, 255, 0}, 0xFF0A141E},
        {{10, 20, 30}, {255, 0, 0}, 0xFF0A141E},    {{255, 0, 0}, {0, 255, 0}, 0xFFFF0000},
    };
    for (const auto& Case : Cases) {
        std::string File = Bitmap("flat.bmp", 4, 4, [&](int, int) { return Case.Pixel; });
        TFish Fish(File, Case.Key.R, Case.Key.G, Case.Key.B);
        ASSERT_TRUE(Fish.Texture);
        std::vector<DWORD> T = Texels(Fish);
        // Reducing the texels to a set checks the whole texture at once: a single stray value
        // would add a second element.
        EXPECT_EQ(std::set<DWORD>(T.begin(), T.end()), std::set<DWORD>{Case.Texel})
            << int(Case.Pixel.R) << "," << int(Case.Pixel.G) << "," << int(Case.Pixel.B);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(FishTest, PictureIsStoredBottomRowFirstAndFillsTheTextureWhateverItsSize)
{
    UseRealRuntime();
    // Each quadrant its own colour: the top-left must land at row 127, column 0.
    auto Quadrants = [](int W, int H) {
        return [W, H](int x, int y) -> Rgb {
            bool Right = x >= W / 2, Bottom = y >= H / 2;
            return {BYTE(Right ? 200 : 10), BYTE(Bottom ? 100 : 20), 30};
        };
    };
    // One size fits exactly, one must be enlarged by different factors in each direction, and one
    // must be shrunk.
    for (auto [W, H] : {std::pair{128, 128}, std::pair{64, 32}, std::pair{300, 200}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        TFish Fish(Bitmap("quad.bmp", W, H, Quadrants(W, H)), 0, 255, 0);
        std::vector<DWORD> T = Texels(Fish);
        auto At = [&](int Row, int Col) { return T[size_t(Row) * SpriteSize + size_t(Col)]; };
        EXPECT_EQ(At(127, 0), 0xFF0A141Eu);   // top left
        EXPECT_EQ(At(127, 127), 0xFFC8141Eu); // top right
        EXPECT_EQ(At(0, 0), 0xFF0A641Eu);     // bottom left
        EXPECT_EQ(At(0, 127), 0xFFC8641Eu);   // bottom right
        // Scaled separately in width and height: the halves meet in the middle.
        EXPECT_EQ(At(64, 63), 0xFF0A141Eu);
        // Texture row 63 is picture row 127 - 63 = 64, the first of the lower half, and column 64
        // is the first of the right half, hence {200, 100, 30}.
        EXPECT_EQ(At(63, 64), 0xFFC8641Eu);
    }
}

TEST_F(FishTest, MirrorFlipsEveryRowAndTwiceRestoresTheTexture)
{
    UseRealRuntime();
    // Red holds x and green holds y, so no two texels are alike and any misplaced one shows. Green
    // stops at 127, so nothing matches the key.
    TFish Fish(Bitmap("ramp.bmp", 128, 128, [](int x, int y) { return Rgb{BYTE(x), BYTE(y), BYTE(x ^ y)}; }), 0,
               255, 0);
    const std::vector<DWORD> Built = Texels(Fish);

    ASSERT_EQ(Fish.Mirror(), D3D_OK);
    const std::vector<DWORD> Mirrored = Texels(Fish);
    for (int i = 0; i < SpriteSize; ++i)
        for (int j = 0; j < SpriteSize; ++j)
            ASSERT_EQ(Mirrored[size_t(i) * SpriteSize + size_t(j)], Built[size_t(i) * SpriteSize + size_t(127 - j)]);

    ASSERT_EQ(Fish.Mirror(), D3D_OK);
    EXPECT_EQ(Texels(Fish), Built);
}

TEST_F(FishTest, FishOfOneKindHaveTexturesOfTheirOwn)
{
    UseRealRuntime();
    // The halves differ in red, so mirroring is sure to change the texture; a symmetric picture
    // would prove nothing.
    std::string File = Bitmap("left.bmp", 8, 8, [](int x, int) { return Rgb{BYTE(x < 4 ? 0 : 200), 50, 50}; });
    TFish First(File, 0, 255, 0);
    TFish Second(File, 0, 255, 0);
    EXPECT_NE(First.Texture.Get(), Second.Texture.Get());
    const std::vector<DWORD> Before = Texels(Second);
    First.Mirror();
    EXPECT_EQ(Texels(Second), Before);
    EXPECT_NE(Texels(First), Before);
}

TEST_F(FishTest, DestroyingAFishDropsExactlyOneReferenceToItsTexture)
{
    UseRealRuntime();
    auto Fish = std::make_unique<TFish>(Bitmap("one.bmp", 2, 2, [](int, int) { return Rgb{1, 2, 3}; }), 0, 255, 0);
    IDirect3DTexture8* Texture = Fish->Texture.Get();
    // This extra reference keeps the texture alive after the fish is gone. Release then returns 0
    // only if the fish gave up its own reference.
    Texture->AddRef();
    Fish.reset();
    EXPECT_EQ(Texture->Release(), 0u);
}

TEST_F(FishTest, AFishWithoutATextureCannotBeMirrored)
{
    // No device: the fish is made quietly, without a texture.
    TFish Fish(Bitmap("one.bmp", 2, 2, [](int, int) { return Rgb{1, 2, 3}; }), 0, 255, 0);
    EXPECT_FALSE(Fish.Texture);
    EXPECT_EQ(Fish.Mirror(), E_FAIL);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(FishTest, AMissingFileRaisesTheOpenErrorWithItsName)
{
    UseRealRuntime();
    try {
        TFish Fish("no-such-fish.bmp", 0, 255, 0);
        // Reached only if the constructor returns. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no error raised";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message, "Cannot open file no-such-fish.bmp");
    }
}

TEST_F(FishTest, RowsAreWrittenAndFlippedAtTheirOwnPitch)
{
    // Rows 600 bytes apart, the bytes past the 128th texel of each marked.
    auto* Device = new recording::Device(Log, "Device");
    // Set before the fish is made, since its texture takes the pitch when it is created. Each row
    // then has 600 - 512 = 88 bytes of padding.
    Device->TexturePitch = 600;
    frmD3D->D3DDevice.Reset(Device);
    TFish Fish(Bitmap("ramp.bmp", 128, 128, [](int x, int y) { return Rgb{BYTE(x), BYTE(y), 7}; }), 0, 255, 0);
    auto* Texture = static_cast<recording::Texture*>(Fish.Texture.Get());
    ASSERT_EQ(Texture->Pitch, 600);

    // The picture's row y lands at texel row 127 - y.
    EXPECT_EQ(Texture->Texel(0, 5), 0xFF057F07u);
    // Texel row 127 is picture row 0, so column 9 holds {9, 0, 7}.
    EXPECT_EQ(Texture->Texel(127, 9), 0xFF090007u);
    Fish.Mirror();
    // Column 5 moves to 127 - 5 = 122 in the same row.
    EXPECT_EQ(Texture->Texel(0, 122), 0xFF057F07u);
    Fish.Mirror();
    EXPECT_EQ(Texture->Texel(127, 9), 0xFF090007u);

    // The marks must survive the build and both flips, which shows that neither wrote beyond a
    // row's 128 texels.
    for (int Row = 0; Row < 128; ++Row)
        for (int Byte = 512; Byte < 600; ++Byte)
            ASSERT_EQ(Texture->Bits[size_t(Row) * 600 + size_t(Byte)], 0xAB) << Row << ":" << Byte;
}

TEST_F(FishTest, DirectXFailuresWhileBuildingAreReportedOnceAndTheFishComesBack)
{
    // When CreateTexture fails there is no texture to keep; the two later calls fail on one that
    // already exists, and the fish holds on to it.
    const struct
    {
        const char* FailingCall;
        bool KeepsTexture;
    } Cases[] = {{"CreateTexture", false}, {"Tex.LockRect", true}, {"Tex.UnlockRect", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.FailingCall);
        Log.Failures = {{Case.FailingCall, D3DERR_OUTOFVIDEOMEMORY}};
        // Each case needs a new device, because the report in the case before released the last
        // one.
        frmD3D->D3DDevice.Reset(new recording::Device(Log, "Device"));
        Boxes.clear();

        TFish Fish(Bitmap("one.bmp", 2, 2, [](int, int) { return Rgb{1, 2, 3}; }), 0, 255, 0);

        // Comparing the whole list also proves that there was exactly one box.
        EXPECT_EQ(Boxes, std::vector<std::string>{"InitTexture: " + std::string(ErrorText(D3DERR_OUTOFVIDEOMEMORY))});
        EXPECT_EQ(bool(Fish.Texture), Case.KeepsTexture);
        // The report released the device: the fish that follow find none.
        EXPECT_FALSE(frmD3D->D3DDevice);
    }
}

// The school, built in a folder of four pictures of our own.
class SchoolTest : public FishTest
{
protected:
    void SetUp() override
    {
        FishTest::SetUp();
        // Red rises from 0 at the left to 120 at the right, which lets a test read from a texture
        // which way round it is.
        for (const char* Name : {"Fish1.bmp", "Fish2.bmp", "Fish3.bmp", "Fish4.bmp"})
            Bitmap(Name, 4, 4, [](int x, int) { return Rgb{BYTE(x * 40), 90, 90}; });
        Previous = fs::current_path();
        fs::current_path(Folder.Path());
    }
    void TearDown() override
    {
        // The working directory belongs to the whole process, so it is put back before the
        // temporary folder is removed and later tests run.
        fs::current_path(Previous);
        FishTest::TearDown();
    }

    // Holds copies of the values, so one school can still be compared after CreateSchool has made
    // the next.
    struct Snapshot
    {
        float X, Y, Speed, Size;
        bool operator==(const Snapshot&) const = default;
    };
    static std::vector<Snapshot> School()
    {
        std::vector<Snapshot> Result;
        for (auto& Fish : Fishes)
            Result.push_back({Fish->X, Fish->Y, Fish->Speed, Fish->Size});
        return Result;
    }

    fs::path Previous;
};

TEST_F(SchoolTest, TheSameSeedGivesTheSameSchool)
{
    SetRandSeed(20261216);
    CreateSchool();
    const auto First = School();
    SetRandSeed(20261216);
    CreateSchool();
    EXPECT_EQ(School(), First);
    SetRandSeed(7);
    CreateSchool();
    EXPECT_NE(School(), First);
}

TEST_F(SchoolTest, SpawnedValuesStayInTheirRanges)
{
    std::set<float> Heights, Sizes;
    for (std::uint64_t Seed = 1; Seed <= 200; ++Seed) {
        SetRandSeed(Seed);
        CreateSchool();
        for (auto& Fish : Fishes) {
            ASSERT_TRUE(Fish);
            EXPECT_GE(Fish->X, -0.5f);
            EXPECT_LT(Fish->X, 0.5f);
            EXPECT_GE(Fish->Speed, -0.05f);
            EXPECT_LT(Fish->Speed, 0.05f);
            Heights.insert(Fish->Y);
            Sizes.insert(Fish->Size);
        }
    }
    // Sixty steps each: heights from -0.30 to 0.29, sizes from 0.40 to 0.99. Equal sets mean that
    // nothing fell outside and that 200 seeds reached every step. The comparison is exact, so the
    // values are worked out in double and then narrowed to float.
    std::set<float> AllowedHeights, AllowedSizes;
    for (int n = 0; n < 60; ++n) {
        AllowedHeights.insert(float((n - 30) / 100.0));
        AllowedSizes.insert(float((n + 40) / 100.0));
    }
    EXPECT_EQ(Heights, AllowedHeights);
    EXPECT_EQ(Sizes, AllowedSizes);
}

TEST_F(SchoolTest, AFishTurnsOnlyStrictlyBeyondTheBoundsAndNeverTwiceInARow)
{
    frmD3D->D3DDevice.Reset(new recording::Device(Log, "Device"));
    TFish Fish((Folder / "Fish1.bmp").string(), 0, 255, 0);
    // Each flip unlocks the texture once, so the unlocks count the turns. Building the fish
    // unlocks it too, which is why the log is cleared before the first move.
    auto Mirrors = [&] { return std::count(Log.Calls.begin(), Log.Calls.end(), "Tex.UnlockRect(0)"); };
    Log.Calls.clear();

    // Quarters are exact in binary, so the positions can be compared with EXPECT_EQ and the bound
    // of 1.5 is hit precisely.
    Fish.X = 1.25f;
    Fish.Speed = 0.25f;
    Fish.Move(); // exactly 1.5: no turn
    EXPECT_EQ(Fish.X, 1.5f);
    EXPECT_EQ(Fish.Speed, 0.25f);
    EXPECT_EQ(Mirrors(), 0);

    Fish.Move(); // beyond: turn, still beyond
    EXPECT_EQ(Fish.X, 1.75f);
    EXPECT_EQ(Fish.Speed, -0.25f);
    EXPECT_EQ(Mirrors(), 1);

    Fish.Move(); // back inside, no second turn
    EXPECT_EQ(Fish.X, 1.5f);
    EXPECT_EQ(Mirrors(), 1);

    // Speed is still -0.25 here: the first move reaches exactly -1.5 without a turn, the second
    // reaches -1.75 and turns.
    Fish.X = -1.25f;
    Fish.Move();
    Fish.Move();
    EXPECT_EQ(Fish.X, -1.75f);
    EXPECT_EQ(Fish.Speed, 0.25f);
    EXPECT_EQ(Mirrors(), 2);

    // A fish that does not swim never turns.
    Fish.X = 0.1f;
    Fish.Speed = 0.0f;
    for (int i = 0; i < 1000; ++i)
        Fish.Move();
    EXPECT_EQ(Fish.X, 0.1f);
    EXPECT_EQ(Mirrors(), 2);
}

TEST_F(SchoolTest, ATextureIsMirroredExactlyWhileItsFishSwimsLeft)
{
    UseRealRuntime();
    for (std::uint64_t Seed = 1; Seed <= 5; ++Seed) {
        SetRandSeed(Seed);
        CreateSchool();
        // A fish at nearly 0.05 a step covers almost 20 units in 400 steps, against 3 between the
        // bounds, so fast fish turn several times.
        for (int Step = 0; Step < 400; ++Step) {
            for (auto& Fish : Fishes) {
                // The pictures are dark on the left and bright on the right.
                std::vector<DWORD> T = Texels(*Fish);
                // Compares the red of the first and last texel in row 0: 0 against 120 as drawn,
                // 120 against 0 when mirrored. The mask leaves out alpha and the other colours.
                const bool Mirrored = (T[0] & 0xFF0000) > (T[127] & 0xFF0000);
                // Checked before the move, so the state straight after spawning counts too. A fish
                // with speed 0 must be unmirrored.
                ASSERT_EQ(Mirrored, Fish->Speed < 0.0f) << "seed " << Seed << " step " << Step;
                Fish->Move();
            }
        }
    }
}

} // namespace
