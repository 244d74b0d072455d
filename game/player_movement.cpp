// The player's update: local input of the own avatar, walking with wall sliding, facing, the
// ledge jump, walk animations, zones, the two packets that report the avatar to the host,
// and the developer aimbot and movement bot.
#include "engine/console/console_services.h"
#include "engine/geometry.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/buffs.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/in_game_menu_services.h"
#include "game/interact_press.h"
#include "game/player.h"
#include "game/player_actor_hooks.h"
#include "game/profile_services.h"
#include "engine/game_ini_file.h"
#include "net/aux_socket_stream.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "platform/class_test.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sound/audio.h"
#include "world/camera.h"
#include "world/collision_layer.h"
#include "world/directions.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/map_markers.h"
#include "world/map_tile.h"
#include "engine/graphics/image.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/weapons/projectile_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

// A collision mode of 2 to 5 is a one-way ledge; the facing that may jump it.
bool FacesAcrossLedge(int32_t mode, int32_t direction)
{
    // Each ledge can be jumped with one facing only. Any other mode or facing gives false, and
    // CanMoveTo then treats the ledge as a plain wall.
    switch (mode) {
    case 2: return direction == 3;  // south
    case 3: return direction == 0;  // north
    case 4: return direction == 7;  // west
    case 5: return direction == 6;  // east
    default: return false;
    }
}

bool PlayerInputHeld(const char* action) { return BindedKeyDown(action) != 0; }

// Survivors (a later class) walk through players as players walk through them.
bool IsSurvivor(const TEntity& entity)
{
    // The class is looked up by name, and the lookup may find nothing; no entity counts as a
    // survivor then.
    const TTypeId* survivor = TTypeId::ForName("TSurvivor");
    return survivor && TypeIdOf(entity)->ExtendsType(survivor);
}

}  // namespace

// Walking speed scaled by perk, weapon, lost health and buff. The loss starts when health drops
// below the threshold and grows evenly to MAX_HEALTH_SPEED_LOSS at zero health. With a threshold
// of 50, health 25 gives a loss of 0.5 and so takes half of that maximum; health 80 would give a
// negative loss, which the clamp turns into 0.
float TPlayer::GetSpeed()
{
    float speed = WALKING_SPEED * OwnerPerks().SpeedModifier;
    if (_activeWeapon) speed *= _activeWeapon->Settings_Speed_Scale;
    // A maximum at or below the threshold would divide by zero or less: no loss then.
    const float threshold = _maxHealth - HEALTH_SPEED_LOSS_THRESHOLD;
    const float loss = threshold > 0 ? std::clamp(1.0f - _health / threshold, 0.0f, 1.0f) : 0.0f;
    return (speed - loss * speed * MAX_HEALTH_SPEED_LOSS) * _buffSpeedModifier;
}

// Opposite keys cancel out. When the full step is blocked, the sideways part is tried alone and
// then the vertical part, which lets the player slide along a wall. It reads the stored key flags,
// so it serves the own client's input and the host's copy of the avatar alike.
void TPlayer::MoveBasedOnDelta(float delta)
{
    const float speed = GetSpeed();
    const float targetX = X + speed * static_cast<float>(_rightDown - _leftDown) * delta;
    const float targetY = Y + speed * static_cast<float>(_downDown - _upDown) * delta;
    if (CanMoveTo(targetX, targetY)) RequestMovement(targetX, targetY, LayerIndex);
    else if (CanMoveTo(targetX, Y)) RequestMovement(targetX, Y, LayerIndex);
    else if (CanMoveTo(X, targetY)) RequestMovement(X, targetY, LayerIndex);
}

