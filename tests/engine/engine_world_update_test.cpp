// What a world update runs besides the current state: the second widget toolkit follows
// every world update of a client and none of a hosting process.
#include "engine_test_support.h"

namespace {

using EngineWorldUpdate = TEngineTest;

TEST_F(EngineWorldUpdate, WidgetsFollowAClientsUpdatesOnly)
{
    GameEngine = std::make_shared<TGameEngine>();
    int widgetUpdates = 0;
    EngineServices().Gameplay.UpdateWidgets = [&] { ++widgetUpdates; };
    GameEngine->UpdateWorld();
    GameEngine->UpdateWorld();
    EXPECT_EQ(widgetUpdates, 2);

    ServerFlag = 1;
    for (const int running : {0, 1}) {
        GameRunning = running;
        GameEngine->UpdateWorld();
    }
    GameRunning = 0;
    EXPECT_EQ(widgetUpdates, 2) << "a hosting process has no widgets";
}

}  // namespace
