/*
 * Runs the form's application between loading Direct3D and unloading it, which must follow the
 * form's destruction.
 */
#include "MainForm.h"
#include "Direct3D8Library.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    LoadDirect3D8();

    Application->Initialize();
    Application->CreateForm(frmD3D);
    Application->Run();
    Application->DestroyComponents();
    frmD3D = nullptr;

    UnloadDirect3D8();
    return 0;
}
