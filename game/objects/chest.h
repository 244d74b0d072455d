#pragma once
// A loot chest. A player opens it with the interact key, using up one of his own chest keys
// when the chest asks for one. Half a second later the host pours out its coins, 300 every
// 150 ms, while the opener's own machine rolls for a cosmetic item of his profile: the roll
// changes only that player's profile, so it never happens anywhere else. Opening also tells
// the map script ("OnChestUnlocked").
#include "game/interactive_entity.h"
#include "game/objects/loot_ini_file.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;
class TItem;

class TChestSnapshot : public TInteractiveEntitySnapshot {
public:
    int32_t _unlocked = 0;
};

class TChest : public TInteractiveEntity {
public:
    static constexpr int32_t COINS_PER_SPAWN = 300;
    static constexpr int32_t OPEN_GIVE_DELAY = 500;     // ms
    static constexpr int32_t SPAWN_COIN_INTERVAL = 150;  // ms

    int32_t EditorEnabled = 1;
    std::string EditorName = "Chest";
    std::string _lootType = "Standard";
    int32_t _requireKey = 0;
    int32_t _coinsToGive = 2000;
    int32_t _giveItem = 0;
    std::shared_ptr<TItem> _itemToGive;
    int32_t _unlocked = 0;
    int32_t _oldUnlocked = 0;
    int64_t _unlockGiveTimer = 0;  // when the item is rolled; 0 once done
    std::weak_ptr<TPlayer> _unlocker;
    int64_t _spawnCoinTimer;
    std::shared_ptr<TAnimation> _openAnimation;
    std::shared_ptr<TLootINIFile> _loot = std::make_shared<TLootINIFile>();
    // Whether a loot table was read for the loot type (no table: no item).
    bool _lootLoaded = false;

    TChest();

    // The chest keys in the shared inventory that the player holds, first first.
    static std::vector<Ref<TEntity>> ChestKeysOf(const TPlayer* player);
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // Opens the chest for the player; the host uses up one of the player's chest keys.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    void Update() override;
    void Render() override;
    // The loot type (int-length text) and whether a key is needed, before the base record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    // Its picture by _requireKey, solid with the lower half of the picture as its collision box,
    // as every load leaves it; the map generators place chests so, and the editor saves them
    // back unchanged.
    void SetUpBody();

private:
    void ReadLootTable();
    void RollItem();
    void PourCoins();
};

void RegisterChestClasses();
