/*
 * Turns a spawn request into debris entities. NewEntity puts each one in EntityList, the spawner
 * then fills in position, look and motion, and for pooled kinds AddToList comes last, so the pool
 * receives a finished piece. Casings and gib pieces share Throw, which makes them bounce; corpses
 * lie still, and so do blood splats unless flung. From then on the moving and fading happen in the
 * pieces' own Update.
 */
#include "world/effects/effect_spawners.h"

#include "engine/maths.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/effects/gib.h"
#include "world/entity_lists.h"
#include "world/objects/decal.h"

#include <algorithm>
#include <cmath>

namespace {

// Light grey to white, the same on all three channels.
void GreyTint(TEntity& entity)
{
    const int grey = 255 - Rand(0, 128);
    entity.Red = entity.Green = entity.Blue = grey;
}

// Sets up a piece thrown from the ground area (x .. x + w, y + h) that bounces.
void Throw(TGib& piece, float x, float y, float w, float h, int layer, float height)
{
    piece.X = x + static_cast<float>(Rand(0, static_cast<int>(w)));
    piece.Y = y + h;
    // Exactly -1 asks for a random height; any other value, 0 included, is taken as the height
    // itself.
    piece.Height = height != -1 ? height : static_cast<float>(Rand(0, static_cast<int>(h)));
    piece.LayerIndex = layer;
    piece.Bouncing = 1;
    // A new gib counts as rising, so with zero speed its first bounce step finds it below the
    // minimum and turns it to falling. The start speed below therefore matters from the first
    // landing on.
    piece.BounceAcceleration = 0;
    piece.BounceAccelerationStart =
        TGib::BOUNCE_ACCELERATION_START + RndFloat(0, TGib::BOUNCE_ACCELERATION_START_RND);
    piece._velocity = RndFloat(0.9f, 1.3f);
    // Gibs are made with DontUpdate 1; without this the piece would fade but never move.
    piece.DontUpdate = 0;
}

}  // namespace

int CreateCasingDecal(float x, float y, float w, float h, int layer, float angle, const std::shared_ptr<TImage>& image,
                      float height, int, const std::shared_ptr<TSound>& sound)
{
    if (!image) return 0;
    auto casing = NewEntity<TCasingDecal>();
    // A given height drops the casing from the ground; -1 from a random height up to h.
    Throw(*casing, x, y, w, h, layer, height != -1 ? 0.0f : -1.0f);
    casing->Angle = angle;
    // Angle 0 throws the casing towards smaller X: -Sin(90) is -1 and Cos(90) is 0.
    casing->_vectorX = -Sin(angle + 90);
    casing->_vectorY = Cos(angle + 90);
    casing->_angleVelocity = RndFloat(2, 3);
    casing->_bounceSound = sound;
    casing->Image = image;
    casing->AddToList();
    return 0;
}

int CreateCorpseDecal(float x, float y, float depth, int layer, const std::shared_ptr<TImage>& image, int frame, int,
                      const std::shared_ptr<TImage>& bloodImage)
{
    if (!image) return 0;
    auto corpse = NewEntity<TGib>();
    corpse->X = x;
    corpse->Y = y;
    corpse->DepthBias = depth;
    corpse->LayerIndex = layer;
    corpse->Image = image;
    corpse->Frame = frame;
    corpse->BloodImage = bloodImage;
    corpse->BloodScaleReduction = 0.0025f;
    corpse->BLOOD_SLIDE_INTERVAL = 10;
    // Fading starts FADE_OUT_DELAY after this, thirty seconds after the corpse is made.
    corpse->FadeOutTimer = MilliSecs() + 25000;
    // Without any velocity the first motion step sets this back to 1. Fading is handled before
    // that check, so the corpse still disappears.
    corpse->DontUpdate = 0;
    corpse->AddToList();
    return 0;
}

