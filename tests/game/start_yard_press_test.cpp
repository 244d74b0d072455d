// One press of interact on the start yard, played on a host in one process on a replaced clock:
// where the reaches of priced objects overlap, a tap pays the one price the prompt shows and
// uses nothing else, and a new press then buys the other; a key held at a barricade rebuilds it
// again and again and never passes on to the one beside it; and the west gate is a locked door
// that a press buys open for good, and sells no more.
#include "game/objects/ammo_crate.h"
#include "game/objects/door.h"
#include "game/objects/zombie_barricade.h"
#include "game/weapon_pickups.h"
#include "shipped_map_host_test.h"
#include "world/map.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_lists.h"

#include <functional>
#include <optional>

namespace {

// One update at the nominal rate; a key tapped as a person taps it.
constexpr int64_t PRESS_UPDATE_MS = 1000 / 60;
constexpr int64_t PRESS_TAP_MS = 150;
constexpr int32_t YARD_PLAY_LAYER = 2;

using TObjectFinder = std::function<Ref<TInteractiveEntity>()>;

Ref<TInteractiveEntity> NamedObject(const char* name)
{
    return std::dynamic_pointer_cast<TInteractiveEntity>(TEntity::EntityByName(name));
}

template <class T>
TObjectFinder MountedOf()
{
    return [] {
        for (const auto& pickup : EntitiesOf<T>())
            if (pickup->_mounted == 1) return Ref<TInteractiveEntity>(pickup);
        return Ref<TInteractiveEntity>();
    };
}

TObjectFinder ObjectNamed(const char* name)
{
    return [name] { return NamedObject(name); };
}

// What a press used, each by its class and place.
std::vector<std::string> Described(const std::vector<Ref<TEntity>>& entities)
{
    std::vector<std::string> described;
    for (const auto& entity : entities)
        described.push_back(TypeIdOf(*entity)->Name() + " " + entity->Name + " at " + std::to_string(entity->X) + "," +
                            std::to_string(entity->Y));
    return described;
}

class StartYardPressTest : public ShippedMapHostTest {
protected:
    void SetUp() override
    {
        ShippedMapHostTest::SetUp();
        LoadWeaponDefinitions();
        ASSERT_NO_FATAL_FAILURE(LoadYard());
    }
    // The yard as a map start leaves it, with the player in it.
    void LoadYard()
    {
        // This seed keeps the west gate (the east one always goes).
        SeedRnd(1234);
        state_->LoadMap("pak::Bin\\Maps\\start.map");
        ASSERT_TRUE(state_->_map);
        ASSERT_TRUE(NamedObject("west_gate")) << "the seed no longer keeps the west gate";
        state_->_map->SpawnZombies = state_->_map->SpawnFodderZombies = 0;
        auto participant = TNetworkClient::FindByID(0);
        if (!participant) {
            participant = Participant(0);
            CurrentNetwork().ClientList.AddLast(participant);
        }
        // The host's process also reads the prompt its player would see on its own machine.
        BeLocal(participant);
        player_ = GiveAvatar(participant);
        player_->LayerIndex = YARD_PLAY_LAYER;
        // A shotgun short of ammo: the crate has something to sell.
        player_->ChangeWeapon("Shotgun", 0);
        player_->ChangeWeaponSlot(ShotgunSlot());
        player_->_weaponAmmoSlots[ShotgunSlot()] = 1;
        state_->_score = 10000;
        Play(1000);  // past every object's use delay after its making
    }
    static std::size_t ShotgunSlot() { return static_cast<std::size_t>(TWeapon::GetByName("Shotgun")->Settings_Slot); }

