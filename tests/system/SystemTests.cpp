// The program's own code against recording Direct3D objects and, where the pixels
// matter, the real software runtime.
#include "RecordingDevice.h"
#include "TestBinding.h"

#include <BmpBuilder.h>
#include <ErrorText.h>
#include <MainForm.h>
#include <PlatformTesting.h>
#include <School.h>
#include <Scene.h>
#include <TemporaryFolder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using recording::CallLog;

// One message box as the hook received it. CallsBefore and RenderingAtBox are snapshots from that
// moment, so a test can tell what had already happened when the box opened from what came later.
struct Box
{
    std::string Text;
    std::string Caption;
    UINT Type;
    HWND Owner;
    std::vector<std::string> CallsBefore;
    bool RenderingAtBox;
};

// A main window made the way the application makes it, but without its creation
// handler, so each test sets up exactly the Direct3D objects it needs.
class MainWindowTest : public ::testing::Test
{
protected:
    // The window comes first because the message box hook reads its Rendering flag. Clearing the
    // factory and FrameCount keeps state outside the fixture from carrying over between tests.
    void SetUp() override
    {
        frmD3D = new TfrmD3D(Application);
        platformtesting::SetMessageBoxHook([this](HWND Owner, const char* Text, const char* Caption, UINT Type) {
            // The log is copied here, so calls made after the box do not change CallsBefore.
            // Returning IDOK answers the box without a user.
            Boxes.push_back({Text, Caption, Type, Owner, Log.Calls, bool(frmD3D->Rendering)});
            return IDOK;
        });
        // The clock reads the Tick member on each query, so a test moves time by assigning to it.
        platformtesting::SetTickSource([this] { return Tick; });
        testbinding::SetDirect3DFactory({});
        FrameCount = 0;
    }

    // The hook and tick source capture this fixture, so they must be cleared before it is
    // destroyed. Freeing the window here, while Log still exists, lets any fakes it holds log
    // their release.
    void TearDown() override
    {
        TObject::Free(frmD3D);
        frmD3D = nullptr;
        platformtesting::SetMessageBoxHook({});
        platformtesting::SetTickSource({});
        testbinding::SetDirect3DFactory({});
    }

    // Puts recording objects into the window's three fields.
    void UseRecordingDevice()
    {
        frmD3D->D3D.Reset(new recording::Direct3D(Log, "Direct3D"));
        // The window's field owns the device; this plain pointer is just a view of it and dangles
        // once the field lets go.
        Device = new recording::Device(Log, "Device");
        frmD3D->D3DDevice.Reset(Device);
        frmD3D->VertexBuffer.Reset(new recording::VertexBuffer(Log, "VertexBuffer"));
    }

    recording::VertexBuffer* Buffer() const
    {
        // Valid while the field holds a recording buffer, either from UseRecordingDevice or made
        // by the recording device.
        return static_cast<recording::VertexBuffer*>(frmD3D->VertexBuffer.Get());
    }

    // A fish with a recording texture, put into a slot of the school.
    TFish* PlaceFish(int Slot, const std::string& TextureName, float X, float Y, float Size)
    {
        // The fish is built from a real one-pixel file, and then its texture is replaced by a
        // named fake so that SetTexture lines show which fish was drawn.
        auto Fish = std::unique_ptr<TFish>(new TFish(BlankBitmapPath(), 0, 255, 0));
        Fish->Texture.Reset(new recording::Texture(Log, TextureName));
        Fish->X = X;
        Fish->Y = Y;
        Fish->Size = Size;
        Fishes[Slot] = std::move(Fish);
        // Drops what the setup logged, including the release of a fish that was in the slot
        // before. Place fish before making the calls to be checked, since earlier lines are lost
        // as well.
        Log.Calls.clear();
        return Fishes[Slot].get();
    }

    // A 1x1 BMP, for fish whose picture does not matter.
    std::string BlankBitmapPath() const
    {
        const std::vector<std::uint8_t> Bytes =
            testsupport::EncodeBmp(testsupport::Bmp24(1, 1, [](int, int) { return testsupport::Rgb{9, 9, 9}; }));
        return Folder.Write("blank.bmp", Bytes.data(), Bytes.size());
    }

