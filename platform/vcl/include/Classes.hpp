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
    // Frees what the component still owns and leaves its owner.
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }
    // Frees every component this one owns, the last created first, each with Free.
    void DestroyComponents();

private:
    void RemoveComponent(TComponent* Component);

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