// Returns 1 when the collision box fits at the given place. It also has a side effect that Update
// relies on: touching a ledge that the player faces sets _jumpCollisionThisFrame. The search ends
// at the first thing that blocks, so a ledge listed after a wall is not noted.
int TPlayer::CanMoveTo(float x, float y)
{
    const auto& isZombie = WorldServices().IsZombie;
    for (const auto& owner : OwnersUnderBoxAt(x, y)) {
        if (!owner || owner.get() == this) continue;
        if (const auto* tile = KindCast<TMapTile>(owner.get())) {
            const int32_t mode = tile->CollisionMode;
            if (mode == 0 || mode == 1) return 0;
            // A ledge blocks walking from either side; crossing it is left to Jump.
            if (mode >= 2 && mode <= 5) {
                if (FacesAcrossLedge(mode, _direction)) _jumpCollisionThisFrame = 1;
                return 0;
            }
            continue;
        }
        const auto* entity = KindCast<TEntity>(owner.get());
        if (!entity) continue;
        // Players and zombies do not block a player, whatever their own Collision value says.
        if (IsKindOf<TPlayer>(*entity) || (isZombie && isZombie(*entity))) continue;
        if (IsSurvivor(*entity)) continue;
        if (entity->Collision == 0 || entity->Collision == 1) return 0;
    }
    return 1;
}

// Looks for a landing place by stepping from the player's position in the facing direction until
// CanMoveTo accepts a point. Facing 6 from 100, 100 tries 101, 100.5, then 102, 101, and so on.
// Facings other than 0, 3, 6 and 7 cannot jump, and endX and endY are left alone when the result
// is false.
bool TPlayer::CalculateJump(float& endX, float& endY)
{
    float stepX = 0, stepY = 0;
    switch (SafeDirection()) {
    case 3: stepY = 1; break;
    case 0: stepY = -1; break;
    case 6: stepX = 1, stepY = 0.5f; break;
    case 7: stepX = -1, stepY = 0.5f; break;
    default: return false;
    }
    TMap* map = CurrentMap.get();
    if (!map) return false;
    const float width = static_cast<float>(GetMapWidth(*map, 1)), height = static_cast<float>(GetMapHeight(*map, 1));
    // The search ends at the map's edge: beyond a ledge with no free point there is no jump.
    float x = X, y = Y;
    while (true) {
        x += stepX;
        y += stepY;
        // The collision box has to stay inside the map, not just the position, so its offset is
        // added before comparing.
        const float left = x + static_cast<float>(CollisionBoxX), top = y + static_cast<float>(CollisionBoxY);
        if (left < 0 || top < 0 || left + static_cast<float>(CollisionBoxWidth) > width ||
            top + static_cast<float>(CollisionBoxHeight) > height)
            return false;
        if (CanMoveTo(x, y)) break;
    }
    endX = x;
    endY = y;
    return true;
}

void TPlayer::Jump(float startX, float startY, float endX, float endY)
{
    // A jump under way keeps its path; starting anew would move the curve's start and timer in the
    // middle of it.
    if (_jumping == 1) return;
    _jumpStartX = startX;
    _jumpStartY = startY;
    _jumpEndX = endX;
    _jumpEndY = endY;
    _jumping = 1;
    _jumpingTimer = MilliSecs();
    _jumpDelta = 0;
    // The time grows with the distance, so jumps of any length move at the same average pace: a
    // landing 30 across and 40 down is 50 pixels away and takes 50 times JUMP_DURATION_PER_PIXEL.
    _jumpDuration = std::hypot(endX - startX, endY - startY) * JUMP_DURATION_PER_PIXEL;
}

void TPlayer::UpdateJumping()
{
    if (_jumping != 1) return;
    const float elapsed = static_cast<float>(MilliSecs() - _jumpingTimer);
    // The fraction of the jump that is done: 100 ms into 400 ms gives 0.25. A duration of zero
    // counts as finished, which also avoids dividing by it.
    _jumpDelta = _jumpDuration > 0 ? std::min(1.0f, elapsed / _jumpDuration) : 1.0f;
    float controlX = _jumpStartX, controlY = _jumpStartY;
    // The middle point shapes the curve. Facing 0 or 3 it lies 8 pixels behind the start, so the
    // player dips back before leaping; sideways it lies halfway across and 16 above the start,
    // which makes an arc.
    switch (SafeDirection()) {
    case 0: controlY = _jumpStartY + 8; break;
    case 3: controlY = _jumpStartY - 8; break;
    default:
        controlX = _jumpStartX + (_jumpEndX - _jumpStartX) * 0.5f;
        controlY = _jumpStartY - 16;
        break;
    }
    Curve3(_jumpStartX, _jumpStartY, controlX, controlY, _jumpEndX, _jumpEndY, _jumpDelta, X, Y);
    if (_jumpDelta >= 1.0f) _jumping = 0;
}