    testsupport::TemporaryFolder Folder{"fishtank-system"};

    // The fakes refer to this log. Fishes is not part of the fixture, so a test that places a fish
    // resets its slot before ending; otherwise the texture would later log its release into a
    // destroyed object.
    CallLog Log;
    recording::Device* Device = nullptr;
    std::vector<Box> Boxes;
    DWORD Tick = 1000;
};

TEST(ErrorTextTest, GivesTheTextOfEveryListedCodeAndNoOther)
{
    const struct
    {
        // HRESULT is a signed 32-bit type, so codes with the top bit set need the explicit cast to
        // be allowed in a braced initialiser.
        HRESULT Code;
        const char* Text;
    } Cases[] = {
        {0, "No error occurred."},
        {HRESULT(0x80004005), "An undetermined error occurred inside the Direct3D subsystem."},
        {HRESULT(0x8007000E), "Direct3D could not allocate sufficient memory to complete the call."},
        {HRESULT(0x80070057), "An invalid parameter was passed to the returning function"},
        {HRESULT(0x8876017C), "Direct3D does not have enough display memory to perform the operation."},
        {HRESULT(0x88760818), "The pixel format of the texture surface is not valid."},
        {HRESULT(0x8876081F), "The device does not support the specified texture factor value."},
        {HRESULT(0x88760821), "The currently set render states cannot be used together."},
        {HRESULT(0x88760826),
         "The current textures cannot be used simultaneously. This generally occurs when a multitexture device "
         "requires that all palletized textures simultaneously enabled also share the same palette."},
        {HRESULT(0x88760827), "Internal driver error."},
        {HRESULT(0x88760868),
         "The device is lost and cannot be restored at the current time, so rendering is not possible."},
        {HRESULT(0x8876086C),
         "The method call is invalid. For example, a method's parameter may have an invalid value."},
        // Between two listed codes, but not listed itself.
        {HRESULT(0x88760820), "Unrecognized Error"},
        // Success codes other than 0.
        {1, "Unrecognized Error"},
        {0x7FFFFFFF, "Unrecognized Error"},
        {HRESULT(0x80004004), "Unrecognized Error"},
    };
    // EXPECT_STREQ compares characters rather than pointers, and the code is printed in
    // hexadecimal if a case fails.
    for (const auto& Case : Cases)
        EXPECT_STREQ(ErrorText(Case.Code), Case.Text) << std::hex << Case.Code;
}

TEST_F(MainWindowTest, CleanupReleasesBufferThenDeviceThenDirect3DOnce)
{
    UseRecordingDevice();
    frmD3D->Cleanup();
    EXPECT_EQ(Log.Calls,
              (std::vector<std::string>{"Release(VertexBuffer)", "Release(Device)", "Release(Direct3D)"}));
    EXPECT_FALSE(frmD3D->VertexBuffer);
    EXPECT_FALSE(frmD3D->D3DDevice);
    EXPECT_FALSE(frmD3D->D3D);

    // The second call must add nothing: the fields are already empty, so the log stays at three
    // lines.
    frmD3D->Cleanup();
    EXPECT_EQ(Log.Calls.size(), 3u);
}

