/*
 * Turns players overlapping a rectangle into firings and carries out their effect. Update checks
 * the machine, count and flag gates, counts the players and those who hit, and calls InvokeTrigger
 * when enough did. That runs Trigger directly or, for REMOTE_BOTH, has the host send a world event
 * that RecieveWorldEvent turns into Trigger. _collisionPlayerList remembers who is inside, so that
 * standing still is not a new touch. A teleport spans several updates: Trigger starts the fade,
 * and a later Update moves the player in FinishTeleport.
 */
#include "game/objects/trigger.h"

#include "engine/core/game_engine.h"
#include "engine/geometry.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/interact_prompt.h"
#include "game/host_role.h"
#include "game/object_hooks.h"
#include "game/objects/object_media.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "script/natives/native_session_services.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/objects/player_start.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// Compares collision boxes in whole pixels. The sum is cut, not rounded: X 10.9 with CollisionBoxX
// 2 gives 12.
bool EntityRectsOverlap(const TEntity& a, const TEntity& b)
{
    return RectsOverlap(static_cast<int32_t>(a.X + static_cast<float>(a.CollisionBoxX)),
                        static_cast<int32_t>(a.Y + static_cast<float>(a.CollisionBoxY)), a.CollisionBoxWidth,
                        a.CollisionBoxHeight, static_cast<int32_t>(b.X + static_cast<float>(b.CollisionBoxX)),
                        static_cast<int32_t>(b.Y + static_cast<float>(b.CollisionBoxY)), b.CollisionBoxWidth,
                        b.CollisionBoxHeight) != 0;
}

}  // namespace

TTrigger::TTrigger()
{
    SetSnapshotStateType(TypeIdOf<TTriggerSnapshot>());
    Image = SharedObjectImage("pak::Bin\\Graphics\\Objects\\Trigger\\default.ini");
    // Provisional size from the default picture; Load replaces it with the bounding box.
    SizeCollisionToImage(*this);
    ForceRender = 1;
    ZoneSeperator = 0;
}

// A _remote value outside the three constants matches no case and keeps the trigger shut.
bool TTrigger::MachineGateOpen() const
{
    const bool host = IsHost();
    return (_remote == REMOTE_HOST && host) || (_remote == REMOTE_CLIENT && !host) || _remote == REMOTE_BOTH;
}

// No flag name means no condition. Otherwise the flag must be exactly the text "1"; other values,
// or no GameEngine, keep the gate closed.
bool TTrigger::FlagGateOpen() const
{
    if (_conditionalFlagName.empty()) return true;
    return GameEngine && GameEngine->GetFlag(_conditionalFlagName) == "1";
}

bool TTrigger::InCollisionList(const TPlayer& player) const
{
    // An entry whose player is gone locks to null and so never equals the address asked for.
    return std::any_of(_collisionPlayerList.begin(), _collisionPlayerList.end(),
                       [&](const std::weak_ptr<TPlayer>& listed) { return listed.lock().get() == &player; });
}

// Brings one player's entry in line with inside. Leaving removes it; entering adds it only if it
// is not yet listed, so repeated calls while the player stands inside keep a single entry.
void TTrigger::SetInCollisionList(const std::shared_ptr<TPlayer>& player, bool inside)
{
    // Players that have gone leave the list too.
    std::erase_if(_collisionPlayerList, [&](const std::weak_ptr<TPlayer>& listed) {
        const auto held = listed.lock();
        return !held || (!inside && held == player);
    });
    if (inside && !InCollisionList(*player)) _collisionPlayerList.push_back(player);
}

