// The softening filter over the whole window.
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/null_graphics.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplyFiltering, OddWindowSizesStayInsideTheHalfSizePicture)
{
    // Integer halving turns 5x3 into 2x1 and 1x1 into 0x0, so these sizes exercise the rounding,
    // while 800x600 halves evenly.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{5, 3}, {1, 1}, {7, 8}, {800, 600}}) {
        SetCurrentGraphics(std::make_shared<TNullGraphics>(width, height));
        EmulateResolution(320, 240, 0);
        ApplyFiltering();
        EXPECT_EQ(GraphicsWidth(), 320) << width << "x" << height << ": back at the game resolution";
        EXPECT_EQ(GraphicsHeight(), 240);
    }
    // The graphics object is global and would otherwise stay current for later tests.
    SetCurrentGraphics(nullptr);
}

}  // namespace
