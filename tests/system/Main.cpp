#include <vcl.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The main windows under test are made on the application's own backend.
    Application->Initialize();
    return RUN_ALL_TESTS();
}