void TTrigger::Update()
{
    // A _triggerCountMax of 0 means no limit. While a gate is shut the list of players inside is
    // not updated, so somebody who walked in meanwhile counts as a fresh touch once it opens.
    if (MachineGateOpen() && (_triggerCountMax == 0 || _triggerCount < _triggerCountMax) && FlagGateOpen()) {
        const auto& local = CurrentNetwork().LocalClient;
        const bool host = IsHost();
        int total = 0, hits = 0;
        bool localHit = false;
        std::shared_ptr<TPlayer> localInside;  // the local player inside an input trigger with a prompt
        for (const auto& client : CurrentNetwork().ClientList.ToVector()) {
            const auto player = std::dynamic_pointer_cast<TPlayer>(client->_player);
            if (!player) continue;
            // Counted before the direction and index filters, so a player they turn away still
            // counts towards "all": with three players and one facing the wrong way, 2 hits do not
            // equal 3.
            ++total;
            if (player->_direction != _direction && _direction != ANY_DIRECTION) continue;
            if (_onlyPlayerIndex != ANY_PLAYER && _onlyPlayerIndex != client->_id) continue;
            const bool overlapping = EntityRectsOverlap(*this, *player);
            bool hit = false;
            if (_cause == CAUSE_TOUCH) {
                // Must read the list before the next line updates it. Afterwards an overlapping
                // player is always listed, and no touch would ever count.
                hit = overlapping && !InCollisionList(*player);
                SetInCollisionList(player, overlapping);
                // A client judges touches only while its own player is inside.
                if (hit && !host) {
                    const auto own = local ? std::dynamic_pointer_cast<TPlayer>(local->_player) : nullptr;
                    hit = own && InCollisionList(*own);
                }
            } else if (overlapping) {
                hit = player->_interactDown == 1 && player->_readingMessageBox == 0 && player->_typingMessage == 0;
                if (!_interactText.empty() && client == local) localInside = player;
            }
            if (!hit) continue;
            ++hits;
            if (client == local) localHit = true;
        }
        // The local player's own press is taken out, as the prompt tells what would happen if they
        // pressed: with three players, 2 others pressing equals total - 1.
        if (localInside) OfferPrompt(*localInside, total, hits - (localHit ? 1 : 0));
        const bool enough = _requireAllPlayers == 1 ? hits == total : hits > 0;
        const bool here = _remote == REMOTE_HOST || (_remote == REMOTE_CLIENT && localHit) || _remote == REMOTE_BOTH;
        // Without the total test, a trigger that needs everybody would fire in an empty game,
        // where 0 hits equal 0 players.
        if (total > 0 && enough && here) InvokeTrigger();
    }
    // Stays outside the gates, because the firing itself can shut them. With _triggerCountMax 1,
    // Trigger raises the count to 1 before the fade is done, and the player must still be moved.
    if (_teleportWaitingForFade == 1 && CameraQueuedFadeStarted == 1) FinishTeleport();
    TNetworkEntity::Update();
}

// A press fires the trigger when the box it would page or the chat line being typed does not
// take it, and, where every player is needed, when everybody else is pressing too: only then
// does the prompt say that a press would use it.
void TTrigger::OfferPrompt(const TPlayer& player, int total, int othersHitting)
{
    TGameState* state = CurrentGameState();
    if (!state) return;
    const bool pressWouldFire = player._readingMessageBox == 0 && player._typingMessage == 0 &&
                                (_requireAllPlayers == 0 || othersHitting == total - 1);
    state->OfferInteractPrompt({_interactText, pressWouldFire, CollisionCentreDistance(*this, player),
                                std::static_pointer_cast<TEntity>(shared_from_this())});
}

void TTrigger::FinishTeleport()
{
    const auto& local = CurrentNetwork().LocalClient;
    const auto player = local ? local->_player : nullptr;
    for (const auto& entity : EntityList.ToVector()) {
        const auto start = std::dynamic_pointer_cast<TPlayerStart>(entity);
        if (!start || !player || !EqualsIgnoreCase(start->Name, _teleportPlayerStart)) continue;
        player->X = start->X;
        player->Y = start->Y;
        player->LayerIndex = start->LayerIndex;
        // Only a TPlayer has a facing to set; another kind of entity is moved without it.
        if (const auto avatar = std::dynamic_pointer_cast<TPlayer>(player)) avatar->_direction = start->_direction;
        SetCameraTarget(player);
        // The teleport's event is raised on arrival, not when the fade begins.
        RaiseEvent();
    }
    // Cleared even when no start has the name, so that the search is not repeated on each update.
    _teleportWaitingForFade = 0;
}

// Checks the machine again, so a call from outside Update keeps to _remote as well. For
// REMOTE_BOTH a client may judge the trigger hit too, but does nothing here and waits for the
// host's event, which keeps it from firing twice for one hit.
void TTrigger::InvokeTrigger()
{
    const bool host = IsHost();
    if (_remote == REMOTE_CLIENT && !host) Trigger();
    if (_remote == REMOTE_HOST && host) Trigger();
    if (_remote == REMOTE_BOTH && host)
        TWorldEvent::Create(WORLD_EVENT_ID_TRIGGER, std::static_pointer_cast<TEntity>(shared_from_this()))
            ->ProcessAndSend();
}

void TTrigger::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_TRIGGER) Trigger();
    TNetworkEntity::RecieveWorldEvent(event);
}

void TTrigger::RaiseEvent()
{
    if (Event.empty()) return;
    if (TGameState* state = CurrentGameState())
        state->TriggerEvent(Event, std::static_pointer_cast<TEntity>(shared_from_this()));
}

