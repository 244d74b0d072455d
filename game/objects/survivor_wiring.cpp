// The survivor's reflected fields and world-event rows, and what zombies and the HUD ask of it.
#include "game/hud_services.h"
#include "game/object_hooks.h"
#include "game/objects/survivor.h"
#include "net/send_authority.h"
#include "platform/class_test.h"
#include "platform/reflection.h"

void RegisterSurvivorClasses()
{
    // _direction travels in 4 bits, enough for 0 to 15, and is marked against interpolation: it is
    // a choice, not a quantity, and blending 2 and 6 would give 4, a direction the survivor may
    // never have faced.
    RegisterType<TSurvivorSnapshot, TInteractiveEntitySnapshot>("TSurvivorSnapshot")
        .Field("X", &TSurvivorSnapshot::X)
        .Field("Y", &TSurvivorSnapshot::Y)
        .Field("_direction", &TSurvivorSnapshot::_direction, {{"DoNotInterpolate", "1"}, {"Bits", "4"}})
        .Field("_dead", &TSurvivorSnapshot::_dead)
        .Field("_health", &TSurvivorSnapshot::_health)
        .Field("_name", &TSurvivorSnapshot::_name);
    RegisterType<TSurvivor, TInteractiveEntity>("TSurvivor")
        .Field("EditorEnabled", &TSurvivor::EditorEnabled)
        .Field("EditorName", &TSurvivor::EditorName)
        .Field("_name", &TSurvivor::_name)
        .Field("_followingPlayer", &TSurvivor::_followingPlayer)
        .Field("_radiusAlpha", &TSurvivor::_radiusAlpha)
        .Field("_inLOS", &TSurvivor::_inLOS)
        .Field("_direction", &TSurvivor::_direction)
        .Field("_lastFrameX", &TSurvivor::_lastFrameX)
        .Field("_lastFrameY", &TSurvivor::_lastFrameY)
        .Field("_health", &TSurvivor::_health)
        .Field("_maxHealth", &TSurvivor::_maxHealth)
        .Field("_dead", &TSurvivor::_dead)
        .Field("_startX", &TSurvivor::_startX)
        .Field("_startY", &TSurvivor::_startY);
    RegisterType<TSurvivorSafeZone, TEntity>("TSurvivorSafeZone")
        .Field("EditorEnabled", &TSurvivorSafeZone::EditorEnabled)
        .Field("EditorName", &TSurvivorSafeZone::EditorName);
    // Any machine may say nobody is near; what scores and moves the survivor is the host's.
    AllowWorldEvent("TSurvivor", TSurvivor::WORLD_EVENT_ID_LOST_PLAYER, TWorldEventSender::AnyParticipant);
    for (const int32_t id : {TSurvivor::WORLD_EVENT_ID_DAMAGE, TSurvivor::WORLD_EVENT_ID_KILL,
                             TSurvivor::WORLD_EVENT_ID_RESPAWN, TSurvivor::WORLD_EVENT_ID_SAFE})
        AllowWorldEvent("TSurvivor", id, TWorldEventSender::HostOnly);
}

// Installs two callbacks through which other code can ask about a survivor without knowing
// TSurvivor. Assignment replaces a callback set earlier, and neither lambda captures anything, so
// nothing has to be kept alive for them.
void WireSurvivorServices()
{
    // Gives three answers: empty when the entity is no survivor, false for a survivor that is dead
    // or not following, true for one that follows and lives. Test for a value before reading it,
    // since an optional holding false still counts as true in a condition.
    GameObjectHooks().SurvivorTarget = [](const TEntity& entity) -> std::optional<bool> {
        const auto* survivor = KindCast<TSurvivor>(&entity);
        if (!survivor) return std::nullopt;
        return survivor->_followingPlayer == 1 && survivor->_dead == 0;
    };
    // Empty covers two cases here, an entity of another kind and a survivor that is not following.
    // Otherwise the pair is health first, then maximum: 30 of 50 comes back as {30, 50}.
    HudServices().FollowingSurvivor = [](const TEntity& entity) -> std::optional<std::pair<float, float>> {
        const auto* survivor = dynamic_cast<const TSurvivor*>(&entity);
        if (!survivor || survivor->_followingPlayer != 1) return std::nullopt;
        return std::pair{survivor->_health, survivor->_maxHealth};
    };
}
