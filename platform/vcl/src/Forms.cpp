#include <AppEvnts.hpp>
#include <Forms.hpp>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "Backend.h"
#include "Log.h"

TApplication* Application = nullptr;

namespace {

// The application object lives as long as the process, as the toolkit's own always
// has: it is made before the program's WinMain runs and freed after it has returned.
struct TApplicationLifetime
{
    TApplicationLifetime() { Application = new TApplication(nullptr); }
    ~TApplicationLifetime()
    {
        TObject::Free(Application);
        Application = nullptr;
    }
    TApplicationLifetime(const TApplicationLifetime&) = delete;
    TApplicationLifetime& operator=(const TApplicationLifetime&) = delete;
} ApplicationLifetime;

} // namespace

// ---------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TComponent(AOwner)
{
    if (Application)
        Application->FForms.push_back(this);
}

TForm::~TForm()
{
    // The components go while the window is still there, the window after them.
    DestroyComponents();
    if (Application) {
        if (FHandle)
            Application->FBackend->DeleteWindow(FHandle);
        std::erase(Application->FForms, this);
        if (Application->FMainForm == this)
            Application->FMainForm = nullptr;
    }
}

void TForm::AfterConstruction()
{
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        // The form is built; only its creation handler stopped early. It lives on.
        if (!Application)
            throw;
        Application->HandleException(this);
    }
}

void TForm::BeforeDestruction()
{
    Hide();
    try {
        if (OnDestroy)
            OnDestroy(this);
    } catch (...) {
        if (!Application)
            throw;
        Application->HandleException(this);
    }
}

void TForm::SetCaption(const String& Value)
{
    FCaption = Value;
    if (FHandle)
        Application->FBackend->SetCaption(FHandle, FCaption);
}

HWND TForm::Handle()
{
    if (!FHandle && Application)
        FHandle = Application->FBackend->NewWindow(Width, Height, FCaption);
    return FHandle;
}

void TForm::Show()
{
    if (FVisible || !Handle())
        return;

    const bool First = !FShown;
    // Some desktops tell the frame a window will get before it is shown (Windows
    // always does); elsewhere the window is placed as if it had none and fitted once
    // shown.
    if (First) {
        const toolkit::FrameExtents Frame = Application->FBackend->Frame(FHandle);
        Place(Frame.Left, Frame.Top);
    }
    Application->FBackend->Show(FHandle);
    FVisible = true;
    FShown = true;
    if (First) {
        FFramePending = true;
        FitFrame();
    }
    Paint();

    // Activation belongs to the first show alone: focus that comes back later, from a
    // message box or another program, is not a new activation of this, the one form.
    if (First && !FActivated) {
        FActivated = true;
        if (OnActivate)
            OnActivate(this);
    }
}

void TForm::Hide()
{
    if (!FVisible)
        return;
    Application->FBackend->Hide(FHandle);
    FVisible = false;
}

void TForm::Close()
{
    if (Application && Application->FMainForm == this)
        Application->Terminate();
    else
        Hide();
}

// Puts the outer rectangle of the window where Position says, given the frame's
// left and top widths.
void TForm::Place(int FrameLeft, int FrameTop)
{
    toolkit::Backend& Backend = *Application->FBackend;
    switch (Position) {
    case poDesktopCenter:
    case poScreenCenter: {
        const toolkit::Rectangle Desktop = Backend.Desktop();
        if (Desktop.Width <= 0 || Desktop.Height <= 0)
            return;
        Left = Desktop.X + (Desktop.Width - Width) / 2;
        Top = Desktop.Y + (Desktop.Height - Height) / 2;
        break;
    }
    case poDesigned:
        break;
    default:
        return;
    }
    Backend.MoveClient(FHandle, Left + FrameLeft, Top + FrameTop);
}

// Width and Height are the outer size, as on a desktop that counts the frame in. Where
// the desktop told the frame in advance the window was made to that size already and
// this changes nothing; elsewhere it was made with that as its client size, and once
// the desktop has put a frame around it, the client area gives up the frame's room.
// Either way the whole is placed again.
// Some window managers tell of their frame only a little after the window is shown,
// so until a frame has been seen every event of the window looks again.
void TForm::FitFrame()
{
    toolkit::Backend& Backend = *Application->FBackend;
    const toolkit::FrameExtents Frame = Backend.Frame(FHandle);
    if (Frame.Left == 0 && Frame.Top == 0 && Frame.Right == 0 && Frame.Bottom == 0)
        return;
    FFramePending = false;
    const int ClientWidth = std::max(Width - Frame.Left - Frame.Right, 1);
    const int ClientHeight = std::max(Height - Frame.Top - Frame.Bottom, 1);
    Backend.ResizeClient(FHandle, ClientWidth, ClientHeight);
    Place(Frame.Left, Frame.Top);
}

void TForm::Paint()
{
    if (FVisible)
        Application->FBackend->Fill(FHandle, ColorToRGB(Color));
}

