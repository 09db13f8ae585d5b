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

enum TFontCharset : BYTE { DEFAULT_CHARSET = 1 };

struct TFont
{
    String Name = "MS Sans Serif";
    int Height = -11;
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    unsigned Style = 0;
};

class TApplication;

// A top-level window. Its description (the fields below) is read when its window is
// made, which happens on the first call of Handle() or Show().
//
// Life of a form: the constructor builds it; AfterConstruction raises OnCreate (an
// exception escaping the handler goes to Application->HandleException, and the form
// lives on); Show makes and shows the window, and the first show raises OnActivate;
// Close ends the application when the form is its main form; Free hides the window,
// raises OnDestroy while the form and its components still exist, then destroys them.
class TForm : public TComponent
{
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    int Left = 0;
    int Top = 0;
    int Width = 320; // outer size, frame included where the desktop draws frames
    int Height = 240;
    TPosition Position = poDesigned;
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnDestroy;

    const String& Caption() const;
    void SetCaption(const String& Value);

    // The window's handle; the window is made, hidden, if it does not exist yet.
    HWND Handle();
    bool HandleAllocated() const;

    void Show();
    void Close();

    void AfterConstruction() override;
    void BeforeDestruction() override;

    struct Window;

private:
    friend class TApplication;
    std::unique_ptr<Window> FWindow;
    String FCaption;
    bool FActivated = false;
};

class TApplicationEvents;

// The application: its main form, its message loop and its error box.
class TApplication : public TComponent
{
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Connects to the desktop. Reports and ends the process when there is none.
    void Initialize();

    // Creates a form owned by the application and assigns it to Reference before its
    // OnCreate runs. The first form created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference)
    {
        TFormClass* Form = new TFormClass(this);
        Reference = Form;
        Form->AfterConstruction();
    }

    // Shows the main form and runs the message loop until the main form closes.
    // Whenever the queue has become empty the idle event is raised with Done set to
    // true; while Done comes back true the loop waits for the next message, otherwise
    // it polls again at once.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Handles every message waiting, without idling and without waiting.
    void ProcessMessages();

    // Shows the exception being handled in the standard error box.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);

    TForm* MainForm() const { return FMainForm; }
    String Title;

    struct Loop;

private:
    friend class TForm;
    friend class TApplicationEvents;
    TForm* FMainForm = nullptr;
    std::vector<TApplicationEvents*> FEvents;
    std::unique_ptr<Loop> FLoop;
    bool FTerminated = false;
};

extern TApplication* Application;
