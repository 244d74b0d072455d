// Game events for the scripts: the achievements of the local profile first, then the game
// mode, then the map script. The hooks that player, zombie, weapon and object code call count
// a statistic in the local profile when the local participant caused the event.
#include "engine/log.h"
#include "game/game_mode.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/profile_services.h"
#include "game/script_events.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/weapons/projectile.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"

namespace {

// The null test matters when there is no local client: without it, a missing client would equal a
// null LocalClient and count as local.
bool IsLocal(const Ref<TNetworkClient>& client)
{
    return client && client == CurrentNetwork().LocalClient;
}

// A weapon without an owner is ruled out before the comparison, since its null owner would match a
// null LocalClient.
bool OwnedLocally(const Ref<TWeapon>& weapon)
{
    return weapon && weapon->Owner && weapon->Owner == CurrentNetwork().LocalClient;
}

// Keeps the nesting of events and triggers within bounds: map objects that trigger each other
// in a loop stop at the cap with one warning.
class TEventDepthGuard {
public:
    // The level is counted before TooDeep is asked, and the destructor takes it back on each way
    // out, including an early return or an exception.
    explicit TEventDepthGuard(int32_t& depth) : depth_(depth) { ++depth_; }
    ~TEventDepthGuard() { --depth_; }
    // A copy would lower the counter a second time for a single increase.
    TEventDepthGuard(const TEventDepthGuard&) = delete;
    TEventDepthGuard& operator=(const TEventDepthGuard&) = delete;
    bool TooDeep(const std::string& what) const
    {
        // The depth already includes the event being tested, so exactly MAX_EVENT_DEPTH nested
        // levels pass and the next one is refused.
        if (depth_ <= TGameState::MAX_EVENT_DEPTH) return false;
        Log("Events nest more than " + std::to_string(TGameState::MAX_EVENT_DEPTH) + " deep, '" + what +
                "' was not raised.",
            2);
        return true;
    }

private:
    // Refers to the counter in the game state, so nested guards share one depth; a guard must not
    // outlive that state.
    int32_t& depth_;
};

TRuntimeValue ScriptInteger(int32_t value) { return TRuntimeValue::CreateInteger(value); }
TRuntimeValue ScriptFloat(float value) { return TRuntimeValue::CreateFloat(value); }

}  // namespace

// Each receiver is optional and is called in turn. If a handler of the game mode raises a second
// event, that one runs through all receivers before the map script gets the first.
void TGameState::InvokeScriptEvent(const std::string& name, const std::vector<TRuntimeValue>& arguments)
{
    TEventDepthGuard depth(_eventDepth);
    // Stands ahead of the achievements, so a refused event reaches none of the receivers.
    if (depth.TooDeep(name)) return;
    if (const auto& achievements = GameProfileServices().SendAchievementStat) achievements(name, arguments);
    if (_gameMode) _gameMode->InvokeScriptEvent(name, arguments);
    if (_mapScriptThread) InvokeGuarded(*_mapScriptThread, name, arguments);
}

// The text is either "script::" plus one event name, or a list of entity names separated by
// semicolons. The prefix and the names are compared without regard to case.
void TGameState::TriggerEvent(const std::string& text, const Ref<TEntity>& entity)
{
    if (text.empty()) return;
    // A script event raised from here takes two levels of depth, this one and the one in
    // InvokeScriptEvent.
    TEventDepthGuard depth(_eventDepth);
    if (depth.TooDeep(text)) return;
    if (StartsWithIgnoreCase(text, "script::")) {
        // Cuts off the eight characters of "script::". All that remains is the name, semicolons
        // included: "script::OnDoor" raises OnDoor with the entity as its only argument.
        InvokeScriptEvent(text.substr(8), {ScriptObject(entity)});
        return;
    }
    std::size_t begin = 0;
    // For "a;b" the names start at 0 and 2, then begin becomes 4, past the size of 3, and the loop
    // ends. After a trailing semicolon begin equals the size, which find and substr accept, and
    // the name comes out empty.
    while (begin <= text.size()) {
        std::size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(begin, end - begin);
        // An empty name, as in "a;;b", would otherwise trigger the entities that have no name.
        if (!name.empty()) {
            // Each entity with a matching name is triggered, not just the first, and a name listed
            // twice triggers its targets twice. The list is fetched anew for each name, so the
            // effects of one name can change which entities the next one finds.
            for (const auto& target : EntityList.ToVector())
                if (EqualsIgnoreCase(target->Name, name)) target->OnTriggered(entity);
        }
        begin = end + 1;
    }
}

