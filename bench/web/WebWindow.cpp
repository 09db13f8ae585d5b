// The bench's windows on a web page: forms of the program's toolkit, whose web backend
// makes them as the page's windows.
#include "../OurDevice.h"

#include <vcl.h>

namespace bench {

struct BenchWindow
{
    TForm* Form;
};

void WindowDeleter::operator()(BenchWindow* Made) const
{
    TObject::Free(Made->Form);
    delete Made;
}

BenchWindow* MakeBenchWindow(int Width, int Height, bool Shown, const char* Title, HWND& Handle, std::string& Error)
{
    auto* Form = new TForm(Application);
    Form->Width = Width;
    Form->Height = Height;
    Form->SetCaption(Title);
    Handle = Form->Handle();
    if (!Handle) {
        TObject::Free(Form);
        Error = "the page cannot make a window";
        return nullptr;
    }
    if (Shown)
        Form->Show();
    return new BenchWindow{Form};
}

} // namespace bench
