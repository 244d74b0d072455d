#pragma once
// The base of every map object a player uses with the interact key. The host decides who may
// use it and when, charges the rank-adjusted price from the shared score and tells every
// machine (world event 0); clients show the prompt the HUD draws next to the object. Where
// reaches overlap, a press goes to one object, the one whose prompt its player sees.
// Subclasses say what using the object does (Interact) and add conditions (CanInteract).
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>
#include <memory>
#include <string>

class TPlayer;
class TSound;

class TInteractiveEntitySnapshot : public TNetworkEntitySnapshot {
public:
    uint8_t Interactable = 0;
    int32_t _interactingPlayerID = 0;
    int32_t _elapsedInteractTime = 0;
};

class TInteractiveEntity : public TNetworkEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_INTERACT = 0;

    int32_t EditorEnabled = 0;
    std::string EditorName = "Interactive Entity";
    std::string InteractDescription = "Hold Interact Key To Rebuild";
    int32_t InteractPrice = 100;
    int32_t InteractDelay = 500;
    int32_t InteractRadius = 40;
    std::shared_ptr<TSound> InteractSound;
    int32_t InteractAppendPrice = 1;
    std::string InteractModifier;
    int32_t InteractInterval = 0;
    std::string IntervalPrefix = "Working";
    std::string InteractUnableText;
    int32_t InteractInputRequired = 1;
    int32_t Interactable = 1;
    int32_t FireInteractions = 1;
    std::weak_ptr<TPlayer> _interactingPlayer;
    int32_t _interactingPlayerID = -1;
    int32_t _elapsedInteractTime = 0;
    int64_t _interactingPlayerTimer = 0;
    int64_t _interactDelayTimer;
    int32_t _playSounds = 1;

    TInteractiveEntity();

    // Host: event 0 with the player's participant id, so that every machine runs Interact.
    virtual void InvokeInteract(const std::shared_ptr<TPlayer>& player);
    // Charges the price on the host; shows the cost and plays the sound on clients.
    virtual void Interact(const std::shared_ptr<TPlayer>& player);
    virtual int CanInteract(const std::shared_ptr<TPlayer>& player) { return 1; }

    // The price adjusted by the player's rank: the ceiling of price x PriceModifier.
    int32_t AdjustedPrice(const TPlayer& player) const;
    // Whether the player's rank has the perk the object asks for (none asked: yes).
    bool HasRequiredPerk(const TPlayer& player) const;
    // Whether the two collision-box centres are at most InteractRadius apart.
    bool InReach(const TPlayer& player) const;
    // The prompt the local player would see now (client), before the delay after a use.
    std::string PromptFor(const std::shared_ptr<TPlayer>& player);
    // Whether the player may use the object now, reach and the interact key aside.
    bool UsableBy(const std::shared_ptr<TPlayer>& player);
    // Whether a press of the interact key uses the object, rather than standing in reach.
    virtual bool UsedByPress() const { return InteractInputRequired != 0; }
    // Host: whether the player's press of interact, down now, would be used here.
    bool TakesPressOf(const std::shared_ptr<TPlayer>& player);
    // Client: offers the local player's prompt to the game state, which shows one per tick.
    void UpdatePrompt();

    // Own fields before the base record: description, price, radius, delay, interval, perk.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Update() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

private:
    void UpdateHost();
    bool Qualifies(const std::shared_ptr<TPlayer>& player);
    bool PressGoesHere(const std::shared_ptr<TPlayer>& player);
    bool HoldCancelled(const std::shared_ptr<TPlayer>& player);
    void ClearHold();
};
