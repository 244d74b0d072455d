// The start map still plays after a map author's first save of it: zombies reach and hurt a
// player who stands idle at the first start, on a host in this process on the replaced clock.
#include "editor_resave.h"
#include "game/shipped_map_host_test.h"
#include "game/player_media.h"
#include "game/zombies/zombie.h"
#include "net/network.h"
#include "support/temp_dir.h"

#include <sstream>

namespace {

constexpr int64_t UPDATE_MS = 1000 / 60;
constexpr int64_t IDLE_MS = 80000;

class EditorSavedStartMapPlayTest : public ShippedMapHostTest {
protected:
    static std::string WhereTheZombiesStand()
    {
        std::ostringstream text;
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) {
            if (zombie->_dead == 0) text << " (" << zombie->X << ", " << zombie->Y << ")";
        });
        return text.str();
    }

    TTempDir scratch_;
};

TEST_F(EditorSavedStartMapPlayTest, ZombiesReachAndHurtAPlayerIdleAtTheFirstStart)
{
    const std::string saved = (scratch_.Path() / "start.map").string();
    ASSERT_TRUE(ResaveInTheEditor(std::string(DROVASK_CONTENT_DIR) + "/Bin/Maps/start.map", saved));
    state_->LoadMap(saved);
    const auto start = TEntity::EntityByName("start_0");
    ASSERT_TRUE(start);
    auto idle = NewEntity<TSlashedPlayer>();
    idle->_clientID = 0;
    // Zombies aim at the middle of the avatar's picture, as the game gives it one.
    idle->Image = LoadPlayerMedia().Heads.at(0);
    idle->X = start->X, idle->Y = start->Y;
    idle->LayerIndex = start->LayerIndex;
    PlayerList.AddLast(idle);
    Participant(0)->_player = idle;

    for (int64_t idleFor = 0; idleFor < IDLE_MS && idle->Slashes.empty(); idleFor += UPDATE_MS) {
        Tick(UPDATE_MS);
        CurrentNetwork().ApplyWorldEvents();
    }
    EXPECT_FALSE(idle->Slashes.empty()) << "no zombie hurt the player in " << IDLE_MS / 1000
                                        << " s; the zombies stand at" << WhereTheZombiesStand();
}

}  // namespace
