// The player's entries of the lower layers' services: what the world, the projectiles, the
// placed objects, the shader effects, the session natives, the console and the engine ask of
// the avatars. Entries that zombies share (dead, gibs, outside control) keep whatever was
// there before for entities that are no players.
#include "engine/console/console_services.h"
#include "engine/core/engine_services.h"
#include "game/host_role.h"
#include "game/player.h"
#include "game/player_media.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "script/natives/native_session_services.h"
#include "world/shader_fx/shader_fx_services.h"
#include "world/weapons/placement_services.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

namespace {

// Yields null when the entity is no player, and the entries below use that null to choose between
// the player's answer and the fallback.
TPlayer* AsPlayer(TEntity& entity) { return KindCast<TPlayer>(&entity); }
const TPlayer* AsPlayer(const TEntity& entity) { return KindCast<TPlayer>(&entity); }

// Null both without a local participant and while that participant has no avatar. The shared
// pointer keeps the avatar alive for the length of the caller's statement or block.
std::shared_ptr<TPlayer> LocalAvatar()
{
    const auto& local = CurrentNetwork().LocalClient;
    return local ? AvatarOf(local.get()) : nullptr;
}

// The console's commands act on the local participant's avatar.
class TConsoleAvatar : public TConsolePlayer {
public:
    bool HasLocalAvatar() override { return LocalAvatar() != nullptr; }
    void ChangeWeaponSlot(int32_t slot) override
    {
        // A command typed while there is no avatar is dropped, not stored for the next spawn.
        if (auto avatar = LocalAvatar()) avatar->InvokeChangeWeaponSlot(slot);
    }
    void CycleWeapon(int32_t step) override
    {
        if (auto avatar = LocalAvatar()) avatar->CycleWeapon(step);
    }
    void FireWeaponSlot(int32_t slot, int32_t alt) override
    {
        if (auto avatar = LocalAvatar()) avatar->InvokeFireWeaponSlot(slot, alt);
    }
};

void WireWorldEntries()
{
    auto& world = WorldServices();
    // An empty optional tells "no avatar" apart from an avatar standing still, whose speed is 0.
    world.LocalAvatarSpeed = []() -> std::optional<float> {
        const auto avatar = LocalAvatar();
        if (!avatar) return std::nullopt;
        return avatar->GetSpeed();
    };
    // The cast gives null for a weapon without an owner as well as for an owner that is no
    // participant, so both count as unowned here.
    world.WeaponHasOwner = [](const TWeapon& weapon) { return dynamic_cast<const TNetworkClient*>(weapon.Owner.get()) != nullptr; };
    // Compares client ids, so the answer does not depend on which avatar the session currently
    // records for the owner.
    world.IsOwnersAvatar = [](const TWeapon& weapon, const TEntity& entity) {
        const auto* owner = dynamic_cast<const TNetworkClient*>(weapon.Owner.get());
        const TPlayer* player = AsPlayer(entity);
        return owner && player && player->_clientID == owner->_id;
    };
    // The earlier entry is copied before the assignment below replaces it. The new function holds
    // that copy and hands it the entities that are no players; with no earlier entry their health
    // reads 0.
    const auto health = world.Health;
    world.Health = [health](const TEntity& entity) {
        if (const TPlayer* player = AsPlayer(entity)) return player->_health;
        return health ? health(entity) : 0.0f;
    };
    ShaderEffectServices().LocalAvatarHealth = []() -> std::optional<TAvatarHealth> {
        const auto avatar = LocalAvatar();
        if (!avatar) return std::nullopt;
        return TAvatarHealth{avatar->_health, avatar->_maxHealth};
    };
    // An entity that is no player faces direction 0.
    PlacementServices().FacingOf = [](const TEntity& firer) {
        const TPlayer* player = AsPlayer(firer);
        return player ? player->SafeDirection() : 0;
    };
}

void WireProjectileEntries()
{
    auto& projectiles = ProjectileServices();
    const auto isDead = projectiles.IsDead;
    // Without an earlier entry, an entity that is no player counts as not dead.
    projectiles.IsDead = [isDead](const TEntity& entity) {
        if (const TPlayer* player = AsPlayer(entity)) return player->_dead != 0;
        return isDead && isDead(entity);
    };
    const auto outsideControl = projectiles.SetUnderOutsideControl;
    projectiles.SetUnderOutsideControl = [outsideControl](TEntity& entity, int flag) {
        if (TPlayer* player = AsPlayer(entity)) player->_underOutsideContol = flag;
        else if (outsideControl) outsideControl(entity, flag);
    };
    const auto spawnGib = projectiles.SpawnGib;
    // Players make their own gibs from the projectile; other entities go to the earlier entry, or
    // make none if there was none.
    projectiles.SpawnGib = [spawnGib](TEntity& entity, const Ref<TProjectile>& projectile) {
        if (TPlayer* player = AsPlayer(entity)) player->SpawnGib(projectile);
        else if (spawnGib) spawnGib(entity, projectile);
    };
}

void WireSessionEntries()
{
    auto& natives = NativeSessionServices();
    // False also for an entity that is no player, so a false answer does not prove a living
    // player.
    natives.AvatarDead = [](const TEntity& avatar) {
        const TPlayer* player = AsPlayer(avatar);
        return player && player->_dead != 0;
    };
    natives.InvokeKill = [](TEntity& avatar) {
        if (TPlayer* player = AsPlayer(avatar)) player->InvokeKill(nullptr, nullptr);
    };
    // A packet for a participant without an avatar is dropped with its stream unread, and packet
    // ids other than these two are ignored.
    NetworkGameServices().ApplyAvatarPacket = [](TNetworkClient& participant, TPacket& packet) {
        const auto avatar = AvatarOf(&participant);
        if (!avatar) return;
        if (packet.ID == PACKET_PLAYER_INPUT) avatar->ApplyInputPacket(*packet.Stream);
        else if (packet.ID == PACKET_PLAYER_STATE) avatar->ApplyStatePacket(*packet.Stream);
    };
    // The sender's avatar shows its last chat line in its speech bubble.
    const auto showChat = NetworkGameServices().ShowChat;
    // The earlier entry runs first and for every line, so a message whose sender has no avatar is
    // still handed on; only the bubble is skipped.
    NetworkGameServices().ShowChat = [showChat](const std::string& text, int32_t to, int32_t from, int32_t action) {
        if (showChat) showChat(text, to, from, action);
        if (const auto avatar = AvatarOf(TNetworkClient::FindByID(from).get())) {
            avatar->_lastMessageText = text;
            avatar->_lastMessageAction = action;
            // Holds the clock at which the line arrived, not a remaining duration.
            avatar->_lastMessageTimer = MilliSecs();
        }
    };
    SetConsolePlayer(std::make_shared<TConsoleAvatar>());
    EngineServices().Gameplay.CreatePlayerMedia = [] { LoadPlayerMedia(); };
}

}  // namespace

// Must run after the shared entries for other entities have been set, because each wrapper keeps
// what it finds at this moment. An entry assigned later would replace the player's answer instead
// of being chained behind it.
void WirePlayerServices()
{
    WireWorldEntries();
    WireProjectileEntries();
    WireSessionEntries();
}
