// The main of every test program: a private home folder, then the tests.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace orvtest {
void SetUpTestHome();
void TearDownTestHome();
}

int main(int argc, char** argv) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    orvtest::SetUpTestHome();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    orvtest::TearDownTestHome();
    return rc;
}