namespace {

// Plays an animation on one of the player's two channels.
void PlayOnChannel(std::shared_ptr<TAnimation>& channel, int32_t& important, const std::shared_ptr<TAnimation>& animation,
                   int32_t makeImportant)
{
    // An important animation that has not finished keeps the channel, whatever is asked for.
    if (channel && important == 1 && channel->Finished == 0) return;
    // Update asks for the walk animation on each pass; without this test it would start again from
    // its first frame every time.
    if (channel && animation && channel->Name == animation->Name) return;
    // The channel gets its own copy, so that stepping its frames leaves the shared animation
    // untouched. A null animation empties the channel.
    channel = animation ? animation->Clone() : nullptr;
    if (channel) {
        channel->Restart();
        channel->Frame = channel->StartFrame;
    }
    important = makeImportant;
}

void StopChannel(std::shared_ptr<TAnimation>& channel, int32_t important)
{
    if (channel && important == 1 && channel->Finished == 0) return;
    channel = nullptr;
}

void RestartChannel(const std::shared_ptr<TAnimation>& channel, int32_t important)
{
    if (!channel || (important == 1 && channel->Finished == 0)) return;
    channel->Restart();
}

}  // namespace

void TPlayer::PlayHeadAnimation(const std::shared_ptr<TAnimation>& animation, int32_t important)
{
    PlayOnChannel(_headAnimation, _headAnimationImportant, animation, important);
}
void TPlayer::StopHeadAnimation() { StopChannel(_headAnimation, _headAnimationImportant); }
void TPlayer::RestartHeadAnimation() { RestartChannel(_headAnimation, _headAnimationImportant); }
void TPlayer::PlayLegsAnimation(const std::shared_ptr<TAnimation>& animation, int32_t important)
{
    PlayOnChannel(_legsAnimation, _legsAnimationImportant, animation, important);
}
void TPlayer::StopLegsAnimation() { StopChannel(_legsAnimation, _legsAnimationImportant); }
void TPlayer::RestartLegsAnimation() { RestartChannel(_legsAnimation, _legsAnimationImportant); }

void TPlayer::SendInputPacket()
{
    TNetwork& network = CurrentNetwork();
    // Without a stream there is nobody to send to, and no packet is built.
    if (!network.Stream) return;
    auto packet = TPacket::Create(PACKET_PLAYER_INPUT);
    TStream& out = *packet->Stream;
    // The eight keys share one byte, lowest bit first: left is 1 and fire is 16, so both together
    // give 17. This needs each flag to be exactly 0 or 1; a larger value would spill into its
    // neighbours' bits.
    out.WriteByte(static_cast<uint8_t>(_leftDown | (_rightDown << 1) | (_upDown << 2) | (_downDown << 3) |
                                       (_fireDown << 4) | (_interactDown << 5) | (_strafeDown << 6) |
                                       (_altFireDown << 7)));
    out.WriteFloat(X);
    out.WriteFloat(Y);
    out.WriteByte(static_cast<uint8_t>(_direction));
    // The server time tells the receiver which moment this position belongs to.
    out.WriteInt(static_cast<int32_t>(network.GetServerTime()));
    network.Stream->SendPacket(*packet, 1, PacketChannel(PACKET_PLAYER_INPUT));
}

void TPlayer::SendStatePacket()
{
    TNetwork& network = CurrentNetwork();
    if (!network.Stream) return;
    auto packet = TPacket::Create(PACKET_PLAYER_STATE);
    // Three flags, a byte each, in an order the reader has to share.
    packet->Stream->WriteByte(static_cast<uint8_t>(_readingMessageBox));
    packet->Stream->WriteByte(static_cast<uint8_t>(_typingMessage));
    packet->Stream->WriteByte(static_cast<uint8_t>(_reloadingState));
    network.Stream->SendPacket(*packet, 1, PacketChannel(PACKET_PLAYER_STATE));
}

