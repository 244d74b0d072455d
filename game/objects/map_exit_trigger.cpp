/*
 * Gates two ways of leaving a map on all players standing together. AllPlayersNear answers for
 * both triggers: CanInteract uses it to allow the interaction, and Update uses it to switch the
 * prompt between the action and a waiting text. One trigger then finishes the map through the game
 * state; the other queues a change to its stored map, on the host alone.
 */
#include "game/objects/map_exit_trigger.h"

#include "engine/geometry.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/object_media.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "script/natives/native_session_services.h"
#include "world/map_format.h"
#include "world/world_services.h"

namespace {

constexpr const char* WAITING_TEXT = "Waiting For Other Players";

// Every player's centre within twice the radius of the point's centre; false without players.
bool AllPlayersNear(const TEntity& point, int32_t radius)
{
    float x, y;
    point.Centre(x, y);
    bool anyone = false;
    for (const auto& client : CurrentNetwork().ClientList.ToVector()) {
        // A client without a player is skipped rather than holding up the rest; if no client has
        // one, the result is false.
        if (!client->_player) continue;
        float px, py;
        client->_player->Centre(px, py);
        // With the exit's radius of 32 a player may be up to 64 away, with the change trigger's 48
        // up to 96. Exactly that distance still counts.
        if (DistanceBetweenPoints(x, y, px, py) > 2.0f * static_cast<float>(radius)) return false;
        anyone = true;
    }
    return anyone;
}

}  // namespace

TMapExitTrigger::TMapExitTrigger()
{
    SetSnapshotStateType(TypeIdOf<TMapExitTriggerSnapshot>());
    Image = SharedObjectImage("pak::Bin\\Graphics\\Objects\\Trigger\\map_exit.ini");
    SizeCollisionToImage(*this);
    InteractDescription = "Leave Map";
    InteractPrice = 0;
    InteractAppendPrice = 0;
    InteractDelay = 1000;
    InteractRadius = 32;
}

bool TMapExitTrigger::AreAllPlayersWithinRadius() const { return AllPlayersNear(*this, InteractRadius); }

int TMapExitTrigger::CanInteract(const std::shared_ptr<TPlayer>&) { return AreAllPlayersWithinRadius() ? 1 : 0; }

void TMapExitTrigger::Update()
{
    InteractDescription = AreAllPlayersWithinRadius() ? "Exit Map" : WAITING_TEXT;
    TInteractiveEntity::Update();
}

void TMapExitTrigger::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (TGameState* state = CurrentGameState()) state->FinishMap();
    TInteractiveEntity::Interact(player);
}

void TMapExitTrigger::Render()
{
    if (WorldServices().MapEditorRunning == 1) TInteractiveEntity::Render();
}

TMapChangeTrigger::TMapChangeTrigger()
{
    SetSnapshotStateType(TypeIdOf<TMapChangeTriggerSnapshot>());
    Image = SharedObjectImage("pak::Bin\\Graphics\\Objects\\Trigger\\map_change.ini");
    SizeCollisionToImage(*this);
    InteractDescription = "Travel";
    InteractPrice = 0;
    InteractAppendPrice = 0;
    InteractDelay = 0;
    InteractRadius = 48;
}

bool TMapChangeTrigger::AreAllPlayersWithinRadius() const { return AllPlayersNear(*this, InteractRadius); }

int TMapChangeTrigger::CanInteract(const std::shared_ptr<TPlayer>&) { return AreAllPlayersWithinRadius() ? 1 : 0; }

void TMapChangeTrigger::Update()
{
    // InteractDescription is overwritten on each update, so the text to return to has to live in
    // OriginalInteractDescription.
    InteractDescription = AreAllPlayersWithinRadius() ? OriginalInteractDescription : WAITING_TEXT;
    // Set again on each update, so a delay or interval that came from elsewhere doesn't last.
    InteractDelay = 0;
    InteractInterval = 0;
    TInteractiveEntity::Update();
}

// The queued change holds its own copy of the map name, so it doesn't depend on this trigger still
// existing when it runs.
void TMapChangeTrigger::Interact(const std::shared_ptr<TPlayer>& player)
{
    TInteractiveEntity::Interact(player);
    if (!IsHost()) return;
    // The map comes from the map file: only a map inside the game's folders may be named.
    if (_mapFile.empty() || !IsConfinedPath(_mapFile)) {
        Log("Map change trigger " + std::to_string(UniqueID) + " names a map outside the maps folder, ignored: '" +
                _mapFile + "'",
            2);
        return;
    }
    // After this tick: the map must not be unloaded under the entities being updated.
    QueueGameChange([map = _mapFile] { CurrentNetwork().ChangeMap(map, "", "", "", "", nullptr); });
}

void TMapChangeTrigger::Render()
{
    if (WorldServices().MapEditorRunning == 1) TInteractiveEntity::Render();
}

void TMapChangeTrigger::Save(TStream& stream) const
{
    WriteMapString(stream, _mapFile);
    WriteMapString(stream, _mapName);
    TInteractiveEntity::Save(stream);
}

void TMapChangeTrigger::Load(TStream& stream)
{
    // Same order as Save, or the strings and the base record would be read from the wrong place in
    // the stream.
    _mapFile = ReadMapString(stream);
    _mapName = ReadMapString(stream);
    TInteractiveEntity::Load(stream);
    // Taken after the base Load and before an Update can put the waiting text in its place.
    OriginalInteractDescription = InteractDescription;
}
