// How a player is hurt, healed, armoured, buffed and killed. Hits are judged by the avatar's
// own client, which sends the damage event; the host alone lowers health and armour; the kill
// is applied once on every machine, then the avatar goes.
#include "engine/graphics/text_tags.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/buffs.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/in_game_menu_services.h"
#include "game/player.h"
#include "game/player_actor_hooks.h"
#include "game/player_media.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/camera.h"
#include "world/effects/effect_spawners.h"
#include "world/objects/decal.h"
#include "world/objects/score_notice.h"
#include "world/shader_fx/low_health_shader.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

std::string PlayerNumber(float value) { return FloatToText(value); }

// The username is escaped so that brackets in it are not read as tags beside the [c] markup
// ObituaryText puts in the chat line. A missing participant gives an empty name.
std::string ParticipantName(const std::shared_ptr<TNetworkClient>& participant)
{
    return participant ? EscapeBBCode(participant->_username) : std::string();
}

}  // namespace

// The splat is drawn on any machine but the host, while the damage event leaves only from the
// avatar's own client, so a hit seen on four machines still counts once.
void TPlayer::HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float, float)
{
    if (!projectile) return;
    if (!IsHost()) {
        const TPlayerMedia& media = LoadPlayerMedia();
        if (media.Splat) {
            // Angle is in degrees, and the decal is moved by the picture's height along the shot's
            // line: with a height of 16, angle 0 puts it 16 below the projectile's position and
            // angle 90 puts it 16 to the left. Without a picture the height is 0 and the decal
            // lands on the position itself.
            const float radians = projectile->Angle * 3.14159265f / 180.0f;
            const float height = projectile->Image ? static_cast<float>(projectile->Image->Height) : 0.0f;
            auto decal = NewEntity<TDecal>();
            decal->X = projectile->X - std::sin(radians) * height;
            decal->Y = projectile->Y + std::cos(radians) * height;
            decal->LayerIndex = projectile->LayerIndex;
            decal->DepthBias = 999999.0f;
            decal->Image = media.Splat;
            decal->_destroyOnAnimationEnd = 1;
            decal->PlayAnimation(media.Splat->FindAnimation("main"), 1);
        }
    }
    // A projectile without damage still leaves its splat but sends no event.
    if (IsOwnAvatar() && projectile->_damage != 0)
        InvokeDamage(projectile->_damage, nullptr, projectile->_weapon, projectile->X, projectile->Y);
}

void TPlayer::HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float)
{
    // No point of impact is known here, so -1, -1 fills the event's two coordinates; Damage does
    // not read them.
    if (IsOwnAvatar()) InvokeDamage(damage, nullptr, weapon, -1, -1);
}

void TPlayer::HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float)
{
    if (IsOwnAvatar() && projectile) InvokeDamage(projectile->_damage, nullptr, projectile->_weapon, -1, -1);
}

void TPlayer::HitByExplosionDamage(float damage, float, const std::shared_ptr<TWeapon>& weapon)
{
    if (IsOwnAvatar()) InvokeDamage(damage, nullptr, weapon, -1, -1);
}

void TPlayer::SlashedByZombie(float damage, const std::shared_ptr<TEntity>& zombie)
{
    // The weapon stays null so that a kill from this hit reaches the zombie branch of
    // ObituaryText, which looks at the weapon first.
    if (IsOwnAvatar()) InvokeDamage(damage, zombie, nullptr, -1, -1);
}