void TPlayer::Update()
{
    // Once interact is let go, the object that took the press is forgotten.
    if (!PressesInteract(*this)) _interactPressTarget.reset();
    // A disabled avatar gets the base update and nothing else: no input, movement or animation.
    if (Enabled == 0) {
        TNetworkEntity::Update();
        return;
    }
    // A buff reports its own end with 1 and is finished before it is dropped.
    if (_buff && _buff->Update(*this) == 1) {
        _buff->Finish(*this);
        _buff = nullptr;
    }
    TNetwork& network = CurrentNetwork();
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    // The first update of the local participant's avatar ties it to the client and points the
    // camera at it. Later updates skip this because _player is set; Kill clears it, so a new
    // avatar is tied in the same way.
    if (network.LocalClient && !network.LocalClient->_player && network.LocalClient->_id == _clientID) {
        network.LocalClient->_player = self;
        network.LocalPlayer = self;
        SetCameraTarget(self);
    }
    const auto owner = Owner();
    // F12 is also the movie key: only a developer's avatar asks for its hits.
    if (owner && owner->InUsergroup("DEVELOPER") && KeyHit(AIMBOT_KEY_CODE)) {
        _aimbotEnabled = _aimbotEnabled ? 0 : 1;
        Log(std::string("Aimbot ") + (_aimbotEnabled ? "on" : "off") + " for player(id:" + std::to_string(_clientID) + ").");
    }
    if (_aimbotEnabled == 1) UpdateAimbot();
    // Worked out on each update, so a change of perks or buff takes effect without further calls.
    // A health modifier of 1.5 and a buff modifier of 1 give 150.
    _maxHealth = 100.0f * OwnerPerks().HealthModifier * _buffMaxHealthModifier;

    const bool own = IsOwnAvatar();
    const float delta = WorldServices().Delta;
    TGameState* state = CurrentGameState();
    if (own) {
        const auto& menus = InGameMenuServices();
        // While the player types, has a menu or the console open, is jumping or is moved by
        // something else, every key counts as released. The bots go through the same gate.
        const bool gate = _typingMessage == 0 && !ConsoleEngine().InputDisabled() && _underOutsideContol == 0 &&
                          _jumping == 0 && !(menus.MenuScreenShown && menus.MenuScreenShown()) &&
                          !(menus.InGameUIOpen && menus.InGameUIOpen());
        const auto held = [&](const char* action, int32_t bot) { return (gate && PlayerInputHeld(action)) || (gate && bot); };
        const int32_t left = held("left", _moveBotLeft), right = held("right", _moveBotRight);
        const int32_t up = held("up", _moveBotUp), down = held("down", _moveBotDown);
        const int32_t fire = held("fire", _aimbotFiring);
        const int32_t altFire = held("altfire", 0), strafe = held("strafe", 0);

        _readingMessageBox = state && state->_messageBoxState != 0 ? 1 : 0;
        _typingMessage = state && state->_chatWindowInvisible == 0 ? 1 : 0;
        _reloadingState = _reloadTimer > MilliSecs() ? 1 : 0;
        // Asked also while the gate is closed, so that a taken press is seen let go.
        const bool untakenInteract = UntakenInteractHeld();
        const int32_t interact = gate && untakenInteract;
        // The state packet goes out only when one of its three flags has changed, and the old
        // values are stored right after.
        if (_readingMessageBox != _readingMessageBoxOld || _typingMessage != _typingMessageOld ||
            _reloadingState != _reloadingStateOld) {
            SendStatePacket();
            _readingMessageBoxOld = _readingMessageBox;
            _typingMessageOld = _typingMessage;
            _reloadingStateOld = _reloadingState;
        }
        // Compared before the flags are overwritten below; afterwards no change could be seen.
        const bool inputChanged = left != _leftDown || right != _rightDown || up != _upDown || down != _downDown ||
                                  fire != _fireDown || altFire != _altFireDown || interact != _interactDown ||
                                  strafe != _strafeDown;
        _leftDown = left, _rightDown = right, _upDown = up, _downDown = down;
        _fireDown = fire, _altFireDown = altFire, _interactDown = interact, _strafeDown = strafe;

        UpdateSpawnEffect();
        // Placed after the flags are stored, because MoveBasedOnDelta reads those and not the
        // locals.
        if (left || right || up || down) MoveBasedOnDelta(delta);
        if (!strafe && _aimbotEnabled == 0) {
            const float speed = GetSpeed();
            // The intended step is added to the real movement, so a player pressing against a wall
            // still turns towards it although the position stays the same. The ledge jump depends
            // on that facing. Strafe skips this and keeps the facing.
            _direction = DetermineDirection(_direction, X + static_cast<float>(right - left) * speed * delta - _lastFrameX,
                                            Y + static_cast<float>(down - up) * speed * delta - _lastFrameY, 1);
        }
        ApplyFireInput(fire, altFire);
        const int64_t now = MilliSecs();
        // A change of keys is sent at once; otherwise the packet is repeated at the tick rate,
        // which also keeps the reported position fresh.
        if (inputChanged || now - _timeSinceLastInputSend >= NetworkConfig().Game_TickRate) {
            SendInputPacket();
            _timeSinceLastInputSend = now;
        }
    } else {
        UpdateSpawnEffect();
        // For an avatar played elsewhere, the stored _firing flag keeps its weapon going here
        // between the start and stop events.
        if (_firing == 1) FireWeapon();
        // The host walks its copy by the key flags; other clients do not move a foreign avatar
        // here.
        if (IsHost()) MoveBasedOnDelta(delta);
    }

    const float movedX = X - _lastFrameX, movedY = Y - _lastFrameY;
    const bool moved = movedX != 0 || movedY != 0;
    // The legs follow the movement while the head follows the facing, so a strafing player can
    // walk one way and look another.
    const int32_t legsDirection = DetermineDirection(SafeDirection(), movedX, movedY, 1);
    const std::size_t facing = static_cast<std::size_t>(SafeDirection());
    PlayHeadAnimation(_headImage_WeaponWalkAnimations[facing], 0);
    PlayLegsAnimation(_legsImage_WalkAnimations[static_cast<std::size_t>(std::clamp(legsDirection, 0, 7))], 0);
    if (!moved) {
        // The walk survives two still updates: the count is 0 at the first and 1 at the second,
        // and from the third on both channels restart. A short gap between positions therefore
        // does not make the walk stutter.
        if (_idleFrameCount > 1) {
            RestartHeadAnimation();
            RestartLegsAnimation();
        }
        ++_idleFrameCount;
    } else {
        _idleFrameCount = 0;
        // A last position of 0 is what a fresh avatar may have, so the leap to its starting place
        // is not reported as movement.
        if (_lastFrameX != 0 && _lastFrameY != 0 && own && state) state->OnPlayerMoved(owner, movedX, movedY);
    }
    _lastFrameX = X;
    _lastFrameY = Y;

    // The move is a probe: it lets CanMoveTo note a ledge in the way, and the position is put back
    // at once. Without the restore the player would walk twice in one update.
    if (_jumping == 0 && !IsHost()) {
        const float keptX = X, keptY = Y;
        MoveBasedOnDelta(delta);
        X = keptX;
        Y = keptY;
        const int64_t now = MilliSecs();
        if (_jumpCollisionThisFrame == 1) {
            // The player has to push against the ledge for longer than JUMP_DELAY. Any update
            // without contact sets the timer back, and so does an attempt, whether or not it found
            // a landing place.
            if (now - _jumpDelayTimer > JUMP_DELAY) {
                _jumpDelayTimer = now;
                float endX = 0, endY = 0;
                if (CalculateJump(endX, endY)) Jump(X, Y, endX, endY);
            }
        } else {
            _jumpDelayTimer = now;
        }
        // Cleared after CalculateJump, whose own calls of CanMoveTo can set the flag again.
        _jumpCollisionThisFrame = 0;
    }
    UpdateJumping();

    if (MilliSecs() > _reloadTimer && _reloading == 1) {
        _reloading = 0;
        // The slot is used as an index, so a value outside the range just ends the reload without
        // resetting a counter.
        if (_activeWeaponSlot >= 0 && _activeWeaponSlot < WEAPON_SLOT_COUNT)
            _weaponReloadCounter[static_cast<std::size_t>(_activeWeaponSlot)] = 0;
    }
    if (_firing == 1 && _activeWeapon && CurrentMap && OnScreen(45))
        CurrentMap->TargetLightPercentage = _activeWeapon->Settings_Screen_Lightness;
    // On the host alone, since ReduceHealth changes health directly without going through a damage
    // event.
    if (IsHost() && _aoeWeaponLastFrame && _aoeWeaponLastFrameCounter == 0)
        ReduceHealth(_aoeWeaponLastFrame->Settings_Aoe_Damage, _aoeWeaponLastFrame, nullptr);
    if (_firingChannel) _firingChannel->SetVolume(WorkOutSoundVolume(128, 400) * NetworkConfig().Audio_SFXVolume);

    if (CurrentMap) {
        // The middle of the collision box decides which tile the player stands on: position 100,
        // box offset 8 and width 16 give 116.
        float centreX = X + static_cast<float>(CollisionBoxX) + static_cast<float>(CollisionBoxWidth) / 2;
        float centreY = Y + static_cast<float>(CollisionBoxY) + static_cast<float>(CollisionBoxHeight) / 2;
        if (const auto tile = CurrentMap->FindTileByPosition(TruncateToInt(centreX), TruncateToInt(centreY), LayerIndex)) {
            const auto zone = tile->InsideAreaMarker.lock();
            // Assigned even when it is null, so leaving a marked area also clears the zone.
            Zone = zone;
            if (zone && zone->ZoneActive == 0 && tile->StaticEntityOnTop == 0 && tile->InsideArea == 1 &&
                tile->NoFodder == 0) {
                zone->ZoneActive = 1;
                Log("Player " + std::to_string(UniqueID) + " activated new zone " + std::to_string(zone->UniqueID), 3);
            }
        }
    }

    if (_headAnimation) {
        _headAnimation->Update();
        _headFrame = _headAnimation->Frame;
    }
    if (_legsAnimation) {
        _legsAnimation->Update();
        // The own avatar stands when no direction key is down, so walking against a wall still
        // moves the legs. For others only the movement is known, and up to 0.25 on each axis
        // counts as standing.
        const bool standing = own ? (_leftDown | _rightDown | _upDown | _downDown) == 0
                                  : (std::fabs(movedX) <= 0.25f && std::fabs(movedY) <= 0.25f);
        // Restarted before the frame is read, so a standing player shows the first frame and not
        // the one just stepped to.
        if (standing) _legsAnimation->Restart();
        _legsFrame = _legsAnimation->Frame;
    }
    if (_headImage) _headImage->_useAnimationList = 0;
    if (_legsImage) _legsImage->_useAnimationList = 0;

    // During a jump the position comes from the curve in UpdateJumping, so the base update waits
    // until it is over.
    if (_jumping == 0) TNetworkEntity::Update();
}

