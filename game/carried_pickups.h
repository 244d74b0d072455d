#pragma once
// Pickups that are carried rather than used up: taken, they go into the game state's
// inventory with the player as holder, where locks, keycard doors and chests look for them.
// A player carries one key (plain or chest key) and one keycard at most: taking a second
// drops the first where the new one lay. Bags are not limited. None of them comes back by
// itself; a swap, a leaving holder or a script brings them back.
#include "game/pickup.h"

#include <cstdint>

class TKeyPickup : public TPickup {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Key Pickup";

    TKeyPickup();
    void GivePickup(const std::shared_ptr<TPlayer>& player) override;
};

class TChestKeyPickup : public TKeyPickup {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Chest Key Pickup";

    // The key's collision box with the chest key's picture.
    TChestKeyPickup();
};

class TKeycardPickup : public TPickup {
public:
    static constexpr int32_t COLOUR_COUNT = 4;  // red, blue, green, yellow

    int32_t EditorEnabled = 1;
    std::string EditorName = "Keycard Pickup";
    int32_t _colour = 0;

    TKeycardPickup();
    // The card picture holds one frame per colour; a colour beyond them shows the nearest.
    void OnSet_Colour();
    void GivePickup(const std::shared_ptr<TPlayer>& player) override;
    // The colour (u8) before the pickup record.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
};

class TBagPickup : public TPickup {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Bag Pickup";

    TBagPickup();
    void GivePickup(const std::shared_ptr<TPlayer>& player) override;
};

void RegisterCarriedPickupClasses();