void TPlayer::Damage(float amount, const std::shared_ptr<TEntity>& zombie, const std::shared_ptr<TWeapon>& weapon,
                     float, float)
{
    // The event carries the unscaled amount and each machine scales it here, so callers of
    // InvokeDamage must not apply the modifier themselves. With a modifier of 0.5, a hit of 20
    // counts as 10 in everything below.
    amount *= _buffDamageModifier;
    const TPlayerMedia& media = LoadPlayerMedia();
    const float boxX = X + static_cast<float>(BoundingBoxX), boxY = Y + static_cast<float>(BoundingBoxY);
    const float boxW = static_cast<float>(BoundingBoxWidth), boxH = static_cast<float>(BoundingBoxHeight);
    if (!IsHost()) {
        CreateBloodSplash(boxX, boxY, boxW, boxH, LayerIndex, 1, media.Blood, 1.0f, 0, -1);
        if (IsOwnAvatar()) {
            // The range 0 to 2 matches the three entries of HurtSounds; an entry whose file did
            // not load is null and stays silent.
            const auto& hurt = media.HurtSounds[static_cast<std::size_t>(Rand(0, 2))];
            if (hurt) PlaySound(hurt, 128, 400);
            if (const auto& closePanel = InGameMenuServices().CloseInGameUI) closePanel();
            if (TGameState* state = CurrentGameState())
                if (state->_lowHealthShaderOverlay) state->_lowHealthShaderOverlay->FlashHurtOverlay();
        }
        // The notice shows whole points: the amount is cut before it is negated, so 12.7 appears
        // as -12.
        CreateScoreNotice(0, -static_cast<int>(amount), static_cast<int>(boxX + boxW / 2), static_cast<int>(boxY),
                          LayerIndex + 1, weapon, "hp", 1, 0);
        FlashObjective(OBJECTIVE_FLASH_DURATION);
        // Only the avatar's own client decides that its hits kill; the others only show them.
        if (IsOwnAvatar() && _health - amount <= 0) InvokeKill(weapon, zombie);
    } else {
        Log("Damaged player (id:" + std::to_string(_clientID) + ") by " + PlayerNumber(amount) +
                " taking health to " + PlayerNumber(std::max(0.0f, _health - amount)),
            3);
        ReduceHealth(amount, weapon, zombie);
    }
    if (TGameState* state = CurrentGameState()) state->OnPlayerDamaged(Owner(), amount, weapon, zombie);
}

// Armour takes the hit first and only what it cannot cover reaches health. With armour 10 and
// amount 25, armour falls to -15, that -15 is added to health and armour returns to 0. An amount
// equal to the armour leaves health untouched.
void TPlayer::ReduceHealth(float amount, const std::shared_ptr<TWeapon>& weapon, const std::shared_ptr<TEntity>& zombie)
{
    if (_armour > 0) {
        _armour -= amount;
        if (_armour < 0) {
            _health += _armour;
            _armour = 0;
        }
    } else {
        _health -= amount;
    }
    if (_health <= 0) InvokeKill(weapon, zombie);
}

void TPlayer::GiveHealth(float amount)
{
    // The gain stops at the maximum: health 90 of 100 given 25 ends at 100. The maximum itself is
    // worked out anew in Update from perks and buff.
    _health = std::min(_health + amount, _maxHealth);
    Log("Player(id:" + std::to_string(_clientID) + ") regained " + PlayerNumber(amount) +
            " health, taking health to " + PlayerNumber(_health),
        3);
}

void TPlayer::GiveArmour(float amount)
{
    _armour = std::min(_armour + amount, _maxArmour);
    Log("Player(id:" + std::to_string(_clientID) + ") regained " + PlayerNumber(amount) +
            " armour, taking armour to " + PlayerNumber(_armour),
        3);
}

void TPlayer::GiveBuff(const std::shared_ptr<TBuff>& buff)
{
    // The running buff is finished before the new one begins, so that the two do not overlap on
    // the player. The buff must not be null here; InvokeGiveBuff and RecieveWorldEvent both check
    // that.
    if (_buff) _buff->Finish(*this);
    _buff = buff;
    buff->Initialize(*this);
    buff->Begin(*this);
    Log("Gave player (id:" + std::to_string(_clientID) + ") buff " + TypeIdOf(*buff)->Name(), 3);
}

// Picks the sentence by the first cause that fits: a weapon comes before a zombie, and a weapon's
// owner before the weapon alone. If victimID is 3 and the owner's id is 3 it is suicide; an owner
// with id 5 is named as the killer. The victim's name must arrive escaped, while the killer's is
// escaped here.
std::string ObituaryText(const std::string& victim, const std::shared_ptr<TWeapon>& weapon,
                         const std::shared_ptr<TEntity>& zombie, int32_t victimID)
{
    if (weapon) {
        const auto* owner = dynamic_cast<const TNetworkClient*>(weapon->Owner.get());
        if (owner && owner->_id == victimID) return victim + " committed suicide.";
        if (owner) {
            // The hook may be unset; the weapon's own name is then shown, as it is for a weapon
            // without a proxy.
            const auto& isTurret = PlayerActorHooks().IsTurret;
            const bool byTurret = weapon->Proxy && isTurret && isTurret(*weapon->Proxy);
            return EscapeBBCode(owner->_username) + " killed " + victim + " with a [c=144,238,144]" +
                   (byTurret ? std::string("Turret") : EscapeBBCode(weapon->Settings_Name)) + "[/c].";
        }
        return victim + " was shot to pieces.";
    }
    if (zombie) return victim + " was clawed to death.";
    return victim + " was killed in action.";
}