void TPlayer::UpdateAimbot()
{
    TMap* map = CurrentMap.get();
    const auto& isZombie = WorldServices().IsZombie;
    if (!map || !isZombie) return;
    auto target = _aimbotTarget.lock();
    float centreX = 0, centreY = 0;
    Centre(centreX, centreY);
    std::shared_ptr<TEntity> nearest;
    int32_t nearestDirection = _direction;
    float nearestDistance = 9999999.0f;
    bool targetSeen = false;
    // Searches a strip from the muzzle in each of the eight facings and remembers the nearest
    // zombie together with the facing that found it.
    for (int32_t d = 0; d < 8; ++d) {
        const std::size_t i = static_cast<std::size_t>(d);
        const float muzzleX = _activeWeapon ? _activeWeapon->Settings_Muzzle_Offset_X[i] : 0;
        const float muzzleY = _activeWeapon ? _activeWeapon->Settings_Muzzle_Offset_Y[i] : 0;
        const auto& area = ProjectileServices().EntitiesInArea;
        if (!area) return;
        for (const auto& hit : area(X + muzzleX, Y + muzzleY, 5, 80, static_cast<float>(DirectionAngles[i]) - 180.0f, LayerIndex)) {
            if (!hit || !isZombie(*hit)) continue;
            if (target && hit == target) {
                targetSeen = true;
                break;
            }
            float zx = 0, zy = 0;
            hit->Centre(zx, zy);
            const float distance = std::hypot(zx - centreX, zy - centreY);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = hit;
                nearestDirection = d;
            }
        }
    }
    if (targetSeen) {
        if (nearest) {
            _direction = nearestDirection;
            _lastFrameX = X, _lastFrameY = Y;
        }
    } else {
        target = nearest;
        _aimbotTarget = nearest;
        if (nearest) {
            _direction = nearestDirection;
            _lastFrameX = X, _lastFrameY = Y;
        }
    }
    if (!target) {
        _aimbotFiring = 0;
        return;
    }
    const bool automatic = _activeWeapon && ToLower(_activeWeapon->Settings_Fire_Mode) == "auto";
    // An automatic weapon keeps the trigger held. For others it flips on each update, 1, 0, 1, 0,
    // as each shot needs a new press.
    _aimbotFiring = automatic ? 1 : (_aimbotFiring ? 0 : 1);
    const auto& isDead = PlayerActorHooks().IsDeadZombie;
    // A dead target is dropped here so that the next update is free to choose another.
    if (isDead && isDead(*target)) _aimbotTarget.reset();
}

