// The window toolkit's own rules, run against a scripted backend so each decision of
// the message loop shows in the trace.

#include <AppEvnts.hpp>
#include <Forms.hpp>

#include <PlatformTesting.h>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ProgramLikeForm.h"
#include "ScriptedBackend.h"

namespace {

using Kind = toolkit::Event::Kind;
using Lines = std::vector<std::string>;

std::string FillLine()
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "fill %06X", static_cast<unsigned>(ColorToRGB(clBtnFace)));
    return Text;
}

class TTestForm : public TProgramLikeForm
{
public:
    explicit TTestForm(TComponent* AOwner) : TProgramLikeForm(AOwner, "frmTest") {}
};

TTestForm* TestForm = nullptr;

struct Box
{
    HWND Owner;
    std::string Text;
    std::string Caption;
    UINT Type;
};

class Toolkit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto Scripted = std::make_unique<ScriptedBackend>();
        Backend = Scripted.get();
        TObject::Free(Application);
        Application = new TApplication(nullptr, std::move(Scripted));
        Application->Initialize();
        platformtesting::SetMessageBoxHook([this](HWND Owner, const char* Text, const char* Caption, UINT Type) {
            Backend->Note(std::string("box ") + Caption);
            Boxes.push_back({Owner, Text, Caption, Type});
            return BoxAnswer;
        });
    }

    void TearDown() override
    {
        platformtesting::SetMessageBoxHook({});
        TObject::Free(Application);
        Application = nullptr;
        TestForm = nullptr;
        Boxes.clear();
    }

    // Creates and shows the main form, then forgets the trace so far.
    void ShowMainForm()
    {
        Application->CreateForm(TestForm);
        TestForm->Show();
        Backend->Trace.clear();
    }

    ScriptedBackend* Backend = nullptr;
    std::vector<Box> Boxes;
    int BoxAnswer = IDOK;
};

struct IdleCase
{
    const char* Name;
    std::vector<Kind> Waiting;
    std::vector<Kind> Arriving;
    Lines Answers; // per idle pass: "done", "more" (Done = false) or "close"
    Lines Expected;
};

TEST_F(Toolkit, IdleRunsWhenTheQueueIsEmptyAndDoneDecidesWhetherToWait)
{
    const IdleCase Cases[] = {
        {"Done left true waits", {}, {}, {"done"}, {"poll", "idle", "wait quit"}},
        {"Done false polls again at once",
         {},
         {},
         {"more", "more", "done"},
         {"poll", "idle", "poll", "idle", "poll", "idle", "wait quit"}},
        {"every waiting event comes before idle",
         {Kind::Other, Kind::Exposed},
         {},
         {"done"},
         {"poll other", "poll exposed", FillLine(), "poll", "idle", "wait quit"}},
        {"an event that ends the wait is handled, then idle again",
         {},
         {Kind::Other},
         {"done", "done"},
         {"poll", "idle", "wait other", "poll", "idle", "wait quit"}},
        {"closing the main form in idle ends the loop without waiting", {}, {}, {"more", "close"},
         {"poll", "idle", "poll", "idle"}},
    };
    for (const IdleCase& Case : Cases) {
        TearDown();
        SetUp();
        ShowMainForm();
        for (Kind Type : Case.Waiting)
            Backend->Waiting.push_back(ScriptedBackend::Make(Type));
        for (Kind Type : Case.Arriving)
            Backend->Arriving.push_back(ScriptedBackend::Make(Type));
        std::size_t Pass = 0;
        TestForm->Events->OnIdle = [&](TObject*, bool& Done) {
            EXPECT_TRUE(Done) << "Done is preset to true";
            Backend->Note("idle");
            const std::string Answer = Pass < Case.Answers.size() ? Case.Answers[Pass] : "done";
            ++Pass;
            Done = Answer == "done";
            if (Answer == "close")
                TestForm->Close();
        };
        Application->Run();
        EXPECT_EQ(Backend->Trace, Case.Expected) << Case.Name;
    }
}

