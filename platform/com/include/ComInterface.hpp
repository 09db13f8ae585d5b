// An owning reference to a COM interface: the field that holds it owns exactly one
// reference, released exactly once, when the field is cleared, reassigned or
// destroyed. Clearing an empty reference does nothing.
#pragma once

#include <windows.h>

#include <utility>

template <class T>
class TComInterface
{
public:
    TComInterface() = default;
    // Takes over a reference the caller owns (as a creation call hands one out).
    explicit TComInterface(T* Owned) : FIntf(Owned) {}
    TComInterface(const TComInterface&) = delete;
    TComInterface& operator=(const TComInterface&) = delete;
    TComInterface(TComInterface&& Other) noexcept : FIntf(std::exchange(Other.FIntf, nullptr)) {}
    TComInterface& operator=(TComInterface&& Other) noexcept
    {
        if (this != &Other)
            Reset(std::exchange(Other.FIntf, nullptr));
        return *this;
    }
    ~TComInterface() { Clear(); }

    // Releases the reference held, if any, and leaves the field empty.
    void Clear() { Reset(nullptr); }

    // Releases the reference held, if any, and takes over Owned.
    void Reset(T* Owned)
    {
        T* Old = std::exchange(FIntf, Owned);
        if (Old)
            Old->Release();
    }

    // For a call that hands out a new reference: the field is emptied first, and the
    // call stores its reference straight into it.
    T** Out()
    {
        Clear();
        return &FIntf;
    }

    // Hands the reference over to the caller, leaving the field empty without a release.
    T* Detach() { return std::exchange(FIntf, nullptr); }

    T* Get() const { return FIntf; }
    T* operator->() const { return FIntf; }
    explicit operator bool() const { return FIntf != nullptr; }

private:
    T* FIntf = nullptr;
};
