#include "PlatformTesting.h"

#include <memory>

#include "Backend.h"

namespace platformtesting {

namespace {

// Stands in front of the application's own backend and answers message boxes and
// ticks itself while a hook or source is set; everything else goes through.
class InterceptingBackend final : public toolkit::Backend
{
public:
    explicit InterceptingBackend(std::unique_ptr<toolkit::Backend> Inner) : FInner(std::move(Inner)) {}

    std::unique_ptr<toolkit::Backend> TakeInner() { return std::move(FInner); }
    bool Idle() const { return !Boxes && !Ticks; }

    MessageBoxHook Boxes;
    TickSource Ticks;

    bool Open(String& Error) override { return FInner->Open(Error); }
    HWND CreateWindow(int Width, int Height, const String& Caption) override
    {
        return FInner->CreateWindow(Width, Height, Caption);
    }
    void DestroyWindow(HWND Window) override { FInner->DestroyWindow(Window); }
    void SetCaption(HWND Window, const String& Caption) override { FInner->SetCaption(Window, Caption); }
    void Show(HWND Window) override { FInner->Show(Window); }
    void Hide(HWND Window) override { FInner->Hide(Window); }
    void MoveClient(HWND Window, int X, int Y) override { FInner->MoveClient(Window, X, Y); }
    void ResizeClient(HWND Window, int Width, int Height) override { FInner->ResizeClient(Window, Width, Height); }
    toolkit::FrameExtents Frame(HWND Window) override { return FInner->Frame(Window); }
    toolkit::Rectangle Desktop() override { return FInner->Desktop(); }
    void Fill(HWND Window, COLORREF Color) override { FInner->Fill(Window, Color); }
    bool PollEvent(toolkit::Event& Next) override { return FInner->PollEvent(Next); }
    bool WaitEvent(toolkit::Event& Next) override { return FInner->WaitEvent(Next); }

    bool ShowMessageBox(const toolkit::MessageBoxRequest& Request) override
    {
        if (!Boxes)
            return FInner->ShowMessageBox(Request);
        Boxes(Request.Owner, Request.Text.c_str(), Request.Caption.c_str(), Request.Style);
        return true;
    }

    DWORD TickCount() override { return Ticks ? Ticks() : FInner->TickCount(); }

private:
    std::unique_ptr<toolkit::Backend> FInner;
};

InterceptingBackend& Interceptor()
{
    if (auto* Installed = dynamic_cast<InterceptingBackend*>(&Application->Backend()))
        return *Installed;
    auto Wrapper = std::make_unique<InterceptingBackend>(Application->ReplaceBackend(nullptr));
    InterceptingBackend& Installed = *Wrapper;
    Application->ReplaceBackend(std::move(Wrapper));
    return Installed;
}

// Takes the interceptor out again once it has nothing left to do.
void RemoveIfIdle()
{
    auto* Installed = dynamic_cast<InterceptingBackend*>(&Application->Backend());
    if (Installed && Installed->Idle())
        Application->ReplaceBackend(Installed->TakeInner());
}

} // namespace

void SetMessageBoxHook(MessageBoxHook Hook)
{
    Interceptor().Boxes = std::move(Hook);
    RemoveIfIdle();
}

void SetTickSource(TickSource Source)
{
    Interceptor().Ticks = std::move(Source);
    RemoveIfIdle();
}

bool CloseRequested(const TForm* Form)
{
    return Form->CloseRequested();
}

} // namespace platformtesting