void TForm::HandleEvent(const toolkit::Event& Event)
{
    using Kind = toolkit::Event::Kind;
    if (FFramePending && FVisible)
        FitFrame();
    switch (Event.Type) {
    case Kind::Close:
        Close();
        break;
    case Kind::Exposed:
        Paint();
        break;
    case Kind::KeyDown:
        if (OnKeyDown) {
            WORD Key = Event.Key;
            OnKeyDown(this, Key, Event.Shift);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TApplication(AOwner, toolkit::CreateBackend())
{
}

TApplication::TApplication(TComponent* AOwner, std::unique_ptr<toolkit::Backend> Backend)
    : TComponent(AOwner), FBackend(std::move(Backend))
{
}

TApplication::~TApplication()
{
    // The forms need the backend to take their windows down, so they go first.
    DestroyComponents();
}

void TApplication::Initialize()
{
    if (FOpen)
        return;
    Title = platform::ProgramName();
    String Error;
    if (!FBackend->Open(Error)) {
        platform::LogFailure("cannot open a window", Error);
        std::exit(EXIT_FAILURE);
    }
    FOpen = true;
}

void TApplication::Run()
{
    if (FMainForm) {
        try {
            FMainForm->Show();
        } catch (...) {
            HandleException(FMainForm);
        }
    }
    while (!FTerminated)
        HandleMessage();
}

void TApplication::ProcessMessages()
{
    toolkit::Event Event;
    while (!FTerminated && FBackend->PollEvent(Event))
        Dispatch(Event);
}

void TApplication::HandleMessage()
{
    toolkit::Event Event;
    if (FBackend->PollEvent(Event)) {
        Dispatch(Event);
        return;
    }
    if (!Idle() || FTerminated)
        return;
    if (FBackend->WaitEvent(Event)) {
        Dispatch(Event);
        return;
    }
    // A loop that cannot wait can only spin or stop; stopping lets the program shut
    // down in order.
    platform::LogFailure("message loop", "cannot wait for the next event; ending");
    Terminate();
}

// Raises the idle event of every application-events component with one shared Done
// flag; true means "nothing to do until the next message".
bool TApplication::Idle()
{
    bool Done = true;
    try {
        // This runs once a frame, so it walks the live list by index rather than a
        // copy: a handler that frees a component shortens the list under it, and each
        // turn reads what is there now (never a freed component, at worst one skipped
        // for this pass).
        for (std::size_t Index = 0; Index < FEvents.size(); ++Index) {
            TApplicationEvents* Events = FEvents[Index];
            if (Events->OnIdle)
                Events->OnIdle(Events, Done);
        }
    } catch (...) {
        HandleException(this);
    }
    return Done;
}

void TApplication::Dispatch(const toolkit::Event& Event)
{
    using Kind = toolkit::Event::Kind;
    try {
        if (Event.Type == Kind::Quit) {
            Terminate();
            return;
        }
        auto Found =
            std::find_if(FForms.begin(), FForms.end(), [&](TForm* Form) { return Form->FHandle == Event.Window; });
        if (!Event.Window || Found == FForms.end())
            return;
        TForm* Form = *Found;

        // The application is minimised and restored with its main form.
        if (Form == FMainForm) {
            if (Event.Type == Kind::Minimized)
                Minimized();
            else if (Event.Type == Kind::Restored || Event.Type == Kind::Shown || Event.Type == Kind::FocusGained)
                Restored();
        }
        Form->HandleEvent(Event);
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Minimized()
{
    if (FMinimized)
        return;
    FMinimized = true;
    const std::vector<TApplicationEvents*> Listeners = FEvents;
    for (TApplicationEvents* Events : Listeners)
        if (std::find(FEvents.begin(), FEvents.end(), Events) != FEvents.end() && Events->OnMinimize)
            Events->OnMinimize(Events);
}

// Several events may tell of one restore (the window is shown, restored and focused);
// only the first after a minimise counts.
void TApplication::Restored()
{
    if (!FMinimized)
        return;
    FMinimized = false;
    const std::vector<TApplicationEvents*> Listeners = FEvents;
    for (TApplicationEvents* Events : Listeners)
        if (std::find(FEvents.begin(), FEvents.end(), Events) != FEvents.end() && Events->OnRestore)
            Events->OnRestore(Events);
}

void TApplication::HandleException(TObject*)
{
    const std::exception_ptr Current = std::current_exception();
    if (!Current)
        return;
    try {
        std::rethrow_exception(Current);
    } catch (const std::bad_alloc&) {
        ShowException(EOutOfMemory());
    } catch (const std::exception& E) {
        ShowException(E);
    } catch (...) {
        ShowException(Exception("An exception of unknown kind was raised"));
    }
}

void TApplication::ShowException(const std::exception& E)
{
    // A box is placed against its owner. A main form that is not shown yet (an error
    // in its creation handler) gives the user nothing to relate the box to, so the box
    // then has no owner and comes up in the middle of the screen.
    const HWND Owner = FMainForm && FMainForm->Visible() ? FMainForm->FHandle : nullptr;
    // The box is modal to the whole application: every window of it, shown or not yet,
    // is disabled while the box is open.
    std::vector<HWND> Disabled;
    for (const TForm* Form : FForms)
        if (Form->FHandle && !EnableWindow(Form->FHandle, FALSE))
            Disabled.push_back(Form->FHandle);
    if (MessageBoxA(Owner, E.what(), Title.c_str(), MB_OK | MB_ICONERROR) == 0)
        platform::LogFailure(Title, E.what());
    for (const HWND Window : Disabled)
        EnableWindow(Window, TRUE);
}