TEST_F(Toolkit, IdleHandlersShareOneDoneFlag)
{
    ShowMainForm();
    auto* Second = new TApplicationEvents(TestForm);
    Lines Seen;
    TestForm->Events->OnIdle = [&](TObject*, bool& Done) {
        Seen.push_back(Done ? "first sees true" : "first sees false");
        Done = false;
    };
    Second->OnIdle = [&](TObject*, bool& Done) {
        Seen.push_back(Done ? "second sees true" : "second sees false");
        TestForm->Close();
    };
    Application->Run();
    EXPECT_EQ(Seen, (Lines{"first sees true", "second sees false"}));
}

// The program's start-up relies on this order: its global is assigned before the
// creation handler uses it, and the handler sees the fully built form.
class TOrderForm;
TOrderForm* OrderForm = nullptr;
Lines Order;

class TOrderForm : public TForm
{
public:
    explicit TOrderForm(TComponent* AOwner) : TForm(AOwner)
    {
        OnCreate = [this](TObject*) {
            Order.push_back(std::string("OnCreate, ") + (OrderForm == this ? "reference set" : "reference missing") +
                            ", " + Built);
        };
        Built = "constructor done";
        Order.push_back("constructor");
    }

    std::string Built = "constructor running";
};

TEST_F(Toolkit, CreateFormAssignsTheReferenceBeforeOnCreateRunsOnTheBuiltForm)
{
    Order.clear();
    Application->CreateForm(OrderForm);
    EXPECT_EQ(Order, (Lines{"constructor", "OnCreate, reference set, constructor done"}));
    EXPECT_EQ(Application->MainForm(), OrderForm);

    // Only the first form becomes the main form.
    TOrderForm* First = OrderForm;
    Application->CreateForm(OrderForm);
    EXPECT_EQ(Application->MainForm(), First);
}

class TFailingForm : public TTestForm
{
public:
    explicit TFailingForm(TComponent* AOwner) : TTestForm(AOwner)
    {
        OnCreate = [](TObject*) { throw EFOpenError("Cannot open file \"Fish1.bmp\""); };
    }
};
TFailingForm* FailingForm = nullptr;

// The form is not shown yet, so the box has no owner and comes up in the middle of
// the screen. It is captioned with the application's title, which is named after the
// program's file, as on Windows: this test program's.
TEST_F(Toolkit, AnErrorInOnCreateIsShownAndTheFormStillRuns)
{
    Application->CreateForm(FailingForm);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "toolkit_tests");
    EXPECT_EQ(Boxes[0].Text, "Cannot open file \"Fish1.bmp\"");
    EXPECT_EQ(Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Boxes[0].Owner, nullptr);
    EXPECT_EQ(Application->MainForm(), FailingForm);

    Application->Run();
    EXPECT_EQ(FailingForm->Activations, 1);
    EXPECT_EQ(Backend->Trace, (Lines{"box toolkit_tests", "create 308x327 frmTest", "move 358,220", "show", FillLine(),
                                     "poll", "wait quit"}));
}

// Once the main form is shown, the error box belongs to it; where no box can be shown
// the error goes to standard error.
TEST_F(Toolkit, ErrorsOfAnyKindInHandlersGoToTheErrorBox)
{
    ShowMainForm();
    Application->Title = "Aquarium";
    BoxAnswer = 0;
    TestForm->Events->OnIdle = [](TObject*, bool&) { throw std::runtime_error("out of water"); };
    ::testing::internal::CaptureStderr();
    Application->Run();
    const std::string Written = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Aquarium");
    EXPECT_EQ(Boxes[0].Text, "out of water");
    EXPECT_EQ(Boxes[0].Owner, TestForm->Handle());
#if !defined(__EMSCRIPTEN__)
    // GoogleTest cannot take over standard error of a WebAssembly program under node.
    EXPECT_NE(Written.find("Aquarium: out of water"), std::string::npos) << Written;
#endif
}

