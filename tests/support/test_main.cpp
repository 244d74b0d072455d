// The main of every test program. Before any test runs it sets the test environment's cheap
// defaults, which the programs the tests start inherit; a value set from outside wins.
#include <gtest/gtest.h>

#include <cstdlib>

// The desktop libraries under the toolkit's text keep their caches until the process is gone,
// in the test programs as in the programs they start (clang's leak checker reports
// fontconfig's); a suppressions file named in LSAN_OPTIONS from outside wins.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" DROVASK_TEST_SUPPORT_DIR "/system_library_leaks.supp:print_suppressions=0";
}

int main(int argc, char** argv)
{
    // Mesa's software renderer starts a rasteriser thread per core for each GL context; many
    // test processes side by side on a small machine spent more on those threads than on
    // drawing. Drawing in the calling thread gives the same pixels.
    setenv("LP_NUM_THREADS", "0", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
