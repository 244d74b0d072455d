/*
 * Connects the lower layers to the gameplay layer by storing small functions in their service
 * tables, so that natives, world, session and engine can reach the game without including it.
 * Functions that need the in-game state look it up when they are called and not when they are
 * wired, so the wiring can run before a game exists and stays valid when the state is replaced.
 * Without a state, setters do nothing and getters give an empty or false answer. Changes made
 * through these hooks reach the clients by way of the flags and the objective that the host's tick
 * compares.
 */
#include "game/gameplay_wiring.h"

#include "engine/core/engine_services.h"
#include "game/dynamic_paths.h"
#include "game/game_state.h"
#include "game/hud_wiring.h"
#include "game/in_game_ui.h"
#include "game/network_entity.h"
#include "game/object_hooks.h"
#include "game/objective.h"
#include "game/objects/object_wiring.h"
#include "game/pickup.h"
#include "game/player.h"
#include "game/profile_slot_flags.h"
#include "game/zombies/zombie_wiring.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/pumping_wait.h"
#include "net/start_map_file.h"
#include "script/natives/native_game_services.h"
#include "script/natives/native_session_services.h"
#include "world/map.h"
#include "world/objects/object_services.h"
#include "world/weapons/map_queries.h"
#include "world/weapons/projectile_services.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// Runs f on the current in-game state; outside a game nothing happens.
template <class F>
void WithGameState(F&& f)
{
    // The state is fetched anew on each call and handed on as a reference, so f must not keep it
    // beyond the call.
    if (TGameState* state = CurrentGameState()) f(*state);
}

// Events raised by natives, explosions and bullets all end in methods of the current state; raised
// outside a game they are dropped.
void WireEvents()
{
    auto& game = NativeGameServices();
    game.TriggerEvent = [](const std::string& event, const Ref<TEntity>& source) {
        WithGameState([&](TGameState& state) { state.TriggerEvent(event, source); });
    };
    game.InvokeScriptEvent = [](const std::string& name, const std::vector<TRuntimeValue>& values) {
        WithGameState([&](TGameState& state) { state.InvokeScriptEvent(name, values); });
    };
    game.MapUID = [] {
        const TGameState* state = CurrentGameState();
        // An empty string tells the caller that no game is running.
        return state ? state->_mapUID : std::string();
    };
    WorldServices().OnZombieExploded = [](const Ref<TWeapon>& weapon, const std::vector<Ref<TEntity>>& zombies) {
        WithGameState([&](TGameState& state) { state.OnZombieExploded(weapon, zombies); });
    };
    ProjectileServices().OnBulletPenetration = [](const Ref<TWeapon>& weapon, const Ref<TProjectile>& projectile,
                                                  const std::vector<Ref<TEntity>>& entities) {
        WithGameState([&](TGameState& state) { state.OnBulletPenetration(weapon, projectile, entities); });
    };
}

void WireObjectives()
{
    auto& game = NativeGameServices();
    game.CreateObjective = []() -> Ref<TObject> { return TObjective::Create(); };
    game.ObjectiveFields = [](TObject& object) -> std::optional<TObjectiveFields> {
        auto* objective = dynamic_cast<TObjective*>(&object);
        // The natives hold objectives as plain TObject, so the type is checked here; any other
        // object gives no fields instead of a bad cast.
        if (!objective) return std::nullopt;
        return TObjectiveFields{objective->Description, objective->Targets, objective->Changed};
    };
    game.CurrentObjective = []() -> Ref<TObject> {
        const TGameState* state = CurrentGameState();
        return state ? state->_currentObjective : nullptr;
    };
    game.SetCurrentObjective = [](const Ref<TObject>& objective) {
        // Null or an object of another type clears the current objective, because the cast yields
        // null. The host's next UpdateGameModeAI sees the difference from _oldObjective and
        // resends the state.
        WithGameState([&](TGameState& state) { state._currentObjective = std::dynamic_pointer_cast<TObjective>(objective); });
    };
    game.SetObjectiveHud = [](const std::string& text, float alpha) {
        WithGameState([&](TGameState& state) {
            state._objectiveHudText = text;
            state._objectiveHudAlpha = alpha;
        });
    };
}