// A failed allocation is the toolkit's own out-of-memory error, whatever the language
// calls it, and the form lives on as after any error in its creation.
TEST_F(Toolkit, AFailedAllocationIsShownAsOutOfMemory)
{
    class TStarvedForm : public TTestForm
    {
    public:
        explicit TStarvedForm(TComponent* AOwner) : TTestForm(AOwner)
        {
            OnCreate = [](TObject*) { throw std::bad_alloc(); };
        }
    };
    TStarvedForm* StarvedForm = nullptr;
    Application->CreateForm(StarvedForm);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Out of memory");
    EXPECT_EQ(Application->MainForm(), StarvedForm);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// Windows' own EnableWindow, and the page's, know only real windows, not the scripted
// backend's.

// The error box is modal to the whole application: while it is open every window of it
// is disabled, the main form's too, shown or not yet, and each is enabled again after.
TEST_F(Toolkit, TheErrorBoxDisablesEveryWindowWhileItIsOpen)
{
    class TFailingTwiceForm : public TTestForm
    {
    public:
        explicit TFailingTwiceForm(TComponent* AOwner) : TTestForm(AOwner)
        {
            OnCreate = [this](TObject*) {
                Handle();
                throw Exception("at start-up");
            };
            Events->OnIdle = [](TObject*, bool&) { throw Exception("running"); };
        }
    };
    TFailingTwiceForm* Form = nullptr;
    Lines Seen;
    platformtesting::SetMessageBoxHook([&](HWND, const char* Text, const char*, UINT) {
        Seen.push_back(std::string(Text) + (IsWindowEnabled(Form->Handle()) ? ": enabled" : ": disabled"));
        return IDOK;
    });
    Application->CreateForm(Form);
    Application->Run();
    EXPECT_EQ(Seen, (Lines{"at start-up: disabled", "running: disabled"}));
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}
#endif

struct PlacementCase
{
    const char* Name;
    toolkit::Rectangle Desktop;
    toolkit::FrameExtents Frame;
    Lines Expected;
    int Left;
    int Top;
};

// The form's Width and Height are its outer size. Without a frame the client area
// is all of it; with one, the client area gives up the frame's room. A frame the
// desktop tells before the show places the window right at once.
TEST_F(Toolkit, TheFirstShowCentresTheOuterRectangle)
{
    const PlacementCase Cases[] = {
        {"no frame", {0, 0, 1024, 768}, {}, {"move 358,220", "show", FillLine()}, 358, 220},
        {"frame", {0, 0, 1024, 768}, {4, 24, 4, 4},
         {"move 362,244", "show", "resize 300x299", "move 362,244", FillLine()}, 358, 220},
        {"second screen to the left", {-1280, 0, 2304, 1024}, {1, 20, 1, 1},
         {"move -281,368", "show", "resize 306x306", "move -281,368", FillLine()}, -282, 348},
    };
    for (const PlacementCase& Case : Cases) {
        TearDown();
        SetUp();
        Backend->DesktopArea = Case.Desktop;
        Backend->Extents = Case.Frame;
        Application->CreateForm(TestForm);
        TestForm->Handle();
        Backend->Trace.clear();
        TestForm->Show();
        EXPECT_EQ(Backend->Trace, Case.Expected) << Case.Name;
        EXPECT_EQ(TestForm->Left, Case.Left) << Case.Name;
        EXPECT_EQ(TestForm->Top, Case.Top) << Case.Name;

        // Later shows keep the place the user may have given the window.
        TestForm->Hide();
        Backend->Trace.clear();
        TestForm->Show();
        EXPECT_EQ(Backend->Trace, (Lines{"show", FillLine()})) << Case.Name;
    }
}

// Some window managers tell of their frame a moment after the window is shown.
TEST_F(Toolkit, AFrameThatTurnsUpLateIsFittedOnce)
{
    ShowMainForm();
    Backend->Extents = {4, 24, 4, 4};
    Backend->Arriving.push_back(ScriptedBackend::Make(Kind::Other));
    Backend->Arriving.push_back(ScriptedBackend::Make(Kind::Other));
    Application->Run();
    EXPECT_EQ(Backend->Trace, (Lines{"poll", "wait other", "resize 300x299", "move 362,244", "poll", "wait other",
                                     "poll", "wait quit"}));
}

TEST_F(Toolkit, ActivationComesOnceAndMinimiseAndRestoreOncePerChange)
{
    ShowMainForm();
    for (Kind Type : {Kind::FocusGained, Kind::Restored, Kind::Minimized, Kind::Minimized, Kind::Shown, Kind::Restored,
                      Kind::FocusGained, Kind::Minimized, Kind::FocusGained, Kind::Minimized, Kind::Restored})
        Backend->Arriving.push_back(ScriptedBackend::Make(Type));
    // A message box in between: focus that comes back from it is no activation.
    TestForm->Events->OnIdle = [&](TObject*, bool&) {
        if (Backend->Arriving.size() == 5)
            MessageBoxA(TestForm->Handle(), "text", "caption", MB_OK);
    };
    Application->Run();
    EXPECT_EQ(TestForm->Activations, 1);
    EXPECT_EQ(TestForm->Raised, (Lines{"minimize", "restore", "minimize", "restore", "minimize", "restore"}));
}

TEST_F(Toolkit, KeysReachOnKeyDownAndEscapeCanCloseTheApplication)
{
    ShowMainForm();
    std::vector<WORD> Keys;
    TestForm->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        Keys.push_back(Key);
        if (Key == VK_ESCAPE)
            TestForm->Close();
    };
    Backend->Arriving.push_back(ScriptedBackend::Make(Kind::KeyDown, HWND(1u), 'A'));
    Backend->Arriving.push_back(ScriptedBackend::Make(Kind::KeyDown, HWND(1u), VK_ESCAPE));
    Backend->Arriving.push_back(ScriptedBackend::Make(Kind::KeyDown, HWND(1u), 'B'));
    Application->Run();
    // The loop ended at Escape: the key after it never arrived.
    EXPECT_EQ(Keys, (std::vector<WORD>{'A', VK_ESCAPE}));
}