int CreateGibSplash(float x, float y, float w, float h, int layer, int count, int, const std::shared_ptr<TImage>& image,
                    const std::shared_ptr<TAnimation>& frameRange, const std::shared_ptr<TImage>& bloodImage,
                    float height)
{
    if (!image) return 0;
    // Integer division: a count of 5 gives 2 to 5 pieces, and a count of 1 may give none.
    const int pieces = Rand(count / 2, count);
    for (int i = 0; i < pieces; ++i) {
        auto gib = NewEntity<TGib>();
        Throw(*gib, x, y, w, h, layer, height);
        GreyTint(*gib);
        gib->Angle = RndFloat(0, 360);
        gib->_vectorX = -Sin(gib->Angle + 90);
        gib->_vectorY = Cos(gib->Angle + 90);
        gib->_angleVelocity = RndFloat(-8, 8);
        gib->BloodImage = bloodImage;
        gib->Image = image;
        gib->Frame = frameRange ? Rand(frameRange->StartFrame, frameRange->EndFrame) : 0;
        gib->AddToList();
    }
    return 0;
}

int CreateBloodSplash(float x, float y, float w, float h, int layer, int count, const std::shared_ptr<TImage>& image,
                      float scale, int fling, float angle)
{
    if (!image) return 0;
    // At least one splat is made when count is 1, which the landing and trail code of TGib relies
    // on.
    const int splats = Rand(1, count);
    for (int i = 0; i < splats; ++i) {
        auto splat = NewEntity<TBloodDecal>();
        splat->X = x + static_cast<float>(Rand(0, static_cast<int>(w)));
        splat->Y = y + static_cast<float>(Rand(0, static_cast<int>(h)));
        splat->LayerIndex = layer;
        splat->Angle = angle == -1 ? RndFloat(0, 360) : angle;
        splat->DepthBias = -9999999.0f;
        splat->DontUpdate = 1;
        splat->ScaleX = splat->ScaleY = scale;
        GreyTint(*splat);
        // A flung splat replaces the caller's angle and scale. Around 180 degrees the vector is
        // about (0, -1), towards smaller Y. It starts at scale 0.5 and grows by a speed that
        // shrinks to 0.8 of itself each step, so the total growth nears five times the first
        // value: final scales approach 0.75 to 1.0.
        if (fling == 1) {
            splat->Angle = 180 + RndFloat(-25, 25);
            splat->_velocity = RndFloat(1.0f, 1.5f);
            splat->_vectorX = -Sin(splat->Angle);
            splat->_vectorY = Cos(splat->Angle);
            splat->_angleVelocity = RndFloat(5, 20);
            splat->_scaleVelocity = RndFloat(0.05f, 0.1f);
            splat->ScaleX = splat->ScaleY = 0.5f;
            // Keeps the flung splat from bouncing off walls and solid entities.
            splat->_useCollision = 0;
            splat->DontUpdate = 0;
        }
        splat->Image = image;
        // The lower bound of 0 keeps the range valid for an image that reports no frames.
        splat->Frame = Rand(0, std::max(0, image->FrameCount - 1));
        splat->AddToList();
    }
    return 0;
}

int CreateSplatterCloud(float x, float y, float w, float h, int layer, int count, const std::shared_ptr<TImage>& image)
{
    if (!image) return 0;
    // Makes exactly count splatters, unlike the random numbers above; zero or less makes none.
    for (int i = 0; i < count; ++i) {
        auto splatter = NewEntity<TDecal>();
        splatter->X = x + static_cast<float>(Rand(0, static_cast<int>(w)));
        splatter->Y = y + static_cast<float>(Rand(0, static_cast<int>(h)));
        splatter->LayerIndex = layer + 1;
        splatter->DepthBias = 999999.0f;
        splatter->Image = image;
        splatter->_destroyOnAnimationEnd = 1;
        splatter->_defaultAnimation = image->FindAnimation("main");
        GreyTint(*splatter);
    }
    return 0;
}