void WireInventory()
{
    // One getter serves both tables. It returns a copy of the list, so a caller can walk it while
    // pickups are added or removed, but changes to the copy do not reach the game.
    const auto inventory = []() -> std::vector<Ref<TEntity>> {
        const TGameState* state = CurrentGameState();
        return state ? state->_inventory : std::vector<Ref<TEntity>>();
    };
    NativeGameServices().Inventory = inventory;
    auto& session = NativeSessionServices();
    session.Inventory = inventory;
    // No value can mean that the hook is not set or that the hook itself had no answer; a null
    // reference inside the optional is a different result.
    session.PickupHolder = [](const TEntity& pickup) -> std::optional<Ref<TEntity>> {
        const auto& holder = GameObjectHooks().PickupHolder;
        return holder ? holder(pickup) : std::nullopt;
    };
    session.SetPickupHolder = [](TEntity& pickup, const Ref<TEntity>& holder) {
        if (const auto& setHolder = GameObjectHooks().SetPickupHolder) setHolder(pickup, holder);
    };
    // Only appends. Unlike TGameState::InventoryAdd it sets no holder, raises no flag and fires no
    // event; a caller that wants those uses the other hooks.
    session.AppendToInventory = [](const Ref<TEntity>& pickup) {
        WithGameState([&](TGameState& state) { state._inventory.push_back(pickup); });
    };
    session.RemoveFromInventory = [](const TEntity& pickup) {
        WithGameState([&](TGameState& state) {
            // Matched by address, since the hook receives a plain reference and not the shared
            // pointer. A pickup that is not held changes nothing.
            auto found = std::find_if(state._inventory.begin(), state._inventory.end(),
                                      [&](const Ref<TEntity>& held) { return held.get() == &pickup; });
            if (found != state._inventory.end()) state._inventory.erase(found);
        });
    };
    // These two flags are what the host's UpdateGameModeAI checks to broadcast the whole state,
    // which clears them again.
    session.SetInventoryChanged = [] { WithGameState([](TGameState& state) { state._inventoryChanged = 1; }); };
    session.SetClientStateChanged = [] { WithGameState([](TGameState& state) { state._clientStateChanged = 1; }); };
}

// Returns the member itself and not its value, so the single SetGameStateValue hook can write
// through it. A new field needs a case here as well as its entry in the enum.
int32_t& GameStateField(TGameState& state, TGameStateField field)
{
    switch (field) {
    case TGameStateField::_manualSpawning: return state._manualSpawning;
    case TGameStateField::_manualDeathScreen: return state._manualDeathScreen;
    case TGameStateField::_useRandomSpawning: return state._useRandomSpawning;
    case TGameStateField::_drawPlayerCompassPips: return state._drawPlayerCompassPips;
    case TGameStateField::_drawZombieCompassPips: return state._drawZombieCompassPips;
    case TGameStateField::_isPVP: return state._isPVP;
    case TGameStateField::_showScoreHud: return state._showScoreHud;
    case TGameStateField::_showRemotePlayerStatsHUD: return state._showRemotePlayerStatsHUD;
    case TGameStateField::_maximumZombies: return state._maximumZombies;
    case TGameStateField::_maximumFodderZombies: return state._maximumFodderZombies;
    }
    return state._isPVP;
}

