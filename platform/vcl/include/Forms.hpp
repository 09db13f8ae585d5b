// Forms and the application object of the window toolkit.
#pragma once

#include <memory>

#include "Classes.hpp"
#include "Graphics.hpp"
#include "SysUtils.hpp"

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

using TFontCharset = BYTE;

struct TFont
{
    String Name = "MS Sans Serif";
    int Height = -11;
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    unsigned Style = 0;
};

class TApplication;

namespace toolkit {
class Backend;
struct Event;
} // namespace toolkit

// A top-level window. Its description (the fields below) is read when its window is
// made, which happens on the first call of Handle() or Show().
//
// Life of a form: the constructor builds it; AfterConstruction raises OnCreate (an
// exception escaping the handler goes to Application->HandleException, and the form
// lives on); Show makes and shows the window, and the first show raises OnActivate;
// Close ends the application when the form is its main form; Free hides the window,
// raises OnDestroy while the form and its components still exist, then destroys them
// and the window.
class TForm : public TComponent
{
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    int Left = 0;
    int Top = 0;
    int Width = 320; // outer size, frame included where the desktop draws frames
    int Height = 240;
    // poDesktopCenter and poScreenCenter centre the window on the desktop when it is
    // first shown, poDesigned puts it at Left, Top; the others leave the place to the
    // desktop.
    TPosition Position = poDesigned;
    // Shows wherever nothing else has drawn: the window is painted in it when shown
    // and whenever the desktop asks for the window to be painted again.
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnDestroy;

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);

    // The window's handle; the window is made, hidden, if it does not exist yet. A
    // null handle when no window can be made.
    HWND Handle();
    bool HandleAllocated() const { return static_cast<bool>(FHandle); }
    bool Visible() const { return FVisible; }

    void Show();
    void Hide();
    // Ends the application when this is its main form, hides the form otherwise.
    void Close();

    void AfterConstruction() override;
    void BeforeDestruction() override;

private:
    friend class TApplication;
    void HandleEvent(const toolkit::Event& Event);
    void Place(int FrameLeft, int FrameTop);
    void FitFrame();
    void Paint();

    HWND FHandle = nullptr;
    String FCaption;
    bool FVisible = false;
    bool FShown = false;
    bool FActivated = false;
    bool FFramePending = false; // shown, but the desktop's frame not yet fitted
};

class TApplicationEvents;

// The application: its main form, its message loop and its error box. It works
// through a windowing backend, which it owns.
class TApplication : public TComponent
{
public:
    // On the windowing backend of the build, unless another backend is given.
    explicit TApplication(TComponent* AOwner);
    TApplication(TComponent* AOwner, std::unique_ptr<toolkit::Backend> Backend);
    ~TApplication() override;

    // Connects to the desktop. Where there is none the program cannot do anything
    // useful, so this says why on standard error and ends the process with exit code 1.
    void Initialize();

    // Creates a form owned by the application and assigns it to Reference before its
    // OnCreate runs. The first form created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference)
    {
        TFormClass* Form = new TFormClass(this);
        Reference = Form;
        if (FMainForm == nullptr)
            FMainForm = Form;
        Form->AfterConstruction();
    }

    // Shows the main form and runs the message loop until the main form closes.
    // Whenever the queue has become empty the idle event is raised with Done set to
    // true; while Done comes back true the loop waits for the next message, otherwise
    // it polls again at once.
    void Run();
    void Terminate() { FTerminated = true; }

    // Handles every message waiting, without idling and without waiting.
    void ProcessMessages();

    // Shows the exception being handled in the standard error box: a message box
    // captioned with Title, owned by the main form once that is shown. A failed
    // allocation shows as EOutOfMemory does.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);

    TForm* MainForm() const { return FMainForm; }
    // Named after the program's module by Initialize, as on Windows.
    String Title;

private:
    friend class TForm;
    friend class TApplicationEvents;
    void HandleMessage();
    void Dispatch(const toolkit::Event& Event);
    bool Idle();
    void Minimized();
    void Restored();

    std::unique_ptr<toolkit::Backend> FBackend;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    std::vector<TApplicationEvents*> FEvents;
    bool FOpen = false;
    bool FTerminated = false;
    bool FMinimized = false;
};

// The application object of the process, made before the program's WinMain runs and
// freed after it returns.
extern TApplication* Application;
