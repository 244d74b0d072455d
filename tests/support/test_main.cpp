// The main of every test program. Before any test runs it sets the test environment's cheap
// defaults, which the programs the tests start inherit; a value set from outside wins.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Mesa's software renderer starts a rasteriser thread per core for each GL context; many
    // test processes side by side on a small machine spent more on those threads than on
    // drawing. Drawing in the calling thread gives the same pixels.
    setenv("LP_NUM_THREADS", "0", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
