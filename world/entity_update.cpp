/*
 * Advances an entity by one update: path, straight move to a target, animation frame, objective
 * flash and weapon frame. The animation methods share a lock with each other: an important
 * animation that has not finished cannot be replaced, stopped or restarted.
 */
#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "world/entity.h"
#include "world/world_services.h"

void TEntity::Update()
{
    if (Enabled == 0) return;
    if (WorldServices().ServerFlag == 1 && DoNotUpdatePaths != 1) UpdatePath();

    if (IsMoving == 1) {
        float distance = DistanceBetweenPoints(X, Y, MoveTargetX, MoveTargetY);
        // The last stretch is covered in one jump so that the entity does not overshoot. At speed
        // 3 and distance 6 it steps to 3 away, if nothing blocks it, and the next update goes
        // straight to the target.
        if (distance >= 2 * MoveSpeed) {
            float ux, uy;
            VectorToPoint(X, Y, MoveTargetX, MoveTargetY, ux, uy);
            MoveToWithCollision(X + ux * MoveSpeed, Y + uy * MoveSpeed);
            return;
        }
        IsMoving = 0;
        MoveToWithCollision(MoveTargetX, MoveTargetY);
    }

    if (Animation) {
        Animation->Update();
        // The entity chooses the frame itself; the image must not substitute its own.
        if (Image) Image->_useAnimationList = 0;
        Frame = Animation->Frame;
    }

    int64_t now = MilliSecs();
    if (now - _objectiveFlashDurationTimer < _objectiveFlashDuration) {
        if (now - _objectiveFlashTimer > OBJECTIVE_FLASH_INTERVAL) {
            _objectiveFlash = _objectiveFlash ? 0 : 1;
            _objectiveFlashTimer = now;
        }
    } else {
        _objectiveFlash = 0;
    }

    if (_aoeWeaponLastFrame && ++_aoeWeaponLastFrameCounter >= 3) {
        _aoeWeaponLastFrameCounter = 0;
        _aoeWeaponLastFrame.reset();
    }
}

bool TEntity::AnimationLocked() const
{
    if (AnimationImportant != 1) return false;
    // The flag without an animation also locks PlayAnimation; StopAnimation still gets through
    // then and clears it.
    return !Animation || Animation->Finished == 0;
}

void TEntity::PlayAnimation(const std::shared_ptr<TAnimation>& animation, int important)
{
    if (!animation || AnimationLocked()) return;
    // Asking again for the animation already playing lets it run on, and leaves its importance as
    // it was.
    if (Animation && Animation->Name == animation->Name) return;
    // Restart then acts on this entity's own clone and not on the animation the caller passed in.
    Animation = animation->Clone();
    AnimationImportant = important;
    Animation->Restart();
    Frame = Animation->StartFrame;
}

void TEntity::StopAnimation()
{
    if (Animation && AnimationLocked()) return;
    Animation.reset();
    AnimationImportant = 0;
}

void TEntity::RestartAnimation()
{
    if (Animation && !AnimationLocked()) Animation->Restart();
}
