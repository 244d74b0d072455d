#pragma once
// Pickups on a small open map of the host, players standing on them, and the events the
// host queued, for the pickup tests.
#include "game/carried_pickups.h"
#include "game/pickup.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "player_test_support.h"

#include <map>

class PickupTest : public PlayerTest {
protected:
    static constexpr int32_t BOX = 16;

    void SetUp() override
    {
        PlayerTest::SetUp();
        BeHost();
        UseMap(std::vector<std::string>(40, std::string(40, '.')));
        GameProfileServices().RankPerks = [this](const TNetworkClient& participant) -> std::optional<TRankPerks> {
            auto found = perks_.find(participant._id);
            if (found == perks_.end()) return std::nullopt;
            return found->second;
        };
    }

    // A floor pickup of that class whose 16 x 16 box lies at (x, y).
    template <class T>
    Ref<T> PickupAt(float x, float y)
    {
        auto pickup = NewEntity<T>();
        pickup->UniqueID = nextID_++;
        pickup->LayerIndex = 0;
        pickup->CollisionBoxX = pickup->CollisionBoxY = 0;
        pickup->CollisionBoxWidth = pickup->CollisionBoxHeight = BOX;
        pickup->_mounted = 0;
        pickup->PlaceAt(x, y);
        return pickup;
    }
    // A player of that participant whose 16 x 16 box lies at (x, y).
    Ref<TPlayer> PlayerAt(int32_t id, float x, float y)
    {
        auto player = PlayerWithBoxAt(id, x, y);
        player->CollisionBoxWidth = player->CollisionBoxHeight = BOX;
        player->UniqueID = 100 + id;
        return player;
    }
    static void StandAt(TPlayer& player, float x, float y)
    {
        player.X = x - static_cast<float>(player.CollisionBoxX);
        player.Y = y - static_cast<float>(player.CollisionBoxY);
    }
    // The host's tick of the pickup, then every event it causes, in waves.
    static void HostTick(TPickup& pickup)
    {
        pickup.Update();
        Settle();
    }
    static void Settle()
    {
        for (int wave = 0; wave < 4 && !CurrentNetwork().WorldEvents.empty(); ++wave) ApplyEvents();
    }
    // The queued events of that entity with that ID.
    static int QueuedEvents(const TEntity& entity, int32_t id)
    {
        int count = 0;
        for (const auto& event : CurrentNetwork().WorldEvents)
            count += event->Entity.get() == &entity && event->ID == id ? 1 : 0;
        return count;
    }
    std::vector<Ref<TEntity>> HeldBy(const TPlayer& player) const
    {
        std::vector<Ref<TEntity>> held;
        for (const auto& pickup : state_->_inventory)
            if (std::static_pointer_cast<TPickup>(pickup)->Holder().get() == &player) held.push_back(pickup);
        return held;
    }

    std::map<int32_t, TRankPerks> perks_;
    int32_t nextID_ = 1;
};
