// The component that delivers the application's idle, minimise and restore events.
#pragma once

#include "Classes.hpp"

class TApplicationEvents : public TComponent
{
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;

    TIdleEvent OnIdle;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
};
