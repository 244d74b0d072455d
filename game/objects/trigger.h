#pragma once
// An invisible rectangle placed in the editor that fires when the players it accepts touch it
// or press the interact key inside it: it sets a game flag, plays a sound, raises its Event,
// shows a message box, makes a spawn chamber the checkpoint, or teleports the local player
// behind a black fade. Each trigger says on which machine it is judged (client, host or both);
// its count and the players inside live on each machine separately.
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPlayer;
class TSound;

class TTriggerSnapshot : public TNetworkEntitySnapshot {};

class TTrigger : public TNetworkEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_TRIGGER = 10;
    static constexpr int32_t CAUSE_TOUCH = 0;
    static constexpr int32_t CAUSE_INPUT = 1;
    static constexpr int32_t EFFECT_NOTHING = 0;
    static constexpr int32_t EFFECT_SHOWMESSAGE = 1;
    static constexpr int32_t EFFECT_CHECKPOINT = 2;
    static constexpr int32_t EFFECT_TELEPORT = 3;
    // _remote: where the trigger is judged.
    static constexpr int32_t REMOTE_CLIENT = 0;
    static constexpr int32_t REMOTE_HOST = 1;
    static constexpr int32_t REMOTE_BOTH = 2;
    static constexpr int32_t ANY_PLAYER = 255;
    static constexpr int32_t ANY_DIRECTION = 8;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Trigger";
    int32_t _cause = CAUSE_TOUCH;
    int32_t _effect = EFFECT_NOTHING;
    std::string _checkpointSpawnName;
    int32_t _checkpointType = 0;
    int32_t _triggerCountMax = 0;
    int32_t _triggerCount = 0;
    int32_t _onlyPlayerIndex = ANY_PLAYER;
    int32_t _requireAllPlayers = 0;
    int32_t _remote = REMOTE_CLIENT;
    std::string _conditionalFlagName;
    std::string _setFlagName;
    std::string _setFlagValue;
    std::string _teleportPlayerStart;
    std::string _messageText;
    int32_t _messageIcon = 255;
    int32_t _direction = 0;
    std::shared_ptr<TSound> _triggerSound;
    std::string _triggerSoundURL;
    std::string _interactText = "Trigger Event";
    std::vector<std::weak_ptr<TPlayer>> _collisionPlayerList;
    int32_t _teleportWaitingForFade = 0;

    TTrigger();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    // Only the editor draws a trigger.
    void Render() override;
    void Update() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;
    // Runs the firing on the machines _remote names (for "Both" through event 10 from the host).
    virtual void InvokeTrigger();
    // The firing itself: flag, count, sound, effect.
    virtual void Trigger();

private:
    bool MachineGateOpen() const;
    bool FlagGateOpen() const;
    bool InCollisionList(const TPlayer& player) const;
    void SetInCollisionList(const std::shared_ptr<TPlayer>& player, bool inside);
    void FinishTeleport();
    // The local player's prompt for an input trigger, with how many players count and how many
    // others are pressing in it.
    void OfferPrompt(const TPlayer& player, int total, int othersHitting);
    void RaiseEvent();
};
