// A form like the program's for the toolkit's tests: 308 x 327, centred, with an
// application-events component, recording what the toolkit raises and the keys it is
// sent; Escape closes it, as it closes the program.
#pragma once

#include <AppEvnts.hpp>
#include <Forms.hpp>

#include <string>
#include <vector>

class TProgramLikeForm : public TForm
{
public:
    TProgramLikeForm(TComponent* AOwner, const std::string& Caption)
        : TForm(AOwner), Events(new TApplicationEvents(this))
    {
        Width = 308;
        Height = 327;
        Position = poDesktopCenter;
        SetCaption(Caption);
        OnActivate = [this](TObject*) { ++Activations; };
        OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
            Keys.push_back(Key);
            if (Key == VK_ESCAPE)
                Close();
        };
        Events->OnMinimize = [this](TObject*) { Raised.push_back("minimize"); };
        Events->OnRestore = [this](TObject*) { Raised.push_back("restore"); };
    }

    TApplicationEvents* Events;
    int Activations = 0;
    std::vector<std::string> Raised;
    std::vector<WORD> Keys;
};
