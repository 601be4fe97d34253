// The engine-layer tests that have a browser backend, run in the page: the result is left on
// Module.testsResult for the browser test to read (0 when every test passed).
#include <emscripten.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EM_ASM({ Module.testsResult = $0; }, result);
    return result;
}
