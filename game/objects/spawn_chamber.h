#pragma once
// A chamber where a living player buys back the longest-dead team mate: eligible ten seconds
// after dying, the price then falls by 100 a second down to half the chamber's price. It is
// also where the in-game state respawns the dead when a trigger made it the checkpoint. The
// host spawns; every machine works out the prompt from the participant list.
#include "game/interactive_entity.h"

#include <cstdint>
#include <memory>

class TDecal;
class TNetworkClient;

class TSpawnChamberSnapshot : public TInteractiveEntitySnapshot {};

class TSpawnChamber : public TInteractiveEntity {
public:
    static constexpr int32_t MINIMUM_DEAD_TIME = 10000;
    static constexpr float DECREASE_IN_PRICE_PER_SECOND = 100.0f;
    // One for all chambers: the last chamber loaded sets them.
    static inline int32_t FullPrice = 10000;
    static inline int32_t MinimumPrice = 1000;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Spawn Chamber";
    std::weak_ptr<TNetworkClient> _lastDeadClient;
    std::shared_ptr<TDecal> _topDecal;

    TSpawnChamber();

    void Load(TStream& stream) override;
    // The roof goes with the chamber.
    void Dispose() override;
    void Render() override;
    void Update() override;
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // Host: the candidate, checked again now, comes back; only then is the price charged.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    virtual void SpawnClient(TNetworkClient& deadClient, TNetworkClient* spawner);
    virtual void CreateSpawnEffect();

private:
    void FollowWithTopDecal();
};