void TPlayer::UpdateMovementBot()
{
    TMap* map = CurrentMap.get();
    // The avatar's feet, its collision box, are what walks the path: the picture's centre lies a
    // tile above them, and steering that along the path ran the feet into what it went round.
    const float centreX = X + static_cast<float>(CollisionBoxX) + static_cast<float>(CollisionBoxWidth) / 2;
    const float centreY = Y + static_cast<float>(CollisionBoxY) + static_cast<float>(CollisionBoxHeight) / 2;
    const auto layer = map ? map->Layer(LayerIndex) : nullptr;
    const float tileSize = map && map->Tileset ? static_cast<float>(map->Tileset->Width) : 0.0f;
    if (!_moveBotPath && layer && tileSize > 0) {
        // Up to six goals are tried, each drawn from at most 1000 random tiles, which bounds the
        // work on a map with few open tiles. If none gives a path, the next call starts again.
        for (int tries = 0; tries < 6 && !_moveBotPath; ++tries) {
            const TMapTile* goal = nullptr;
            for (int pick = 0; pick < 1000 && !goal; ++pick) {
                const int column = Rand(0, GetLayerWidth(*layer) - 1), row = Rand(0, GetLayerHeight(*layer) - 1);
                const TMapTile* candidate = layer->Tile(column, row);
                // A goal must be open floor inside an area with nothing fixed on it. The tile at
                // 0, 0 is left out.
                if ((column != 0 || row != 0) && candidate && candidate->CollisionMode == -1 &&
                    candidate->InsideArea == 1 && candidate->StaticEntityOnTop == 0)
                    goal = candidate;
            }
            if (!goal) continue;
            // Tile numbers become pixels at the tile's middle: column 5 with a tile size of 32
            // gives 176.
            _moveBotPath = map->CalculatePath(centreX, centreY, goal->X * tileSize + tileSize / 2,
                                              goal->Y * tileSize + tileSize / 2, LayerIndex, {0}, 0, 1000.0f);
            _moveBotPathIndex = 0;
        }
    }
    // Released on each call, so the bot stands still whenever one of the returns below is taken.
    _moveBotLeft = _moveBotRight = _moveBotUp = _moveBotDown = 0;
    if (!_moveBotPath) return;
    if (_moveBotPathIndex >= static_cast<int32_t>(_moveBotPath->size())) {
        _moveBotPath.reset();
        return;
    }
    const auto& node = (*_moveBotPath)[static_cast<std::size_t>(_moveBotPathIndex)];
    const float targetX = node->X * tileSize + tileSize / 2, targetY = node->Y * tileSize + tileSize / 2;
    const float distance = std::hypot(targetX - centreX, targetY - centreY);
    // A node counts as reached within four times the walking speed. A distance that has not
    // changed since the last call means the bot is stuck, and it moves on to the next node as
    // well.
    if (distance < GetSpeed() * 4.0f || distance == _moveBotPathDist) {
        ++_moveBotPathIndex;
        if (_moveBotPathIndex >= static_cast<int32_t>(_moveBotPath->size())) _moveBotPath.reset();
    } else {
        // Both axes are pressed at once until each lines up, so the bot walks diagonally first and
        // then straight.
        _moveBotLeft = targetX < centreX ? 1 : 0;
        _moveBotRight = centreX < targetX ? 1 : 0;
        _moveBotUp = targetY < centreY ? 1 : 0;
        _moveBotDown = centreY < targetY ? 1 : 0;
    }
    _moveBotPathDist = distance;
}
