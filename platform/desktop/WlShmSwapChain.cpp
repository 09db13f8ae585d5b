#include "WlShmSwapChain.h"
#include "NativeWindow.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace desktop {
namespace {

// Three, so that the next frame rarely waits: the compositor keeps the buffer the
// surface shows, and gives back the one before only once it has taken the commit
// that replaced it.
constexpr int BufferCount = 3;

struct SharedBuffer
{
    wl_buffer* Buffer = nullptr;
    std::uint8_t* Bits = nullptr;
    bool Busy = false; // committed, and not yet released by the compositor
};

void Released(void* Data, wl_buffer*)
{
    static_cast<SharedBuffer*>(Data)->Busy = false;
}

const wl_buffer_listener ReleaseListener = {Released};

void Announced(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t)
{
    auto* Shm = static_cast<wl_shm**>(Data);
    if (*Shm == nullptr && std::strcmp(Interface, wl_shm_interface.name) == 0)
        *Shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
}

void Withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = {Announced, Withdrawn};

void CopyRows(const std::uint8_t* From, std::int32_t FromPitch, std::uint8_t* To, std::int32_t ToPitch, int Width,
              int Height)
{
    for (int Row = 0; Row < Height; ++Row)
        std::memcpy(To + static_cast<std::ptrdiff_t>(Row) * ToPitch, From + static_cast<std::ptrdiff_t>(Row) * FromPitch,
                    static_cast<std::size_t>(Width) * 4);
}

} // namespace

struct WlShmSwapChain::State
{
    wl_display* Connection = nullptr;
    wl_surface* Surface = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_shm* Shm = nullptr;
    wl_shm_pool* Pool = nullptr;
    void* Memory = MAP_FAILED;
    std::size_t Size = 0;
    int Width = 0;
    int Height = 0;
    std::int32_t Stride = 0;
    SharedBuffer Buffers[BufferCount];
    // The buffer the surface shows, as far as the compositor has been told; null until
    // the first commit.
    SharedBuffer* Front = nullptr;

    ~State()
    {
        // SDL's connection is gone once its video is shut down, and the proxies with it;
        // only the memory is left to give back.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            for (SharedBuffer& Buffer : Buffers)
                if (Buffer.Buffer != nullptr)
                    wl_buffer_destroy(Buffer.Buffer);
            if (Pool != nullptr)
                wl_shm_pool_destroy(Pool);
            if (Shm != nullptr)
                wl_shm_destroy(Shm);
            if (Queue != nullptr)
                wl_event_queue_destroy(Queue);
            // SDL flushes its own requests soon after; the destroys go with them
            // should this flush find the socket full.
            if (wl_display_flush(Connection) < 0 && errno != EAGAIN)
                SDL_Log("wl_display_flush: %s", std::strerror(errno));
        }
        if (Memory != MAP_FAILED && munmap(Memory, Size) != 0)
            SDL_Log("munmap: %s", std::strerror(errno));
    }

    // Binds the compositor's shared memory on the chain's own queue: the registry is
    // asked for through a wrapper of the display that sends its events there.
    bool BindShm()
    {
        auto* Wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(Connection));
        if (Wrapper == nullptr)
            return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(Wrapper), Queue);
        wl_registry* Registry = wl_display_get_registry(Wrapper);
        wl_proxy_wrapper_destroy(Wrapper);
        if (Registry == nullptr)
            return false;
        const bool Bound = wl_registry_add_listener(Registry, &RegistryListener, &Shm) == 0 &&
                           wl_display_roundtrip_queue(Connection, Queue) >= 0 && Shm != nullptr;
        wl_registry_destroy(Registry);
        return Bound;
    }

    // Every buffer, side by side in one pool of memory shared with the compositor.
    bool MakeBuffers()
    {
        const std::size_t BufferSize = static_cast<std::size_t>(Stride) * static_cast<std::size_t>(Height);
        Size = BufferSize * BufferCount;
        if (Size > static_cast<std::size_t>(INT32_MAX))
            return false;
        const int Fd = memfd_create("fishtank-frames", MFD_CLOEXEC);
        if (Fd < 0)
            return false;
        if (ftruncate(Fd, static_cast<off_t>(Size)) == 0)
            Memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        // The request takes its own copy of the descriptor.
        if (Memory != MAP_FAILED)
            Pool = wl_shm_create_pool(Shm, Fd, static_cast<std::int32_t>(Size));
        if (close(Fd) != 0 || Pool == nullptr)
            return false;
        for (int Index = 0; Index < BufferCount; ++Index) {
            SharedBuffer& Buffer = Buffers[Index];
            const std::size_t Offset = BufferSize * static_cast<std::size_t>(Index);
            Buffer.Bits = static_cast<std::uint8_t*>(Memory) + Offset;
            Buffer.Buffer = wl_shm_pool_create_buffer(Pool, static_cast<std::int32_t>(Offset), Width, Height, Stride,
                                                      WL_SHM_FORMAT_XRGB8888);
            if (Buffer.Buffer == nullptr || wl_buffer_add_listener(Buffer.Buffer, &ReleaseListener, &Buffer) != 0)
                return false;
        }
        return true;
    }

    // A buffer to draw the next frame in: one the compositor does not hold, and not the
    // one the surface shows, which the next frame is compared with. Only the chain's
    // queue is dispatched while waiting; null when the connection failed.
    SharedBuffer* Acquire()
    {
        for (;;) {
            for (SharedBuffer& Buffer : Buffers)
                if (&Buffer != Front && !Buffer.Busy)
                    return &Buffer;
            if (wl_display_dispatch_queue(Connection, Queue) < 0)
                return nullptr;
        }
    }

    // Whether row Row of Frame, Pitch bytes a row, differs from the front's; before the
    // first commit, every row does.
    bool RowDiffers(const std::uint8_t* Frame, std::int32_t Pitch, int Row) const
    {
        return Front == nullptr || std::memcmp(Frame + static_cast<std::ptrdiff_t>(Row) * Pitch,
                                               Front->Bits + static_cast<std::ptrdiff_t>(Row) * Stride,
                                               static_cast<std::size_t>(Width) * 4) != 0;
    }

    // The first row of Frame from row From on that differs from the front's, or Height.
    int FirstDiffering(const std::uint8_t* Frame, std::int32_t Pitch, int From) const
    {
        int Row = From;
        while (Row < Height && !RowDiffers(Frame, Pitch, Row))
            ++Row;
        return Row;
    }

    void Damage(int Top, int Bottom) const
    {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(Surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
            wl_surface_damage_buffer(Surface, 0, Top, Width, Bottom - Top);
        else
            wl_surface_damage(Surface, 0, 0, INT32_MAX, INT32_MAX);
    }

    // Commits Buffer, damaging its rows from From on that differ from the front's, or
    // all of them with Whole, a run of neighbouring rows at a time, and makes it the
    // front. The rows above From are known to be the front's, and row From differs.
    // Between two ticks of the program's meter every frame is the same; comparing it
    // costs less than having the compositor take it again.
    bool Commit(SharedBuffer& Buffer, int From, bool Whole)
    {
        wl_surface_attach(Surface, Buffer.Buffer, 0, 0);
        int RunTop = -1;
        for (int Row = From; Row <= Height; ++Row) {
            const bool Changed = Row < Height && (Whole || RowDiffers(Buffer.Bits, Stride, Row));
            if (Changed && RunTop < 0)
                RunTop = Row;
            if (!Changed && RunTop >= 0) {
                Damage(RunTop, Row);
                RunTop = -1;
            }
        }
        wl_surface_commit(Surface);
        Buffer.Busy = true;
        Front = &Buffer;
        return wl_display_flush(Connection) >= 0 || errno == EAGAIN;
    }
};

