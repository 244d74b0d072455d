#pragma once
// What the session natives need of the network session (participants, chat), the in-game
// state (inventory, shared score, message box, rules, cutscenes), the player class and the
// profile. Those layers sit above the script machine and fill these in at start-up; until they
// do, every entry does the least: no participants, nothing held, scores and flags read 0, and
// setters change nothing.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TEntity;

// One participant of the session as the natives see it.
struct TParticipantFacts {
    int32_t ID = 0;
    std::string Username;
    Ref<TEntity> Avatar;    // none while it has no avatar, for example after death
    int32_t DeadTimer = 0;  // the clock when its avatar was last killed, or when it joined
    int32_t Score = 0;
};

// The in-game state's integer rules that scripts set.
enum class TGameStateField {
    _manualSpawning,
    _manualDeathScreen,
    _useRandomSpawning,
    _drawPlayerCompassPips,
    _drawZombieCompassPips,
    _isPVP,
    _showScoreHud,
    _showRemotePlayerStatsHUD,
    _maximumZombies,
    _maximumFodderZombies,
};

struct TNativeSessionServices {
    // Session: participants are the network layer's objects, in joining order.
    std::function<std::vector<Ref<TObject>>()> Participants;
    std::function<Ref<TObject>()> LocalParticipant;
    // Nothing for an object that is not a participant.
    std::function<std::optional<TParticipantFacts>(const TObject&)> Participant;
    std::function<void(TObject& participant, int32_t score)> SetParticipantScore;
    std::function<void(TObject& participant)> SpawnAtStart;
    std::function<void(TObject& participant)> InvokeDespawnPlayer;
    std::function<void(const std::string& text, int32_t recipient, int32_t sender, int32_t kind)> SendChat;

    // Avatars.
    std::function<bool(const TEntity& avatar)> AvatarDead;
    std::function<void(TEntity& avatar)> InvokeKill;  // no weapon, no zombie
    std::function<void(const std::string& name)> SetStartingWeaponName;

    // Inventory of the in-game state, in order. The holder of a pickup is nothing for an entity
    // that is not a pickup, and holds none for a pickup nobody holds.
    std::function<std::vector<Ref<TEntity>>()> Inventory;
    std::function<std::optional<Ref<TEntity>>(const TEntity& pickup)> PickupHolder;
    std::function<void(TEntity& pickup, const Ref<TEntity>& holder)> SetPickupHolder;
    // The list alone: no script event is raised.
    std::function<void(const Ref<TEntity>& pickup)> AppendToInventory;
    std::function<void(const TEntity& pickup)> RemoveFromInventory;  // its first entry
    // Either makes the host send the whole game state at its next game-mode update.
    std::function<void()> SetInventoryChanged;
    std::function<void()> SetClientStateChanged;

    // The shared score of the in-game state and the local profile's rank.
    std::function<int32_t()> Score;
    std::function<void(int32_t)> SetScore;
    std::function<int32_t()> ProfileRank;

    // Loadout slots 0 to 2 whose equipped items may grant the starting weapon.
    std::function<void(int32_t slot, int32_t enabled)> SetProfileSlotEnabled;
    // A portrait frame below 0 shows none.
    std::function<void(const std::string& text, int32_t portrait)> OpenMessageBox;
    std::function<void()> CloseMessageBox;
    std::function<bool()> IsMessageBoxOpen;

    // Rules, difficulty, the game mode and cutscenes of the in-game state.
    std::function<void(TGameStateField field, int32_t value)> SetGameStateValue;
    std::function<void(const Ref<TEntity>& target)> SetLocalCompassTarget;
    std::function<void(int32_t level)> UpdateDifficultyCurve;
    // Called only from RunQueuedGameChanges, never while a script is running.
    std::function<void(const std::string& path)> ChangeGameMode;
    std::function<void()> RestartMap;
    std::function<void()> StartCutscene;
    std::function<void()> EndCutscene;
    std::function<bool()> InCutscene;
};

TNativeSessionServices& NativeSessionServices();

// Changing the game mode or reloading the map disposes the scripts that asked for it, so the
// natives queue those changes and the in-game update applies them, in the order asked, after it
// has run every script of the update.
void QueueGameChange(std::function<void()> change);
// A change queued while these run waits for the next update.
void RunQueuedGameChanges();
