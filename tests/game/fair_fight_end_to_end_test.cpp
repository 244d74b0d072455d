// A fair fight on the shipped maps, across processes, inside a network namespace of the test's
// own: a dedicated `drovask -server 1` on the map, joined by this process as a player.
// - A player who has just come in at a start and touches nothing stays unhurt for the first
//   five seconds on either map: no zombie reaches the start that soon and no server turret
//   shoots across it.
// - On the wave map a player with the shipped key bindings and starting weapon, who turns to
//   the nearest zombie with the movement keys and holds the left mouse button, kills a zombie.
// The outer tests start this program again inside the namespace, where the inner tests run.
#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "engine/geometry.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "engine/core/engine_services.h"
#include "game/zombies/zombie.h"
#include "game_process_test.h"
#include "support/shipped_key_bindings.h"
#include "world/directions.h"

namespace {

TEST(GameNamespace, AJustSpawnedPlayerIsUnhurtForFiveSecondsOnEveryShippedMap)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "FairFightInNamespace.AJustSpawnedPlayerIsUnhurt*", 2);
}
TEST(GameNamespace, APlayerWithTheShippedBindingsKillsAZombieOnTheWaveMap)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "FairFightInNamespace.APlayerWithTheShippedBindingsKills*", 1);
}

constexpr int UNHURT_MS = 5000;
// The wave begins after its break, and its first zombies walk from the arena's edges.
constexpr int FIRST_KILL_DEADLINE_MS = 2 * REACTION_DEADLINE_MS;

class FairFightInNamespace : public GameInNamespace {
protected:
    // Presses the movement keys that walk towards the direction, and releases the others.
    static void HoldMovementTowards(int32_t direction)
    {
        const float angle = static_cast<float>(DirectionAngles[static_cast<std::size_t>(direction)]);
        const float dx = std::sin(angle * 3.14159265f / 180.0f), dy = -std::cos(angle * 3.14159265f / 180.0f);
        const auto hold = [](const char* action, bool down) {
            if (down) PressKey(action);
            else ReleaseKey(action);
        };
        hold("right", dx > 0.3f);
        hold("left", dx < -0.3f);
        hold("down", dy > 0.3f);
        hold("up", dy < -0.3f);
    }
    static void ReleaseMovement()
    {
        for (const char* action : {"left", "right", "up", "down"}) ReleaseKey(action);
    }
    // We join a new server on the map and touch nothing: for five seconds from our spawn no
    // blow or shot hurts us, here or on the server.
    void ExpectUnhurtAfterSpawning(const std::string& map)
    {
        std::unique_ptr<TGameServerProcess> server;
        const auto avatar = JoinNewServer(server, {"-map", map}, map);
        ASSERT_TRUE(avatar) << "our avatar on the map";
        const int64_t spawned = MilliSecs();
        const auto hurt = [&] { return avatar->_dead != 0 || avatar->_health < avatar->_maxHealth; };
        StepUntil([&] { return hurt() || MilliSecs() - spawned >= UNHURT_MS; }, UNHURT_MS * 2);
        EXPECT_FALSE(hurt()) << "health " << avatar->_health << " of " << avatar->_maxHealth << " after "
                             << MilliSecs() - spawned << " ms";
        server->Collect();
        EXPECT_FALSE(server->HasLine("Damaged player (id:")) << "the server hurt nobody";
        CurrentNetwork().Close();
    }
    // The live zombie here nearest to the avatar, or null.
    static Ref<TZombie> NearestZombie(const TPlayer& avatar, float& distance)
    {
        Ref<TZombie> nearest;
        distance = 1.0e9f;
        float ax = 0, ay = 0;
        avatar.Centre(ax, ay);
        for (const auto& zombie : ZombieList.ToVector()) {
            if (zombie->_dead != 0 || zombie->Visible == 0 || zombie->Disposed) continue;
            float zx = 0, zy = 0;
            zombie->Centre(zx, zy);
            const float d = std::hypot(zx - ax, zy - ay);
            if (d < distance) distance = d, nearest = zombie;
        }
        return nearest;
    }
};

TEST_F(FairFightInNamespace, AJustSpawnedPlayerIsUnhurtForFiveSecondsOnTheStartMap) { ExpectUnhurtAfterSpawning("start"); }
TEST_F(FairFightInNamespace, AJustSpawnedPlayerIsUnhurtForFiveSecondsOnTheWaveMap) { ExpectUnhurtAfterSpawning("wave"); }

TEST_F(FairFightInNamespace, APlayerWithTheShippedBindingsKillsAZombieOnTheWaveMap)
{
    LoadShippedWeapons();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {"-map", "wave"}, "wave");
    ASSERT_TRUE(avatar) << "our avatar on the wave map";
    UseKeyBindingsOf(DROVASK_CONTENT_DIR "/cfg/drovask.ini");
    ASSERT_NE(KeyFromAction("fire"), 0);
    ASSERT_EQ(KeyFromAction("fire"), KeyFromIdent("MouseLeft")) << "the left button fires";
    ASSERT_TRUE(avatar->_activeWeapon && avatar->_activeWeapon->Settings_Name == "Pistol") << "the starting weapon";

    // As a player does: turn to the nearest zombie with the movement keys, and hold the left
    // button down while one is near.
    const auto aimAndShoot = [&] {
        Step();
        server->Collect();
        float distance = 0;
        const auto zombie = avatar->_dead == 0 ? NearestZombie(*avatar, distance) : nullptr;
        if (!zombie || distance > 160) {
            ReleaseMovement();
            ReleaseKeyCode(KeyFromIdent("MouseLeft"));
            return;
        }
        float ax = 0, ay = 0, zx = 0, zy = 0;
        avatar->Centre(ax, ay);
        zombie->Centre(zx, zy);
        const int32_t towards = AngleToDir8(AngleBetweenPoints(ax, ay, zx, zy));
        if (avatar->_direction != towards) HoldMovementTowards(towards);
        else ReleaseMovement();
        PressKeyCode(KeyFromIdent("MouseLeft"));
    };
    const bool killed = PumpUntil([&] { return server->HasLine("Killed zombie(id:") || avatar->_dead != 0; }, aimAndShoot,
                                  FIRST_KILL_DEADLINE_MS);
    ReleaseMovement();
    ReleaseKeyCode(KeyFromIdent("MouseLeft"));
    std::string story;
    for (const auto& line : server->Lines)
        if (line.find("ombie") != std::string::npos || line.find("layer") != std::string::npos) story += line + "\n";
    EXPECT_TRUE(killed && avatar->_dead == 0) << "we killed a zombie and live; dead " << avatar->_dead << ", the server:\n"
                                              << story;
    EXPECT_TRUE(server->HasLine("with Pistol")) << "with our pistol";
    CurrentNetwork().Close();
}

}  // namespace