void TTrigger::Trigger()
{
    const bool host = IsHost();
    // Set before the effect, so whatever the raised Event starts already sees the new flag value.
    if (!_setFlagName.empty() && GameEngine) GameEngine->SetFlag(_setFlagName, _setFlagValue);
    // Counts the firing even when the effect below backs out, for example because a message box is
    // already open.
    ++_triggerCount;
    if (_triggerSound && !host) PlaySound(_triggerSound, 128, 400);
    TGameState* state = CurrentGameState();
    const auto& local = CurrentNetwork().LocalClient;
    switch (_effect) {
    case EFFECT_NOTHING:
        RaiseEvent();
        break;
    case EFFECT_SHOWMESSAGE: {
        if (host || !state || state->_messageBoxState != 0) break;
        // An icon of 255 stands for the local player's own id; without a local client, 255 itself
        // is passed on.
        const int32_t icon = _messageIcon == 255 && local ? local->_id : _messageIcon;
        if (const auto& open = NativeSessionServices().OpenMessageBox) open(_messageText, icon);
        RaiseEvent();
        break;
    }
    case EFFECT_CHECKPOINT: {
        if (!host) break;
        // An unknown name leaves the earlier checkpoint and its type as they were, but the Event
        // is still raised.
        if (const auto named = EntityByName(_checkpointSpawnName); named && state) {
            // A named entity that is no spawn chamber clears the stored one, so an older chamber
            // does not stay paired with the new type.
            if (IsSpawnChamber(*named))
                state->_checkpointSpawnChamber = named;
            else
                state->_checkpointSpawnChamber.reset();
            state->_checkpointSpawnType = _checkpointType;
        }
        RaiseEvent();
        break;
    }
    case EFFECT_TELEPORT:
        if (host || !local || !local->_player) break;
        FadeCamera(0.0f, 1.0f, 250, 1.0f, 0.0f, 250);
        // Only marks the move as pending: Update waits for the queued second half of the fade, so
        // the jump happens behind the black.
        _teleportWaitingForFade = 1;
        break;
    default:
        break;
    }
}

void TTrigger::Render()
{
    if (WorldServices().MapEditorRunning == 1) TNetworkEntity::Render();
}

// Field order and widths must match Load exactly. The byte fields hold 0 to 255, which ANY_PLAYER
// just fits, while the count limit takes a full int. _messageIcon is not written, and Load sets it
// to 255.
void TTrigger::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_cause));
    stream.WriteByte(static_cast<uint8_t>(_effect));
    stream.WriteInt(_triggerCountMax);
    stream.WriteByte(static_cast<uint8_t>(_onlyPlayerIndex));
    stream.WriteByte(static_cast<uint8_t>(_requireAllPlayers));
    stream.WriteByte(static_cast<uint8_t>(_remote));
    WriteMapString(stream, _conditionalFlagName);
    WriteMapString(stream, _setFlagName);
    WriteMapString(stream, _setFlagValue);
    WriteMapString(stream, _messageText);
    stream.WriteByte(static_cast<uint8_t>(_direction));
    WriteMapString(stream, _interactText);
    WriteMapString(stream, _triggerSoundURL);
    WriteMapString(stream, _checkpointSpawnName);
    stream.WriteByte(static_cast<uint8_t>(_checkpointType));
    WriteMapString(stream, _teleportPlayerStart);
    TNetworkEntity::Save(stream);
}

void TTrigger::Load(TStream& stream)
{
    _cause = stream.ReadByte();
    _effect = stream.ReadByte();
    _triggerCountMax = stream.ReadInt();
    _onlyPlayerIndex = stream.ReadByte();
    _requireAllPlayers = stream.ReadByte();
    _remote = stream.ReadByte();
    _conditionalFlagName = ReadMapString(stream);
    _setFlagName = ReadMapString(stream);
    _setFlagValue = ReadMapString(stream);
    _messageText = ReadMapString(stream);
    _direction = stream.ReadByte();
    _interactText = ReadMapString(stream);
    _triggerSoundURL = ReadMapPath(stream);
    _checkpointSpawnName = ReadMapString(stream);
    _checkpointType = stream.ReadByte();
    _teleportPlayerStart = ReadMapString(stream);
    _messageIcon = 255;
    if (!_triggerSoundURL.empty()) _triggerSound = LoadSound(_triggerSoundURL, 0);
    TNetworkEntity::Load(stream);
    // EntityRectsOverlap tests the collision box, so the bounding box is copied into it. This
    // follows the base Load, so that it picks up what that has set.
    CollisionBoxX = BoundingBoxX;
    CollisionBoxY = BoundingBoxY;
    CollisionBoxWidth = BoundingBoxWidth;
    CollisionBoxHeight = BoundingBoxHeight;
}