TEST_F(MainWindowTest, InitD3DReleasesWhatItHoldsThenCreatesTheWindowedDevice)
{
    UseRecordingDevice();
    recording::Direct3D* Fresh = nullptr;
    testbinding::SetDirect3DFactory([&] {
        // The different name tells the new object apart from the old one, whose
        // "Release(Direct3D)" must come before the first call on the new one.
        Fresh = new recording::Direct3D(Log, "FreshDirect3D");
        Fresh->DisplayFormat = D3DFMT_R5G6B5;
        return Fresh;
    });

    ASSERT_EQ(frmD3D->InitD3D(), D3D_OK);

    // The order differs from Cleanup: here the device is released before the vertex buffer.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Release(Device)", "Release(VertexBuffer)", "Release(Direct3D)",
                                                   "GetAdapterDisplayMode(0)", "CreateDevice(0, 1, hwnd, 0x20)"}));
    EXPECT_EQ(frmD3D->D3D.Get(), Fresh);
    EXPECT_TRUE(frmD3D->D3DDevice);
    EXPECT_FALSE(frmD3D->VertexBuffer);

    // Zeros but for the format of the desktop, discard and windowed (all bits set).
    D3DPRESENT_PARAMETERS Expected;
    // memset also clears any padding between members, which matters because the memcmp below
    // compares all bytes of the structure.
    std::memset(&Expected, 0, sizeof(Expected));
    Expected.BackBufferFormat = D3DFMT_R5G6B5;
    Expected.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Expected.Windowed = BOOL(0xFFFFFFFF);
    // Comparing the whole structure also catches a field that was set without being expected, such
    // as a back buffer size.
    EXPECT_EQ(std::memcmp(&Fresh->LastParams, &Expected, sizeof(Expected)), 0);
}

TEST_F(MainWindowTest, InitD3DReturnsTheFailingCallsCodeAndKeepsWhatItMade)
{
    const struct
    {
        // An empty name selects the case without a factory. The two CreateDevice cases carry
        // different codes to show that the code is passed through and not replaced by a general
        // one.
        const char* FailingCall;
        HRESULT Code;
        bool Direct3DRemains;
    } Cases[] = {
        {"", E_FAIL, false}, // no runtime at all
        {"GetAdapterDisplayMode", D3DERR_NOTAVAILABLE, true},
        {"CreateDevice", D3DERR_INVALIDCALL, true},
        {"CreateDevice", D3DERR_OUTOFVIDEOMEMORY, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.FailingCall);
        Log.Failures.clear();
        if (*Case.FailingCall) {
            Log.Failures[Case.FailingCall] = Case.Code;
            testbinding::SetDirect3DFactory([&] { return new recording::Direct3D(Log, "Direct3D"); });
        } else {
            testbinding::SetDirect3DFactory({});
        }
        EXPECT_EQ(frmD3D->InitD3D(), Case.Code);
        // Once the object exists, a later failure leaves it in the window's field; InitD3D does
        // not undo its earlier steps.
        EXPECT_EQ(bool(frmD3D->D3D), Case.Direct3DRemains);
        EXPECT_FALSE(frmD3D->D3DDevice);
        // Releases what the failed attempt kept, so the next case starts with empty fields.
        frmD3D->Cleanup();
    }
}

TEST_F(MainWindowTest, InitVBCreatesAndBindsTheQuadBuffer)
{
    UseRecordingDevice();
    // Removes the buffer that UseRecordingDevice put in, so the one that gets bound can only come
    // from CreateVertexBuffer. Clearing the log then drops that release.
    frmD3D->VertexBuffer.Clear();
    Log.Calls.clear();

    ASSERT_EQ(frmD3D->InitVB(), D3D_OK);
    // 80 bytes at a stride of 20 make four vertices. The code 0x102 must be the same in buffer
    // creation and in SetVertexShader, since both describe the one vertex layout.
    EXPECT_EQ(Log.Calls,
              (std::vector<std::string>{"CreateVertexBuffer(80, 0x0, 0x102, 0)", "SetStreamSource(0, VertexBuffer, 20)",
                                        "SetVertexShader(0x102)"}));
}

TEST_F(MainWindowTest, InitVBStopsAtTheFirstFailingCall)
{
    const struct
    {
        const char* FailingCall;
        // Includes the failing call, which is logged before it returns its code: a failing
        // SetStreamSource is the second line, and SetVertexShader is not reached.
        size_t CallsMade;
        bool BufferRemains;
    } Cases[] = {
        {"CreateVertexBuffer", 1, false},
        {"SetStreamSource", 2, true},
        {"SetVertexShader", 3, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.FailingCall);
        UseRecordingDevice();
        frmD3D->VertexBuffer.Clear();
        Log.Calls.clear();
        // Assigning a new map also removes the previous case's failure.
        Log.Failures = {{Case.FailingCall, D3DERR_INVALIDCALL}};

        EXPECT_EQ(frmD3D->InitVB(), D3DERR_INVALIDCALL);
        EXPECT_EQ(Log.Calls.size(), Case.CallsMade);
        EXPECT_EQ(bool(frmD3D->VertexBuffer), Case.BufferRemains);
        frmD3D->Cleanup();
    }
}