std::unique_ptr<WlShmSwapChain> WlShmSwapChain::Open(SDL_Window* Window, int Width, int Height)
{
    const auto Native = desktop::WaylandWindowOf(Window);
    if (Width <= 0 || Height <= 0 || Width > INT32_MAX / 4 || !Native)
        return nullptr;
    std::unique_ptr<State> Opened(new (std::nothrow) State);
    if (!Opened)
        return nullptr;
    Opened->Connection = Native->Connection;
    Opened->Surface = Native->Surface;
    Opened->Width = Width;
    Opened->Height = Height;
    Opened->Stride = Width * 4;
    Opened->Queue = wl_display_create_queue(Opened->Connection);
    if (Opened->Queue == nullptr || !Opened->BindShm() || !Opened->MakeBuffers())
        return nullptr;
    return std::unique_ptr<WlShmSwapChain>(new (std::nothrow) WlShmSwapChain(std::move(Opened)));
}

WlShmSwapChain::WlShmSwapChain(std::unique_ptr<State> Opened) : FState(std::move(Opened)) {}

WlShmSwapChain::~WlShmSwapChain() = default;

std::int32_t WlShmSwapChain::Pitch() const
{
    return FState->Stride;
}

bool WlShmSwapChain::Holds(const std::uint8_t* Bits) const
{
    for (const SharedBuffer& Buffer : FState->Buffers)
        if (Buffer.Bits == Bits)
            return true;
    return false;
}

void WlShmSwapChain::CopyShown(std::uint8_t* To, std::int32_t ToPitch) const
{
    const State& S = *FState;
    if (S.Front != nullptr)
        CopyRows(S.Front->Bits, S.Stride, To, ToPitch, S.Width, S.Height);
}

bool WlShmSwapChain::Present(const std::uint8_t* Bits, std::int32_t Pitch, bool Flip, bool Whole, std::uint8_t*& Next)
{
    State& S = *FState;
    Next = nullptr;
    SharedBuffer* Drawn = nullptr;
    for (SharedBuffer& Buffer : S.Buffers)
        if (Buffer.Bits == Bits)
            Drawn = &Buffer;
    const int From = Whole ? 0 : S.FirstDiffering(Bits, Pitch, 0);
    if (From == S.Height) {
        // Nothing new: the next frame is drawn where this one was, which the
        // compositor does not hold.
        if (Flip && Drawn != nullptr)
            Next = Drawn->Bits;
        return true;
    }
    if (Drawn == nullptr) {
        Drawn = S.Acquire();
        if (Drawn == nullptr)
            return false;
        CopyRows(Bits, Pitch, Drawn->Bits, S.Stride, S.Width, S.Height);
    }
    if (!S.Commit(*Drawn, From, Whole))
        return false;
    if (!Flip)
        return true;
    SharedBuffer* After = S.Acquire();
    if (After == nullptr)
        return false;
    Next = After->Bits;
    return true;
}

bool WlShmSwapChain::Fill(std::uint32_t Colour)
{
    State& S = *FState;
    SharedBuffer* Drawn = S.Acquire();
    if (Drawn == nullptr)
        return false;
    for (int Row = 0; Row < S.Height; ++Row) {
        auto* Pixels = reinterpret_cast<std::uint32_t*>(Drawn->Bits + static_cast<std::ptrdiff_t>(Row) * S.Stride);
        std::fill(Pixels, Pixels + S.Width, Colour);
    }
    return S.Commit(*Drawn, 0, true);
}

} // namespace desktop