void TGameState::OnPlayerSpawned(const Ref<TNetworkClient>& client, const Ref<TNetworkClient>& spawner)
{
    // Only the sound and the statistic are limited to the local participant; the event is raised
    // for any client. The other hooks with a statistic follow the same pattern.
    if (IsLocal(client)) {
        PlayGameSound("pak::Bin\\Audio\\SFX\\HUD\\checkpoint.wav");
        IncreaseLocalStat("player::spawn_count", 1);
    }
    InvokeScriptEvent("OnPlayerSpawn", {ScriptObject(client), ScriptObject(spawner)});
}

void TGameState::OnPlayerShoot(const Ref<TNetworkClient>& client, const Ref<TWeapon>& weapon)
{
    if (IsLocal(client)) IncreaseLocalStat("player::bullets_shot", 1);
    InvokeScriptEvent("OnPlayerShoot", {ScriptObject(client), ScriptObject(weapon)});
}

void TGameState::OnPickupWeapon(const Ref<TNetworkClient>& client, int32_t id)
{
    if (IsLocal(client)) IncreaseLocalStat("player::weapon_pickup_count", 1);
    InvokeScriptEvent("OnPlayerPickupWeapon", {ScriptObject(client), ScriptInteger(id)});
}

void TGameState::OnZombieKilled(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie, int32_t flag)
{
    // The credit follows the owner of the weapon. A kill without a weapon, or with an ownerless
    // one, isn't counted but still raises the event.
    if (OwnedLocally(weapon)) IncreaseLocalStat("zombie::kill_count", 1);
    InvokeScriptEvent("OnZombieKilled", {ScriptObject(weapon), ScriptObject(zombie), ScriptInteger(flag)});
}

void TGameState::OnRicochetZombieKill(const Ref<TEntity>& zombie, const Ref<TWeapon>& weapon, int32_t flag)
{
    if (OwnedLocally(weapon)) IncreaseLocalStat("zombie::ricochet_kill_count", 1);
    // Here the zombie comes before the weapon, the reverse of OnZombieKilled. Scripts receive
    // these values by position, so the order has to stay.
    InvokeScriptEvent("OnRicochetZombieKill", {ScriptObject(zombie), ScriptObject(weapon), ScriptInteger(flag)});
}

void TGameState::OnZombieSpawned(const Ref<TEntity>& zombie)
{
    InvokeScriptEvent("OnZombieSpawned", {ScriptObject(zombie)});
}

void TGameState::OnDisposeOffscreenZombie(const Ref<TEntity>& zombie)
{
    InvokeScriptEvent("OnDisposeOffscreenZombie", {ScriptObject(zombie)});
}

void TGameState::OnZombieExploded(const Ref<TWeapon>& weapon, const std::vector<Ref<TEntity>>& zombies)
{
    // Counts one per explosion, however many zombies it caught: five in the list still add 1.
    if (OwnedLocally(weapon)) IncreaseLocalStat("zombie::explode_count", 1);
    InvokeScriptEvent("OnZombieExploded", {ScriptObject(weapon), ScriptEntityList(zombies)});
}

void TGameState::OnDestroyObject(const Ref<TEntity>& destroyable, const Ref<TWeapon>& weapon)
{
    if (OwnedLocally(weapon)) IncreaseLocalStat("destroyable:destroyed", 1);
    InvokeScriptEvent("OnDestroyObject", {ScriptObject(destroyable), ScriptObject(weapon)});
}

