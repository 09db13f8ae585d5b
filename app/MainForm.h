// The main window: it owns the Direct3D object, the device and the vertex buffer,
// and drives the animation from the application's idle event. Its methods are defined
// where their work belongs, each file named for it: the window and its events in
// MainForm.cpp and the frame loop in MainFormFrameLoop.cpp, here in app/; the device's
// set-up and teardown in render/MainFormDevice.cpp, and the frame in
// render/MainFormRender.cpp.
#pragma once

#include <d3d8.h>

#include <ComInterface.hpp>
#include <vcl.h>

class TfrmD3D : public TForm
{
public:
    TApplicationEvents* ApplicationEvents1;
    TComInterface<IDirect3D8> D3D;
    TComInterface<IDirect3DDevice8> D3DDevice;
    TComInterface<IDirect3DVertexBuffer8> VertexBuffer;
    LongBool Rendering;
    DWORD LastTick;

    explicit TfrmD3D(TComponent* Owner);

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormDestroy(TObject* Sender);
    void ApplicationEvents1Idle(TObject* Sender, bool& Done);
    void ApplicationEvents1Minimize(TObject* Sender);
    void ApplicationEvents1Restore(TObject* Sender);

    // Stops rendering, releases every Direct3D object for good, and tells the user
    // which step failed and why.
    void ReportError(const char* Step, HRESULT Code);

    HRESULT InitD3D();
    HRESULT InitVB();
    void Cleanup();
    HRESULT Render();
};

extern TfrmD3D* frmD3D;

// Frames started since the frame rate was last shown.
extern int FrameCount;
