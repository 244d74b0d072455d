/*
 * Installs handlers in the service objects of other layers, so that those can ask about zombies
 * without knowing TZombie. Handlers that take an entity or object test its kind at run time and
 * give a neutral answer, or do nothing, when it is not a zombie. They hold no state of their own
 * and read the zombie's fields at the moment of the call.
 */
#include "game/zombies/zombie_wiring.h"

#include "game/objects/coin.h"
#include "game/objects/coin_services.h"
#include "game/player.h"
#include "game/player_actor_hooks.h"
#include "game/zombies/zombie.h"
#include "platform/class_test.h"
#include "script/natives/native_game_services.h"
#include "world/weapons/projectile.h"
#include "world/weapons/projectile_services.h"
#include "world/world_services.h"

namespace {

// Gives null for an object of another kind, which the callers below rely on.
const TZombie* AsZombie(const TObject& object) { return KindCast<TZombie>(&object); }
TZombie* AsZombie(TObject& object) { return KindCast<TZombie>(&object); }

}  // namespace

void WireZombieServices()
{
    CoinServices().CreateCoinSplash = [](float x, float y, float width, float height, int layer, int amount,
                                         float startHeight) {
        // The service's signature has no eighth argument, so that one is fixed at 0 here.
        CreateCoinSplash(x, y, width, height, layer, amount, startHeight, 0);
    };
    auto& world = WorldServices();
    world.IsZombie = [](const TEntity& entity) { return AsZombie(entity) != nullptr; };
    world.Health = [](const TEntity& entity) {
        const TZombie* zombie = AsZombie(entity);
        // Zero is also the answer for something that is not a zombie; IsZombie tells the two cases
        // apart.
        return zombie ? zombie->_health : 0.0f;
    };
    auto& projectiles = ProjectileServices();
    projectiles.IsDecapitated = [](const TEntity& entity) {
        const TZombie* zombie = AsZombie(entity);
        return zombie && zombie->_decapitated == 1;
    };
    projectiles.IsDead = [](const TEntity& entity) {
        // Projectiles hit players as well, so a player is answered from its own flag before the
        // zombie test.
        if (const auto* player = KindCast<TPlayer>(&entity)) return player->_dead == 1;
        const TZombie* zombie = AsZombie(entity);
        return zombie && zombie->_dead == 1;
    };
    projectiles.SetUnderOutsideControl = [](TEntity& entity, int value) {
        if (TZombie* zombie = AsZombie(entity)) zombie->_underOutsideContol = value;
    };
    projectiles.SpawnGib = [](TEntity& entity, const Ref<TProjectile>& projectile) {
        if (TZombie* zombie = AsZombie(entity)) zombie->SpawnGib(projectile);
    };
    PlayerActorHooks().IsDeadZombie = [](const TEntity& entity) {
        const TZombie* zombie = AsZombie(entity);
        return zombie && zombie->_dead == 1;
    };
    NativeGameServices().ZombieFrozen = [](const TObject& object) -> std::optional<int32_t> {
        const TZombie* zombie = AsZombie(object);
        // An empty result means "not a zombie", which a plain 0 could not be told from a zombie
        // that is not frozen.
        if (!zombie) return std::nullopt;
        return zombie->_frozen;
    };
}