// The fixture starts without any Direct3D objects, so the missing device is the starting state and
// needs no setup.
TEST_F(MainWindowTest, InitVBWithoutADeviceFailsAndChangesNothing)
{
    EXPECT_EQ(frmD3D->InitVB(), E_FAIL);
    EXPECT_FALSE(frmD3D->VertexBuffer);
    EXPECT_TRUE(Log.Calls.empty());
}

TEST_F(MainWindowTest, ReportErrorStopsRenderingAndReleasesEverythingBeforeTheBox)
{
    UseRecordingDevice();
    frmD3D->Rendering = true;

    frmD3D->ReportError("InitVB", D3DERR_DEVICELOST);

    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "InitVB");
    EXPECT_EQ(Boxes[0].Text, ErrorText(D3DERR_DEVICELOST));
    EXPECT_EQ(Boxes[0].Type, UINT(MB_OK));
    EXPECT_EQ(Boxes[0].Owner, frmD3D->Handle());
    EXPECT_FALSE(Boxes[0].RenderingAtBox);
    // Taken from the snapshot and not from Log.Calls, which would look the same if the release
    // happened after the box was closed.
    EXPECT_EQ(Boxes[0].CallsBefore,
              (std::vector<std::string>{"Release(VertexBuffer)", "Release(Device)", "Release(Direct3D)"}));
    EXPECT_FALSE(frmD3D->D3D || frmD3D->D3DDevice || frmD3D->VertexBuffer);
}

TEST_F(MainWindowTest, RenderFlagFollowsActivationMinimiseAndRestore)
{
    Tick = 4242;
    frmD3D->FormActivate(frmD3D);
    // The raw value is compared because true is stored here as -1, all bits set; a check as bool
    // would accept any other non-zero value.
    EXPECT_EQ(frmD3D->Rendering.Value(), -1);
    EXPECT_EQ(frmD3D->LastTick, 4242u);

    Tick = 5000;
    frmD3D->ApplicationEvents1Minimize(frmD3D);
    EXPECT_EQ(frmD3D->Rendering.Value(), 0);
    frmD3D->ApplicationEvents1Restore(frmD3D);
    EXPECT_EQ(frmD3D->Rendering.Value(), -1);
    // Restoring does not restart the clock: LastTick stays at 4242 although Tick is 5000, so the
    // time spent minimised counts towards the next rate.
    EXPECT_EQ(frmD3D->LastTick, 4242u);
}

TEST_F(MainWindowTest, EscapeClosesAndOtherKeysDoNothing)
{
    // This window is not the application's main one, so closing it hides it (the main
    // one ends the program, which the end-to-end tests see). Only the key decides;
    // modifier keys are ignored.
    frmD3D->Show();
    ASSERT_TRUE(frmD3D->Visible());
    // 0x1A and 0x1C are the direct neighbours of VK_ESCAPE, 0x1B, and catch a comparison that is
    // off by one or tests a range.
    for (WORD Key : {WORD('A'), WORD(VK_RETURN), WORD(VK_SPACE), WORD(0x1C), WORD(0x1A)}) {
        // The handler gets a copy, so the check after the call shows whether it altered the key it
        // was given.
        WORD Pressed = Key;
        frmD3D->FormKeyDown(frmD3D, Pressed, ssShift | ssCtrl);
        EXPECT_EQ(Pressed, Key);
        EXPECT_TRUE(frmD3D->Visible());
    }
    WORD Escape = VK_ESCAPE;
    frmD3D->FormKeyDown(frmD3D, Escape, ssAlt);
    EXPECT_EQ(Escape, VK_ESCAPE);
    EXPECT_FALSE(frmD3D->Visible());
}