TEST_F(Toolkit, TheCloseButtonAndTheSessionEndTheLoop)
{
    for (Kind Ending : {Kind::Close, Kind::Quit}) {
        TearDown();
        SetUp();
        ShowMainForm();
        Backend->Arriving.push_back(ScriptedBackend::Make(Ending));
        Backend->Arriving.push_back(ScriptedBackend::Make(Kind::Other));
        Application->Run();
        EXPECT_EQ(Backend->Arriving.size(), 1u) << "the loop went on after the close";
    }
}

// Records its end into the backend's trace.
class TRecordingComponent : public TComponent
{
public:
    TRecordingComponent(TComponent* AOwner, ScriptedBackend& Backend, std::string Name)
        : TComponent(AOwner), FBackend(Backend), FName(std::move(Name))
    {
    }
    ~TRecordingComponent() override { FBackend.Note(FName + " destroyed"); }
    void BeforeDestruction() override { FBackend.Note(FName + " about to go"); }

private:
    ScriptedBackend& FBackend;
    std::string FName;
};

TEST_F(Toolkit, DestroyingTheMainFormRaisesOnDestroyWhileItsPartsExist)
{
    ShowMainForm();
    new TRecordingComponent(TestForm, *Backend, "component");
    TestForm->OnDestroy = [&](TObject*) {
        Backend->Note("OnDestroy, " + std::to_string(TestForm->ComponentCount()) + " components, window " +
                      (TestForm->HandleAllocated() ? "there" : "gone"));
    };
    Application->DestroyComponents();
    EXPECT_EQ(Backend->Trace, (Lines{"hide", "OnDestroy, 2 components, window there", "component about to go",
                                     "component destroyed", "destroy"}));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(Toolkit, OwnersFreeTheirComponentsLastCreatedFirst)
{
    auto* Owner = new TComponent(nullptr);
    new TRecordingComponent(Owner, *Backend, "A");
    auto* B = new TRecordingComponent(Owner, *Backend, "B");
    new TRecordingComponent(B, *Backend, "B's own");
    new TRecordingComponent(Owner, *Backend, "C");
    TObject::Free(Owner);
    // A component's own destructor runs before it frees what it owns.
    EXPECT_EQ(Backend->Trace, (Lines{"C about to go", "C destroyed", "B about to go", "B destroyed",
                                     "B's own about to go", "B's own destroyed", "A about to go", "A destroyed"}));
}

// A WebAssembly program has no child process to die in.
#if GTEST_HAS_DEATH_TEST
TEST(ToolkitStart, WithoutADesktopTheProgramSaysWhyAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto Scripted = std::make_unique<ScriptedBackend>();
            Scripted->OpenWorks = false;
            TObject::Free(Application);
            Application = new TApplication(nullptr, std::move(Scripted));
            Application->Initialize();
        },
        ::testing::ExitedWithCode(1), "cannot open a window: no display here");
}
#endif

} // namespace
