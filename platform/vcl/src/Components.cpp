#include <AppEvnts.hpp>
#include <Classes.hpp>
#include <Forms.hpp>

#include <algorithm>

void TObject::Free(TObject* Object)
{
    if (Object == nullptr)
        return;
    Object->BeforeDestruction();
    delete Object;
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    // One at a time from the back: a component being freed may free others of this
    // owner, or make new ones, so the list is read afresh each round.
    while (!FComponents.empty()) {
        TComponent* Last = FComponents.back();
        FComponents.pop_back();
        Last->FOwner = nullptr;
        TObject::Free(Last);
    }
}

void TComponent::RemoveComponent(TComponent* Component)
{
    auto Found = std::find(FComponents.begin(), FComponents.end(), Component);
    if (Found != FComponents.end())
        FComponents.erase(Found);
}

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner)
{
    if (Application)
        Application->FEvents.push_back(this);
}

TApplicationEvents::~TApplicationEvents()
{
    if (Application)
        std::erase(Application->FEvents, this);
}