// No recording objects are installed, so an empty log confirms that the missing device is noticed
// before the frame starts.
TEST_F(MainWindowTest, RenderWithoutADeviceFailsWithoutACall)
{
    EXPECT_EQ(frmD3D->Render(), E_FAIL);
    EXPECT_TRUE(Log.Calls.empty());
}

TEST_F(MainWindowTest, RenderClearsDrawsEachFishInOrderAndPresents)
{
    UseRecordingDevice();
    PlaceFish(0, "Texture0", 0.0f, 0.0f, 0.5f);
    // Slot 1 stays empty, so the frame also has to step over a gap and still draw by slot number.
    PlaceFish(2, "Texture2", 0.1f, 0.1f, 0.5f);

    ASSERT_EQ(frmD3D->Render(), D3D_OK);

    // The colour is 0x0000FFFF without its leading zeros, and the depth of 0.0f appears as "0".
    std::vector<std::string> Expected = {"Clear(0, null, 0x1, 0xffff, 0, 0)", "BeginScene()"};
    for (const char* Name : {"Texture0", "Texture2"}) {
        // The complete sequence for one fish. State 27 goes to 1 before the draw and back to 0
        // after it, and the texture is unbound at the end, so the next fish repeats the whole
        // setup and relies on nothing left behind.
        std::vector<std::string> Draw = {"VB.Lock(0, 80, 0x0)",
                                         "VB.Unlock()",
                                         std::string("SetTexture(0, ") + Name + ")",
                                         "SetTextureStageState(0, 1, 2)",
                                         "SetTextureStageState(0, 4, 2)",
                                         "SetRenderState(27, 1)",
                                         "SetRenderState(19, 5)",
                                         "SetRenderState(20, 6)",
                                         "DrawPrimitive(5, 0, 2)",
                                         "SetRenderState(27, 0)",
                                         "SetTexture(0, null)"};
        Expected.insert(Expected.end(), Draw.begin(), Draw.end());
    }
    Expected.push_back("EndScene()");
    Expected.push_back("Present(null, null, null, null)");
    EXPECT_EQ(Log.Calls, Expected);

    // The fish textures write their release into this test's Log, so they must go while it still
    // exists.
    for (auto& Fish : Fishes)
        Fish.reset();
}

TEST_F(MainWindowTest, RenderStopsAtAFailingFrameCall)
{
    const struct
    {
        const char* FailingCall;
        const char* LastCall;
    } Cases[] = {
        {"Clear", "Clear(0, null, 0x1, 0xffff, 0, 0)"},
        {"BeginScene", "BeginScene()"},
        {"EndScene", "EndScene()"},
        {"Present", "Present(null, null, null, null)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.FailingCall);
        UseRecordingDevice();
        Log.Calls.clear();
        Log.Failures = {{Case.FailingCall, D3DERR_DEVICELOST}};
        EXPECT_EQ(frmD3D->Render(), D3DERR_DEVICELOST);
        // The failing call logs itself and must be the last line: after a failed EndScene, for
        // example, there is no Present.
        EXPECT_EQ(Log.Calls.back(), Case.LastCall);
        frmD3D->Cleanup();
    }
}

TEST_F(MainWindowTest, AFailedLockLeavesOnlyThatFishOut)
{
    UseRecordingDevice();
    PlaceFish(0, "Texture0", 0.0f, 0.0f, 0.5f);
    Log.Failures = {{"VB.Lock", D3DERR_INVALIDCALL}};

    // Called directly first, to show that Draw itself returns the lock's code and stops there,
    // with no Unlock and no DrawPrimitive.
    EXPECT_EQ(Fishes[0]->Draw(), D3DERR_INVALIDCALL);
    EXPECT_EQ(Log.Calls.back(), "VB.Lock(0, 80, 0x0)");

    Log.Calls.clear();
    // The same failure inside a frame is not passed on: Render skips the fish, ends the scene,
    // presents and returns D3D_OK.
    EXPECT_EQ(frmD3D->Render(), D3D_OK);
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Clear(0, null, 0x1, 0xffff, 0, 0)", "BeginScene()",
                                                   "VB.Lock(0, 80, 0x0)", "EndScene()",
                                                   "Present(null, null, null, null)"}));
    Fishes[0].reset();
}