void WireRules()
{
    auto& session = NativeSessionServices();
    // A static of the player class, so it can be set without a running game; ResetGameMode puts
    // "Pistol" back whenever a map is disposed.
    session.SetStartingWeaponName = [](const std::string& name) { TPlayer::StartingWeaponName = name; };
    session.Score = [] { return SharedScore(); };
    // Writes the score directly, without going through AddScore.
    session.SetScore = [](int32_t score) { WithGameState([&](TGameState& state) { state._score = score; }); };
    session.SetProfileSlotEnabled = [](int32_t slot, int32_t enabled) {
        // The test for a negative slot has to come before the cast: as a std::size_t, -1 would be
        // a huge index. Slots out of range are ignored.
        if (slot >= 0 && slot < static_cast<int32_t>(ProfileSlotFlags.size()))
            ProfileSlotFlags[static_cast<std::size_t>(slot)] = enabled;
    };
    session.SetGameStateValue = [](TGameStateField field, int32_t value) {
        WithGameState([&](TGameState& state) { GameStateField(state, field) = value; });
    };
    session.SetLocalCompassTarget = [](const Ref<TEntity>& target) {
        // Kept until a script sets another target or ResetGameMode clears it.
        WithGameState([&](TGameState& state) { state._localCompassTarget = target; });
    };
    session.ChangeGameMode = [](const std::string& path) {
        WithGameState([&](TGameState& state) { state.ChangeGameMode(path); });
    };
    // Reaches the same RestartMap as the dead team's restart, so a call on a client has no effect.
    session.RestartMap = [] { WithGameState([](TGameState& state) { state.RestartMap(); }); };
    session.UpdateDifficultyCurve = [](int32_t level) {
        WithGameState([&](TGameState& state) { state.UpdateDifficultyCurve(level); });
    };
}

void WireWorld()
{
    auto& world = WorldServices();
    world.UpdateNetworkState = [](TEntity& entity) {
        // The world layer knows plain entities only; one that takes no part in the network is
        // passed over.
        if (auto* networked = AsGameNetworkEntity(&entity)) networked->UpdateNetworkState();
    };
    world.PumpDuringLoad = PumpSocketsAndWindow;
    world.AnyPlayer = [](const std::function<bool(const TEntity&)>& test) {
        bool passed = false;
        // The walk itself is not cut short, but once one player has passed, the test is not called
        // for the rest. An empty list gives false.
        PlayerList.ForEachKept([&](const TPlayer& player) { passed = passed || test(player); });
        return passed;
    };
    world.IsPlayer = [](const TEntity& entity) { return dynamic_cast<const TPlayer*>(&entity) != nullptr; };
    ObjectServices().LocalParticipant = []() -> std::optional<TLocalParticipant> {
        // Without a local client there is no participant. With one, its player may still be null,
        // as between a map change and the next spawn.
        const auto& local = CurrentNetwork().LocalClient;
        if (!local) return std::nullopt;
        return TLocalParticipant{local->_id, local->_player};
    };
}

// Host: the participant's avatar at a start, announced to every client.
Ref<TEntity> SpawnAvatar(TNetworkClient& participant, int32_t x, int32_t y, int32_t layer, int32_t direction)
{
    auto player = NewEntity<TPlayer>();
    player->X = static_cast<float>(x);
    player->Y = static_cast<float>(y);
    player->LayerIndex = layer;
    // Directions run from 0 to 7; anything else, such as -1 or 8, becomes 3.
    player->_direction = direction >= 0 && direction <= 7 ? direction : 3;
    player->_clientID = participant._id;
    // The session hands over a plain reference, and the avatar needs shared ownership of its
    // participant. This works only for a participant that a shared_ptr already owns.
    player->_client = std::static_pointer_cast<TNetworkClient>(participant.shared_from_this());
    // Position, layer, direction and client are set first, so both the initialization and the
    // announcement to the clients find them filled in.
    player->Initialize();
    player->CreateOnClients(-1);
    return player;
}

