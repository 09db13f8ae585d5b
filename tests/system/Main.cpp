#include <vcl.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Application = new TApplication(nullptr);
    Application->Initialize();
    int Result = RUN_ALL_TESTS();
    TObject::Free(Application);
    Application = nullptr;
    return Result;
}
