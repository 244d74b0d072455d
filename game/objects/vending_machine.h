#pragma once
// Machines that sell goods for the players' shared score. Using one costs nothing: on the
// user's own machine it opens a panel in which the player picks an item, and the purchase
// goes to the host as a vend event (10) naming the buyer. The host alone checks the score,
// gives the goods and takes the price; a vend for another participant never gets that far.
#include "game/interactive_entity.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBuff;
class TInGameUI;
class TNetworkClient;

class TSodaVendingMachineSnapshot : public TInteractiveEntitySnapshot {};
class TFoodVendingMachineSnapshot : public TInteractiveEntitySnapshot {};

struct TSoda {
    int32_t Price;
    float Health;
    float PressedButtonY;
    float OffPipY;
};

struct TSnack {
    const char* Name;
    const char* BuffClass;
    float Modifier;  // 0: the buff's own
    int32_t DurationSeconds;
    int32_t Price;
};

inline constexpr std::array<TSoda, 4> SODAS = {{
    {625, 25, 10, 52},
    {1250, 50, 66, 108},
    {1875, 75, 122, 164},
    {2500, 100, 178, 220},
}};

inline constexpr std::array<TSnack, 15> SNACKS = {{
    {"Regen Health", "TRegenHealthBuff", 0, 60, 5000},
    {"Regen Health", "TRegenHealthBuff", 0, 15, 1750},
    {"Explode Ammo", "TExplodeAmmoBuff", 0, 30, 5000},
    {"Fire Ammo", "TFireAmmoBuff", 0, 30, 5000},
    {"Freeze Ammo", "TFreezeAmmoBuff", 0, 30, 5000},
    {"Half Damage", "TReduceDamageBuff", 0.5f, 15, 2000},
    {"Unlimited Ammo", "TUnlimitedAmmoBuff", 0, 15, 5000},
    {"Double Max Health", "TIncreaseMaxHealthBuff", 2.0f, 15, 2000},
    {"Double Max Health", "TIncreaseMaxHealthBuff", 2.0f, 30, 3750},
    {"Double Strength", "TIncreaseStrengthBuff", 2.0f, 30, 1250},
    {"Full Health Regen", "TFullRegenBuff", 0, 5, 2500},
    {"Half Damage", "TReduceDamageBuff", 0.5f, 30, 3750},
    {"Double Speed", "TIncreaseSpeedBuff", 2.0f, 15, 1250},
    {"Double Speed", "TIncreaseSpeedBuff", 2.0f, 30, 2000},
    {"Infinite Health", "TInfiniteHealthBuff", 0, 30, 10000},
}};

// The buff a snack gives, as the host sends it to the buyer.
std::shared_ptr<TBuff> SnackBuff(int32_t index);

// What both machines share: the body, the vend event and the panel they open.
class TVendingMachine : public TInteractiveEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_VEND = 10;

    std::shared_ptr<TInGameUI> _activeUI;

    // Client: event 10 with the item and this machine's own participant id.
    void InvokeVendItem(int32_t index);
    // Host: gives the item to the participant's avatar when the shared score covers it.
    virtual void VendItem(int32_t index, TNetworkClient& client) = 0;
    // Opens this machine's panel for the local player, then the free use.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    void Load(TStream& stream) override;

protected:
    TVendingMachine(const std::string& imagePath, const std::string& buySoundPath);
    // Host: gives the participant's avatar the item and takes its price, when the shared score
    // covers it and the participant has an avatar.
    void SellTo(TNetworkClient& client, int32_t price, const std::string& item, const std::function<void(TPlayer&)>& give);
    virtual std::shared_ptr<TInGameUI> NewPanel() = 0;
};

class TSodaVendingMachine : public TVendingMachine {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Soda Vending Machine";

    TSodaVendingMachine();
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    void VendItem(int32_t index, TNetworkClient& client) override;

protected:
    std::shared_ptr<TInGameUI> NewPanel() override;
};

class TFoodVendingMachine : public TVendingMachine {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Food Vending Machine";

    TFoodVendingMachine();
    void VendItem(int32_t index, TNetworkClient& client) override;

protected:
    std::shared_ptr<TInGameUI> NewPanel() override;
};

void RegisterVendingMachineClasses();