void TGameState::OnProjectileDaisyChain(const Ref<TWeapon>& weapon, const std::vector<Ref<TEntity>>& entities)
{
    // Adds 1 per call, whatever the length of the entity list.
    if (OwnedLocally(weapon)) IncreaseLocalStat("weapon::daisy_chain_count", 1);
    InvokeScriptEvent("OnProjectileDaisyChain", {ScriptObject(weapon), ScriptEntityList(entities)});
}

void TGameState::OnZombieDamaged(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie, int32_t headshot,
                                 float damage)
{
    if (OwnedLocally(weapon)) {
        IncreaseLocalStat("zombie::damage_amount", damage);
        const auto& decapitated = ProjectileServices().IsDecapitated;
        // The headshot flag alone isn't enough: the hook must also be set and report the zombie as
        // decapitated. A headshot for 12.5 damage that leaves the head on adds 12.5 to the damage
        // statistic and nothing to the headshot count, while the scripts still receive 1.
        if (headshot == 1 && zombie && decapitated && decapitated(*zombie))
            IncreaseLocalStat("zombie::headshot_count", 1);
    }
    // The damage goes second, between weapon and zombie, unlike in the parameter list of this
    // method.
    InvokeScriptEvent("OnZombieDamaged",
                      {ScriptObject(weapon), ScriptFloat(damage), ScriptObject(zombie), ScriptInteger(headshot)});
}

void TGameState::OnPlayerKilled(const Ref<TNetworkClient>& client, const Ref<TWeapon>& weapon,
                                const Ref<TEntity>& zombie)
{
    if (IsLocal(client)) IncreaseLocalStat("player::kill_count", 1);
    InvokeScriptEvent("OnPlayerKilled", {ScriptObject(client), ScriptObject(weapon), ScriptObject(zombie)});
}

void TGameState::OnPlayerDamaged(const Ref<TNetworkClient>& client, float damage, const Ref<TWeapon>& weapon,
                                 const Ref<TEntity>& zombie)
{
    if (IsLocal(client)) IncreaseLocalStat("player::damage_amount", damage);
    // As in OnZombieDamaged the damage is the second argument, but the first is the client that
    // was hit and the weapon follows.
    InvokeScriptEvent("OnPlayerDamaged",
                      {ScriptObject(client), ScriptFloat(damage), ScriptObject(weapon), ScriptObject(zombie)});
}

void TGameState::OnPlayerMoved(const Ref<TNetworkClient>& client, float a, float b)
{
    if (IsLocal(client)) IncreaseLocalStat("player::pixels_moved", 1);
    InvokeScriptEvent("OnPlayerMoved", {ScriptObject(client), ScriptFloat(a), ScriptFloat(b)});
}

void TGameState::OnZombieIgnited(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie)
{
    if (OwnedLocally(weapon)) IncreaseLocalStat("zombie::ignite_count", 1);
    InvokeScriptEvent("OnZombieIgnited", {ScriptObject(weapon), ScriptObject(zombie)});
}

void TGameState::OnZombieFrozen(const Ref<TWeapon>& weapon, const Ref<TEntity>& zombie)
{
    if (OwnedLocally(weapon)) IncreaseLocalStat("zombie::freeze_count", 1);
    InvokeScriptEvent("OnZombieFrozen", {ScriptObject(weapon), ScriptObject(zombie)});
}

int TGameState::OnBulletPenetration(const Ref<TWeapon>& weapon, const Ref<TProjectile>& projectile,
                                    const std::vector<Ref<TEntity>>& entities)
{
    // Unlike the explosion count, this grows by the number of entities: a bullet through three
    // adds 3, an empty list adds 0.
    if (OwnedLocally(weapon)) IncreaseLocalStat("weapon::penetration_count", static_cast<float>(entities.size()));
    InvokeScriptEvent("OnBulletPenetration",
                      {ScriptObject(weapon), ScriptObject(projectile), ScriptEntityList(entities)});
    // The result is 0 in every case; what the script handlers return has no influence on it.
    return 0;
}
