// Components, their ownership, and the event types of the window toolkit.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "System.hpp"

class TComponent : public TObject
{
public:
    // The owner frees the component when it is freed itself.
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    // Frees every component this one owns, the last created first.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

enum TShiftStateElement : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
};
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