TEST_F(MainWindowTest, DrawWritesTheFishSquareWithItsTextureUpright)
{
    // The corners the device gets, in strip order: lower left, upper left, lower right,
    // upper right, each as the single-precision number it must be. The last fish is
    // one where adding X to -0.5 + Size differs from adding -0.5 to X + Size.
    const struct
    {
        float X, Y, Size;
        // The lower left corner is -0.5 plus the position, and the upper right adds Size. For the
        // first case Left is -0.5 + 0.25 = -0.25, Right is -0.25 + 0.75 = 0.5, Bottom is -0.5 -
        // 0.25 = -0.75 and Top is -0.75 + 0.75 = 0.
        float Left, Bottom, Right, Top;
    } Cases[] = {
        {0.25f, -0.25f, 0.75f, -0.25f, -0.75f, 0.5f, 0.0f},
        // Turning beyond the right bound: wholly right of the view.
        {1.5f, 0.0f, 0.99f, 1.0f, -0.5f, 0x1.fd70a4p+0f, 0x1.f5c29p-2f},
        {-0.147f, -0.147f, 0.4f, -0x1.4b4396p-1f, -0x1.4b4396p-1f, -0x1.f9db22p-3f, -0x1.f9db22p-3f},
    };
    UseRecordingDevice();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.X);
        // Reuses slot 0, which destroys the fish of the previous case.
        TFish* Fish = PlaceFish(0, "Texture0", Case.X, Case.Y, Case.Size);
        Fish->Draw();

        FishVertex Quad[4];
        // The fake buffer keeps its bytes after Unlock, so the vertices can be read back without
        // another lock.
        std::memcpy(Quad, Buffer()->Bytes, sizeof(Quad));
        const FishVertex Expected[4] = {{Case.Left, Case.Bottom, 0, 0, 0},
                                        {Case.Left, Case.Top, 0, 0, 1},
                                        {Case.Right, Case.Bottom, 0, 1, 0},
                                        {Case.Right, Case.Top, 0, 1, 1}};
        // A bitwise comparison, with no tolerance: a result one rounding step away fails, which is
        // why some expected values are hexadecimal float literals.
        EXPECT_EQ(std::memcmp(Quad, Expected, sizeof(Quad)), 0);
    }
    Fishes[0].reset();
}

TEST_F(MainWindowTest, MeterShowsTheRateAfterMoreThanFiftyMilliseconds)
{
    const struct
    {
        int Frames;
        DWORD Elapsed;
        // The rate is frames * 1000 / elapsed, padded to six characters: 6 frames in 100 ms give
        // 60.00, and 3921.57 simply runs wider. Exact halves round up: 1 frame in 64 ms is 15.625
        // and shows as 15.63, where rounding half to even would give 15.62.
        const char* Caption;
    } Cases[] = {
        {6, 100, "FPS =  60.00"},  {3, 51, "FPS =  58.82"},    {7, 51, "FPS = 137.25"},
        {1, 64, "FPS =  15.63"},   {1, 1000, "FPS =   1.00"}, {200, 51, "FPS = 3921.57"},
        {201, 200000, "FPS =   1.01"},
    };
    UseRecordingDevice();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        frmD3D->Rendering = true;
        frmD3D->LastTick = Tick;
        // One less than the case states, because the idle call draws and counts a frame itself
        // before the rate is worked out.
        FrameCount = Case.Frames - 1;
        Tick += Case.Elapsed;
        // Starts as true so that the check below proves the handler cleared it. False asks the
        // application to keep calling the idle handler, which keeps the frames coming.
        bool Done = true;
        frmD3D->ApplicationEvents1Idle(frmD3D, Done);
        EXPECT_FALSE(Done);
        EXPECT_EQ(frmD3D->Caption(), Case.Caption);
        EXPECT_EQ(FrameCount, 0);
        EXPECT_EQ(frmD3D->LastTick, Tick);
    }
}