void WireSessionHooks()
{
    auto& network = NetworkGameServices();
    // Builds the entity out of the received payload, so the session needs no knowledge of the
    // entity types.
    network.CreateObject = [](TStream& payload) -> std::shared_ptr<TEntity> { return TNetworkEntity::CreateFromPacket(payload); };
    network.LoadMap = [](const std::string& path) {
        WithGameState([&](TGameState& state) { state.LoadMap(path); });
    };
    // Hands out a copy of the list. Together with the setter it lets the session carry paths that
    // LoadMap calculates on the host alone.
    network.DynamicPaths = [] { return DynamicPathList; };
    network.SetDynamicPaths = SetDynamicPathList;
    network.Score = [] { return SharedScore(); };
    network.SetScore = [](int32_t score) { WithGameState([&](TGameState& state) { state._score = score; }); };
    // A new game starts with 0 as the score to return to; otherwise RestartMap could bring back a
    // value from the game before.
    network.BeginGame = [] { WithGameState([](TGameState& state) { state._scoreAtStartOfMap = 0; }); };
    network.ManualSpawning = [] {
        const TGameState* state = CurrentGameState();
        // Outside a game the answer is false, so the session then takes the spawning as automatic.
        return state && state->_manualSpawning != 0;
    };
    network.RandomSpawning = [] {
        const TGameState* state = CurrentGameState();
        return state && state->_useRandomSpawning != 0;
    };
    // The hook's last argument is left unnamed because the avatar does not depend on who spawned
    // it; OnPlayerSpawned is the hook that passes the spawner on.
    network.SpawnAvatar = [](TNetworkClient& participant, int32_t x, int32_t y, int32_t layer, int32_t direction,
                             TNetworkClient*) { return SpawnAvatar(participant, x, y, layer, direction); };
    network.IsAvatar = [](const TEntity& entity) { return dynamic_cast<const TPlayer*>(&entity) != nullptr; };
    network.AvatarDead = [](const TEntity& avatar) {
        const auto* player = dynamic_cast<const TPlayer*>(&avatar);
        // An entity that is no player counts as not dead, and so does a null result of the cast.
        return player && player->_dead != 0;
    };
    network.OnPlayerSpawned = [](TNetworkClient& participant, TNetworkClient* spawner) {
        WithGameState([&](TGameState& state) {
            // The spawner is optional and stays null; calling shared_from_this on a null pointer
            // would be undefined.
            state.OnPlayerSpawned(std::static_pointer_cast<TNetworkClient>(participant.shared_from_this()),
                                  spawner ? std::static_pointer_cast<TNetworkClient>(spawner->shared_from_this()) : nullptr);
        });
    };
}

void WireEngineAndSession()
{
    auto& gameplay = EngineServices().Gameplay;
    // The engine creates and recognizes the in-game state through these entries and otherwise
    // handles it as a plain TState.
    gameplay.NewGameState = []() -> Ref<TState> { return std::make_shared<TGameState>(); };
    gameplay.StartMapProblem = [](const std::string& map) { return StartMapProblem(map); };
    gameplay.IsGameState = [](const TState* state) { return dynamic_cast<const TGameState*>(state) != nullptr; };
    gameplay.MapSize = [](int& width, int& height) {
        // Outside a game both sizes keep the values they came with, so the caller has to
        // initialize them.
        WithGameState([&](TGameState& state) {
            width = GetMapWidth(*state._map, 1);
            height = GetMapHeight(*state._map, 1);
        });
    };
    EngineServices().Network.RefreshServerInfo = [] {
        WithGameState([](TGameState& state) { state.UpdateServerInfo(); });
    };
    auto& network = NetworkGameServices();
    // The arguments go through unchanged; the host's own resend in UpdateGameModeAI calls
    // SaveState with full as 1 and forceGameMode as 0.
    network.SaveGameState = [](TStream& stream, int full, int forceGameMode) {
        WithGameState([&](TGameState& state) { state.SaveState(stream, full, forceGameMode); });
    };
    network.LoadGameState = [](TStream& stream, int flag) {
        WithGameState([&](TGameState& state) { state.LoadState(stream, flag); });
    };
}

}  // namespace

void WireGameplayServices()
{
    WireEvents();
    WireObjectives();
    WireInventory();
    WireRules();
    WireWorld();
    WireMapQueries();
    WireEngineAndSession();
    WireSessionHooks();
    WireZombieServices();
    // The chat list first: the player's own hook passes each line on to it.
    WireHudServices();
    WirePlayerServices();
    WireInGameUI();
    WireGameObjects();
    WirePickupServices();
}