    // Updates at the nominal rate, each followed by the world events it raised as the session's
    // pass applies them; the objects a press used are noted in order (a plate is used by
    // standing on it).
    void Play(int64_t ms)
    {
        for (int64_t played = 0; played < ms; played += PRESS_UPDATE_MS) {
            Tick(PRESS_UPDATE_MS);
            for (const auto& event : CurrentNetwork().WorldEvents) {
                const auto* object = dynamic_cast<const TInteractiveEntity*>(event->Entity.get());
                if (event->ID == TInteractiveEntity::WORLD_EVENT_ID_INTERACT && object && object->UsedByPress())
                    used_.push_back(event->Entity);
            }
            CurrentNetwork().ApplyWorldEvents();
        }
    }
    // A tap of interact; what it used, and the score it took.
    std::vector<std::string> Tap(int32_t& paid)
    {
        used_.clear();
        const int32_t before = state_->_score;
        player_->_interactDown = 1;
        Play(PRESS_TAP_MS);
        player_->_interactDown = 0;
        Play(PRESS_UPDATE_MS);
        paid = before - state_->_score;
        return Described(used_);
    }
    // The prompt the player sees now: every object offers it as on the player's own machine.
    std::optional<TInteractPrompt> ShownPrompt()
    {
        state_->_interactPrompt.reset();
        EntityList.ForEach([](const Ref<TEntity>& entity) {
            if (auto* object = dynamic_cast<TInteractiveEntity*>(entity.get())) object->UpdatePrompt();
        });
        return state_->_interactPrompt;
    }
    Ref<TEntity> ShownPromptOwner()
    {
        const auto prompt = ShownPrompt();
        return prompt ? prompt->Owner.lock() : nullptr;
    }
    // Puts the player where both objects have it in reach and the first one's prompt shows;
    // false when there is no such place.
    bool StandWhereShown(const Ref<TInteractiveEntity>& shown, const Ref<TInteractiveEntity>& other)
    {
        const int width = GetMapWidth(*state_->_map, 1), height = GetMapHeight(*state_->_map, 1);
        for (int x = 0; x < width; x += 2)
            for (int y = 0; y < height; y += 2) {
                player_->X = static_cast<float>(x), player_->Y = static_cast<float>(y);
                if (!shown->InReach(*player_) || (other && !other->InReach(*player_))) continue;
                if (player_->CanMoveTo(player_->X, player_->Y) == 1 && ShownPromptOwner() == shown) return true;
            }
        return false;
    }