TEST_F(MainWindowTest, MeterWaitsForStrictlyMoreThanFiftyMillisecondsAcrossTheWrap)
{
    UseRecordingDevice();
    frmD3D->Rendering = true;
    frmD3D->SetCaption("frmD3D");

    frmD3D->LastTick = 0xFFFFFFFFu - 15; // 16 ms before the wrap
    // Exactly 50 ms, which is not enough. The sum already wraps to 34, so a signed or widened
    // difference would go wrong here.
    Tick = frmD3D->LastTick + 50;
    bool Done = true;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    EXPECT_EQ(frmD3D->Caption(), "frmD3D");
    EXPECT_EQ(FrameCount, 1);

    Tick = 48; // 48 ms after the wrap: 64 ms in all
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    // Both frames count: 2 * 1000 / 64 = 31.25.
    EXPECT_EQ(frmD3D->Caption(), "FPS =  31.25");
    EXPECT_EQ(FrameCount, 0);
    EXPECT_EQ(frmD3D->LastTick, 48u);
}

TEST_F(MainWindowTest, MeterMovesEveryFishOncePerUpdateAndSkipsEmptySlots)
{
    UseRecordingDevice();
    TFish* First = PlaceFish(0, "Texture0", 0.0f, 0.0f, 0.5f);
    // The last fish sits in slot 9 with empty slots between, so the movement loop has to pass over
    // them and still reach it.
    TFish* Last = PlaceFish(9, "Texture9", 0.2f, 0.0f, 0.5f);
    First->Speed = 0.03f;
    Last->Speed = -0.02f;
    frmD3D->Rendering = true;
    frmD3D->LastTick = Tick;

    bool Done = true;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done); // no time has passed: no move
    EXPECT_EQ(First->X, 0.0f);

    // 51 ms is just enough for an update, and that is when fish move: X grows by Speed once, not
    // in proportion to the time or frames passed.
    Tick += 51;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    EXPECT_EQ(First->X, 0.03f);
    EXPECT_EQ(Last->X, 0.2f - 0.02f);

    for (auto& Fish : Fishes)
        Fish.reset();
}

TEST_F(MainWindowTest, AFailedFrameIsCountedReportedOnceAndLeavesTheRest)
{
    UseRecordingDevice();
    TFish* Fish = PlaceFish(0, "Texture0", 0.0f, 0.0f, 0.5f);
    Fish->Speed = 0.01f;
    Log.Failures = {{"Present", D3DERR_DEVICELOST}};
    frmD3D->Rendering = true;
    frmD3D->LastTick = Tick;
    frmD3D->SetCaption("FPS =  60.00");
    // Becomes 5 below, because the failed frame is still counted. The rate, LastTick and the
    // fish's position stay as they were, although 100 ms would otherwise trigger an update.
    FrameCount = 4;
    Tick += 100;

    bool Done = true;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);

    // Done keeps the value it came in with, as the handler leaves before clearing it.
    EXPECT_TRUE(Done);
    EXPECT_FALSE(frmD3D->Rendering);
    EXPECT_EQ(FrameCount, 5);
    EXPECT_EQ(frmD3D->LastTick, Tick - 100);
    EXPECT_EQ(frmD3D->Caption(), "FPS =  60.00");
    EXPECT_EQ(Fish->X, 0.0f);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Render");
    EXPECT_EQ(Boxes[0].Text, ErrorText(D3DERR_DEVICELOST));

    // Nothing is drawn until rendering is enabled again; then the frame fails at once.
    Done = true;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    // With rendering off, the handler still clears Done but draws nothing, so no second box
    // appears.
    EXPECT_FALSE(Done);
    EXPECT_EQ(Boxes.size(), 1u);

    // Restoring sets the flag but does not recreate the device that the error report released, so
    // the next Render fails with E_FAIL instead of reaching Present.
    frmD3D->ApplicationEvents1Restore(frmD3D);
    frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, ErrorText(E_FAIL));

    Fishes[0].reset();
}

} // namespace
