// A host playing a shipped map in this process as the game wires it, on the replaced clock: the
// maps' area markers make the areas zombies rise and find paths in.
#pragma once

#include "shipped_game_support.h"
#include "world/area_classes.h"
#include "zombie_test_support.h"

class ShippedMapHostTest : public ZombieTest {
protected:
    void SetUp() override
    {
        shipped_.Enter();
        ZombieTest::SetUp();
        RegisterAreaClasses();
        TShippedGame::Wire();
        BeHost();
    }
    void TearDown() override
    {
        TShippedGame::Unwire();
        ZombieTest::TearDown();
        shipped_.Leave();
    }
    void Tick(int64_t ms)
    {
        now_ += ms;
        state_->Update();
    }

    TShippedGame shipped_;
};
