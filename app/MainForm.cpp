/*
 * Wires the window's events to its methods and switches the animation on and off through
 * Rendering, which the idle handler tests before each frame. Creation sets up the device, then the
 * vertex buffer, then the school; activation starts the clock and the drawing; minimizing pauses
 * it and restoring resumes it. Destruction empties the fish slots first and releases the Direct3D
 * objects last.
 */
#include "MainForm.h"

#include "ErrorText.h"
#include "School.h"

TfrmD3D* frmD3D = nullptr;

TfrmD3D::TfrmD3D(TComponent* Owner)
    : TForm(Owner), ApplicationEvents1(new TApplicationEvents(this)), Rendering(false), LastTick(0)
{
    Left = 141;
    Top = 61;
    Width = 308;
    Height = 327;
    Position = poDesktopCenter;
    Color = clBtnFace;
    Font.Name = "MS Sans Serif";
    Font.Height = -11;
    Font.Charset = DEFAULT_CHARSET;
    Font.Color = clWindowText;
    OldCreateOrder = false;
    SetCaption("frmD3D");

    OnCreate = std::bind_front(&TfrmD3D::FormCreate, this);
    OnActivate = std::bind_front(&TfrmD3D::FormActivate, this);
    OnKeyDown = std::bind_front(&TfrmD3D::FormKeyDown, this);
    OnDestroy = std::bind_front(&TfrmD3D::FormDestroy, this);
    ApplicationEvents1->OnIdle = std::bind_front(&TfrmD3D::ApplicationEvents1Idle, this);
    ApplicationEvents1->OnMinimize = std::bind_front(&TfrmD3D::ApplicationEvents1Minimize, this);
    ApplicationEvents1->OnRestore = std::bind_front(&TfrmD3D::ApplicationEvents1Restore, this);
}

void TfrmD3D::FormCreate(TObject*)
{
    Randomize();

    HRESULT hr = InitD3D();
    if (FAILED(hr))
        ReportError("InitD3D", hr);

    hr = InitVB();
    if (FAILED(hr))
        ReportError("InitVB", hr);

    CreateSchool();
}

void TfrmD3D::FormActivate(TObject*)
{
    // Set before drawing starts, so the first frame-rate interval is measured from here and not
    // from zero.
    LastTick = GetTickCount();
    Rendering = true;
}

void TfrmD3D::FormKeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_ESCAPE)
        Close();
}

void TfrmD3D::FormDestroy(TObject*)
{
    // Resetting a slot that is already empty does nothing.
    for (auto& Fish : Fishes)
        Fish.reset();
    Cleanup();
}

void TfrmD3D::ApplicationEvents1Minimize(TObject*)
{
    Rendering = false;
}

void TfrmD3D::ApplicationEvents1Restore(TObject*)
{
    Rendering = true;
}

void TfrmD3D::ReportError(const char* Step, HRESULT Code)
{
    Rendering = false;
    Cleanup();
    MessageBoxA(Handle(), ErrorText(Code), Step, MB_OK);
}