void TPlayer::Kill(float angle, const std::shared_ptr<TWeapon>& weapon, const std::shared_ptr<TEntity>& zombie)
{
    // A kill can arrive twice, once from the avatar's own client and once from the host's
    // ReduceHealth. The second is dropped, so score, chat line and gibs come once.
    if (_dead == 1) return;
    // Fetched at the start because the link between participant and avatar is cut at the end, and
    // the obituary, the callback and the dead timer all need it.
    const auto owner = Owner();
    const float boxX = X + static_cast<float>(BoundingBoxX), boxY = Y + static_cast<float>(BoundingBoxY);
    const float boxW = static_cast<float>(BoundingBoxWidth), boxH = static_cast<float>(BoundingBoxHeight);
    if (!IsHost()) {
        const TPlayerMedia& media = LoadPlayerMedia();
        const int gibAngle = static_cast<int>(angle);
        if (_gibsImage) {
            for (const auto& [part, count] : {std::pair<const char*, int>{"head", 3}, {"meat", 25}, {"limbs", 4}})
                CreateGibSplash(boxX, boxY, boxW, boxH, LayerIndex, count, gibAngle, _gibsImage,
                                _gibsImage->FindAnimation(part), media.Blood, 6.0f);
        }
        CreateBloodSplash(boxX, boxY, boxW, boxH, LayerIndex, 10, media.Blood, 1.0f, 0, -1);
        CreateSplatterCloud(boxX, boxY, boxW, boxH, LayerIndex, 10, media.Splat);
        CreateScoreNotice(0, _dieScore, static_cast<int>(boxX + boxW / 2), static_cast<int>(boxY), LayerIndex + 1,
                          nullptr, "", 0, 0);
        if (media.DieSound) PlaySound(media.DieSound, 128, 400);
        if (IsOwnAvatar()) {
            // The camera lets go of the dying avatar and takes the first other participant who has
            // one. If nobody has, it is left without a target.
            SetCameraTarget(nullptr);
            for (const auto& participant : CurrentNetwork().ClientList.ToVector()) {
                if (participant->_id == _clientID || !participant->_player) continue;
                SetCameraTarget(participant->_player);
                break;
            }
        }
    } else {
        // Score and chat line belong to the host's branch, so they are not repeated by each client
        // that applies the kill.
        if (TGameState* state = CurrentGameState()) state->AddScore(_dieScore);
        Log("Killed player(id:" + std::to_string(_clientID) + ")", 3);
        CurrentNetwork().SendChat(ObituaryText(ParticipantName(owner), weapon, zombie, _clientID), -1, -1,
                                  TNetwork::CHAT_ACTION_PLAIN);
    }
    // Called while the participant still points at the avatar and before it is disposed, so that a
    // handler can still reach both.
    if (TGameState* state = CurrentGameState()) state->OnPlayerKilled(owner, weapon, zombie);
    _dead = 1;
    // The stop goes out only from the machines that decide this avatar's firing; the others
    // stop it here (a client's event for another's avatar would be refused by the host).
    if (IsHost() || IsOwnAvatar()) InvokeStopFiring();
    else StopFiring();
    // The participant outlives the avatar. Clearing _player makes searches such as the camera's
    // above pass over them, and _deadTimer keeps the moment of death.
    if (owner) {
        owner->_player = nullptr;
        owner->_deadTimer = MilliSecs();
    }
    // Comes last because the steps above still use the avatar's state and its events.
    Dispose();
}

void TPlayer::SpawnGib(const std::shared_ptr<TProjectile>& projectile)
{
    if (IsHost() || !projectile || !_gibsImage) return;
    const TPlayerMedia& media = LoadPlayerMedia();
    // An 8 by 8 box around the projectile: a position of 100, 60 gives a box from 96, 56 to 104,
    // 64.
    const float x = projectile->X - 4, y = projectile->Y - 4;
    const int angle = static_cast<int>(projectile->Angle);
    CreateGibSplash(x, y, 8, 8, LayerIndex, 1, angle, _gibsImage, _gibsImage->FindAnimation("meat"), media.Blood, 6.0f);
    CreateGibSplash(x, y, 8, 8, LayerIndex, 1, angle, _gibsImage, _gibsImage->FindAnimation("limbs"), media.Blood, 6.0f);
    CreateSplatterCloud(x, y, 8, 8, LayerIndex, 4, media.Splat);
}
