// A frame allocates nothing: the idle handler, the scene and the runtime's draw path,
// counted through every allocation function the test links in.
#include "TestBinding.h"

#include <AllocationCounter.h>
#include <BmpBuilder.h>
#include <MainForm.h>
#include <PlatformTesting.h>
#include <School.h>
#include <TemporaryFolder.h>

#include <gtest/gtest.h>

namespace {

TEST(FrameAllocationTest, AFrameAllocatesNothing)
{
    // A 2x2 picture is enough: what is counted is the frame, not the fish's look.
    const testsupport::TemporaryFolder Folder("fishtank-alloc");
    const std::vector<std::uint8_t> Bmp = testsupport::EncodeBmp(testsupport::Bmp24(2, 2, [](int X, int Y) {
        return X == Y ? testsupport::Rgb{0, 255, 0} : testsupport::Rgb{9, 9, 9};
    }));
    const std::string File = Folder.Write("fish.bmp", Bmp.data(), Bmp.size());

    DWORD Tick = 5000;
    platformtesting::SetTickSource([&] { return Tick; });
    testbinding::SetDirect3DFactory(testbinding::RealDirect3D8);
    frmD3D = new TfrmD3D(Application);
    ASSERT_EQ(frmD3D->InitD3D(), D3D_OK);
    ASSERT_EQ(frmD3D->InitVB(), D3D_OK);
    for (int Slot = 0; Slot < FishCount; ++Slot) {
        Fishes[Slot] = std::make_unique<TFish>(File, 0, 255, 0);
        Fishes[Slot]->X = -0.5f + 0.1f * float(Slot);
        Fishes[Slot]->Size = 0.5f;
    }
    frmD3D->Rendering = true;
    frmD3D->LastTick = Tick;
    FrameCount = 0;

    bool Done = true;
    frmD3D->ApplicationEvents1Idle(frmD3D, Done); // the first frame may set things up
    const std::uint64_t Before = allocationcounter::AllocationsSoFar();
    for (int Frame = 0; Frame < 100; ++Frame) {
        Done = true;
        frmD3D->ApplicationEvents1Idle(frmD3D, Done);
    }
    EXPECT_EQ(allocationcounter::AllocationsSoFar() - Before, 0u);
    EXPECT_TRUE(frmD3D->Rendering);
    EXPECT_EQ(FrameCount, 101);

    for (auto& Fish : Fishes)
        Fish.reset();
    TObject::Free(frmD3D);
    frmD3D = nullptr;
    FrameCount = 0;
    platformtesting::SetTickSource({});
    testbinding::SetDirect3DFactory({});
}

} // namespace