    Ref<TPlayer> player_;
    std::vector<Ref<TEntity>> used_;
};

TEST_F(StartYardPressTest, APressPaysThePriceShownAndANewPressThenBuysTheOther)
{
    struct TPair {
        const char* Why;
        TObjectFinder First, Second;
    };
    const TPair pairs[] = {
        {"the west gate beside the ammo crate", ObjectNamed("west_gate"), ObjectNamed("north_ammo")},
        {"the mounted shotgun beside the mounted Uzi", MountedOf<TShotgunPickup>(), MountedOf<TUziPickup>()},
        {"the explosive ammo beside the incendiary ammo", MountedOf<TExplosiveAmmoPickup>(),
         MountedOf<TIncendiaryAmmoPickup>()},
        {"the house's door beside the incendiary ammo", ObjectNamed("house_door"), MountedOf<TIncendiaryAmmoPickup>()},
    };
    for (const TPair& pair : pairs)
        for (const bool firstShown : {true, false}) {
            SCOPED_TRACE(std::string(pair.Why) + (firstShown ? ", the first one's prompt shown" : ", the second's"));
            ASSERT_NO_FATAL_FAILURE(LoadYard());
            const auto first = (firstShown ? pair.First : pair.Second)();
            const auto second = (firstShown ? pair.Second : pair.First)();
            ASSERT_TRUE(first && second);
            ASSERT_TRUE(StandWhereShown(first, second)) << "nowhere in both reaches where its prompt shows";
            ASSERT_TRUE(second->UsableBy(player_)) << "the other could take the press too";
            int32_t paid = 0;
            EXPECT_EQ(Tap(paid), Described({first})) << "the press used only what its prompt showed";
            EXPECT_EQ(paid, first->AdjustedPrice(*player_));

            Play(1000);
            if (ShownPromptOwner() != second) ASSERT_TRUE(StandWhereShown(second, nullptr));
            EXPECT_EQ(Tap(paid), Described({second})) << "a new press buys the other";
            EXPECT_EQ(paid, second->AdjustedPrice(*player_));
        }
}

// Held, the press stays with the barricade it found: rebuilt plank after plank, never the other
// window, not even once the first is whole.
TEST_F(StartYardPressTest, AKeyHeldAtABarricadeRebuildsItAgainAndAgainAndNothingElse)
{
    const auto north = std::dynamic_pointer_cast<TZombieBarricade>(NamedObject("window_17"));
    const auto south = std::dynamic_pointer_cast<TZombieBarricade>(NamedObject("window_20"));
    ASSERT_TRUE(north && south);
    north->_health = south->_health = 0;
    Play(PRESS_UPDATE_MS);
    ASSERT_TRUE(StandWhereShown(north, south));
    const int32_t rebuilds = static_cast<int32_t>(north->MAX_HEALTH / north->REBUILD_HEALTH);
    used_.clear();
    player_->_interactDown = 1;
    Play(int64_t{rebuilds + 2} * north->InteractDelay);
    EXPECT_EQ(north->_health, north->MAX_HEALTH) << "rebuilt plank after plank";
    EXPECT_EQ(Described(used_), std::vector<std::string>(static_cast<std::size_t>(rebuilds), Described({north})[0]));
    EXPECT_EQ(south->_health, 0) << "the held press never passed on";
    player_->_interactDown = 0;
    Play(PRESS_UPDATE_MS);
    int32_t paid = 0;
    EXPECT_EQ(Tap(paid), Described({south})) << "a new press does";
}

// The gate is what its prompt says: closed to players until bought, then open to every player for
// good, and never sold again.
TEST_F(StartYardPressTest, TheBoughtWestGateOpensAPlayerWalksThroughAndASecondPressTakesNothing)
{
    const auto gate = std::dynamic_pointer_cast<TDoor>(NamedObject("west_gate"));
    ASSERT_TRUE(gate && gate->Image && gate->Visible == 1) << "a drawn door";
    ASSERT_EQ(gate->_locked, 1);
    // South of the leaf's middle, in reach, where its prompt shows.
    const float leafMiddle = gate->X + static_cast<float>(gate->CollisionBoxX + gate->CollisionBoxWidth / 2);
    const float leafTop = gate->Y + static_cast<float>(gate->CollisionBoxY);
    const float leafBottom = leafTop + static_cast<float>(gate->CollisionBoxHeight);
    const auto standSouth = [&] {
        player_->X = leafMiddle - static_cast<float>(player_->CollisionBoxX + player_->CollisionBoxWidth / 2);
        player_->Y = leafBottom + 4 - static_cast<float>(player_->CollisionBoxY);
    };
    const auto walkNorth = [&] {
        player_->_upDown = 1;
        for (int step = 0; step < 120; ++step) {
            player_->MoveBasedOnDelta(1.0f);
            Play(PRESS_UPDATE_MS);
        }
        player_->_upDown = 0;
        return player_->Y + static_cast<float>(player_->CollisionBoxY + player_->CollisionBoxHeight) <= leafTop;
    };
    standSouth();
    ASSERT_TRUE(gate->InReach(*player_));
    EXPECT_FALSE(walkNorth()) << "closed to players until it is bought";

    standSouth();
    const auto prompt = ShownPrompt();
    ASSERT_TRUE(prompt && prompt->Owner.lock() == gate);
    EXPECT_EQ(prompt->Text, "Hold To Open For 250 points?");
    int32_t paid = 0;
    EXPECT_EQ(Tap(paid), Described({gate}));
    EXPECT_EQ(paid, 250);
    EXPECT_EQ(gate->_locked, 0);
    EXPECT_TRUE(walkNorth()) << "a player walks through the bought gate";

    // Away and back: it closed behind the player and opens again; it is sold no more.
    player_->X = player_->Y = 300;
    Play(2000);
    EXPECT_EQ(gate->_state, TDoor::STATE_CLOSED);
    standSouth();
    // Nothing else in reach to sell either: the crate's customer is full.
    player_->_weaponAmmoSlots[ShotgunSlot()] = TAmmoCrate::Capacity(*player_);
    EXPECT_NE(ShownPromptOwner(), gate) << "no price shows";
    EXPECT_TRUE(Tap(paid).empty());
    EXPECT_EQ(paid, 0) << "a second press takes nothing";
    EXPECT_TRUE(walkNorth()) << "open for good";
}

}  // namespace
