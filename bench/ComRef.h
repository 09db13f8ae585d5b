// One interface reference, released when the holder goes.
#pragma once

#include <utility>

namespace bench {

template <class T>
class ComRef
{
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    // Takes over the reference and leaves Other empty, so Release still runs only once.
    ComRef(ComRef&& Other) noexcept : FHeld(std::exchange(Other.FHeld, nullptr)) {}
    ComRef& operator=(ComRef&& Other) noexcept
    {
        // Without this test, assigning a holder to itself would release its reference and leave it
        // null.
        if (this != &Other) {
            Reset();
            FHeld = std::exchange(Other.FHeld, nullptr);
        }
        return *this;
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* Get() const { return FHeld; }
    T* operator->() const { return FHeld; }
    explicit operator bool() const { return FHeld != nullptr; }
    // For calls that return an interface through a T**: the old reference is released first,
    // because the callee overwrites the pointer.
    T** Out()
    {
        Reset();
        return &FHeld;
    }
    void Reset()
    {
        if (FHeld != nullptr)
            FHeld->Release();
        FHeld = nullptr;
    }

private:
    T* FHeld = nullptr;
};

} // namespace bench
