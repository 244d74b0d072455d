// What a destroyed prop leaves on a client: the explosion and its scorch marks, debris, smoke
// and the poof.
#include "game/objects/destroyable.h"

#include "engine/graphics/image.h"
#include "engine/maths.h"
#include "engine/sound/sound.h"
#include "platform/random.h"
#include "world/effects/effect_spawners.h"
#include "world/effects/gib.h"
#include "world/effects/particle_decal.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/shader_fx/normal_map_particles.h"

#include <array>

namespace {

const std::string FOLDER = "pak::Bin\\Graphics\\Objects\\Destroyable\\";
const std::string SOUND_FOLDER = "pak::Bin\\Audio\\SFX\\Objects\\Destroyable\\";

struct TDestroyableMedia {
    std::shared_ptr<TImage> Gibs, Remains, Smoke, Explosion;
    std::shared_ptr<TSound> ExplodeSound, PoofSound;
};

// Everything loads on the first call and is then shared by all props. A picture that failed to
// load stays null for the whole run, so the spawners test for it before use.
const TDestroyableMedia& DestroyableMedia()
{
    static const TDestroyableMedia media = [] {
        TDestroyableMedia loaded;
        loaded.Gibs = LoadINIImage(FOLDER + "gibs.ini");
        loaded.Remains = LoadINIImage(FOLDER + "explosion_remains.ini");
        // With its handle in the middle, a scorch mark is placed and turned about its centre. The
        // explosion and smoke pictures are not changed here, so their spawners subtract half the
        // picture's size instead.
        if (loaded.Remains) MidHandleImage(*loaded.Remains);
        loaded.Smoke = LoadINIImage(FOLDER + "smoke.ini");
        loaded.Explosion = LoadINIImage(FOLDER + "explosion.ini");
        loaded.ExplodeSound = LoadSound(SOUND_FOLDER + "explode.wav", 0);
        loaded.PoofSound = LoadSound(SOUND_FOLDER + "poof.wav", 0);
        return loaded;
    }();
    return media;
}

// Indexed by GibIndex, like the two colour tables below; the empty name at 0 means no flying
// pieces.
const std::array<const char*, 3> GIB_ANIMATIONS = {"", "metal", "wood"};
// One row of red, green and blue for each debris kind. A smoke particle moves from its row here to
// the same row of SMOKE_END.
constexpr int SMOKE_START[3][3] = {{255, 255, 255}, {130, 130, 150}, {229, 170, 122}};
constexpr int SMOKE_END[3][3] = {{255, 255, 255}, {70, 80, 100}, {160, 118, 86}};

}  // namespace

std::shared_ptr<TImage> DefaultDestroyableImage() { return ClassImage(FOLDER + "Default.ini"); }

void TDestroyable::SpawnExplosionEffects()
{
    const TDestroyableMedia& media = DestroyableMedia();
    const float boxW = static_cast<float>(BoundingBoxWidth), boxH = static_cast<float>(BoundingBoxHeight);
    if (media.Explosion) {
        auto blast = NewEntity<TDecal>();
        blast->Image = media.Explosion;
        // Turns a centre into a top-left corner: X 100 with a box 32 wide and a picture 96 wide
        // gives 100 + 16 - 48 = 68.
        blast->X = X + boxW / 2 - static_cast<float>(media.Explosion->Width) / 2;
        blast->Y = Y + boxH / 2 - static_cast<float>(media.Explosion->Height) / 2;
        blast->LayerIndex = LayerIndex + 1;
        blast->CenterImage = 0;
        blast->_defaultAnimation = media.Explosion->FindAnimation("explode");
        // The decal removes itself when the animation is over, so nothing here has to keep track
        // of it.
        blast->_destroyOnAnimationEnd = 1;
        blast->_playSound = media.ExplodeSound;
    }
    if (media.Remains) {
        const int marks = Rand(1, 4);
        for (int i = 0; i < marks; ++i) {
            // Picks a random point around the centre as distance and direction. With the default
            // range of 48 a mark lands at most 24 away.
            const float distance = static_cast<float>(Rnd(0, _range / 2)), direction = static_cast<float>(Rnd(0, 360));
            auto scorch = NewEntity<TBloodDecal>();
            scorch->Image = media.Remains;
            scorch->X = X + boxW / 2 + Cos(direction) * distance;
            scorch->Y = Y + boxH / 2 - Sin(direction) * distance;
            // Scorch marks lie one layer below the prop and the blast one layer above it.
            scorch->LayerIndex = LayerIndex - 1;
            scorch->Angle = static_cast<float>(Rnd(0, 360));
            // One value between 127 and 255 goes to all three channels, so marks differ in
            // brightness but not in hue.
            const int grey = 255 - static_cast<int>(Rnd(0, 128));
            scorch->Red = scorch->Green = scorch->Blue = grey;
            scorch->DontUpdate = 1;
            scorch->AddToList();
        }
    }
    CreateRippleEffect(static_cast<int>(X + static_cast<float>(BoundingBoxX) + boxW / 2),
                       static_cast<int>(Y + static_cast<float>(BoundingBoxY) + boxH / 2), LayerIndex, 5000, 1.0f, 1.0f);
}

void TDestroyable::PlayPoof()
{
    if (const auto& poof = DestroyableMedia().PoofSound) PlaySound(poof, 128, 400);
}

void TDestroyable::SpawnDebris()
{
    const int index = GibIndex();
    const TDestroyableMedia& media = DestroyableMedia();
    const std::string animation = GIB_ANIMATIONS[static_cast<std::size_t>(index)];
    // Pieces need both a named animation and the loaded picture. The smoke below follows either
    // way.
    if (!animation.empty() && media.Gibs)
        CreateGibSplash(X + static_cast<float>(BoundingBoxX), Y + static_cast<float>(BoundingBoxY),
                        static_cast<float>(BoundingBoxWidth), static_cast<float>(BoundingBoxHeight), LayerIndex, 20, 0,
                        media.Gibs, media.Gibs->FindAnimation(animation), nullptr, 6.0f);
    SpawnSmokePuff();
}

void TDestroyable::SpawnSmokePuff()
{
    const auto& smoke = DestroyableMedia().Smoke;
    if (!smoke) return;
    // The same index picks the row in both colour tables, so wood smoke fades from 229, 170, 122
    // to 160, 118, 86.
    const auto index = static_cast<std::size_t>(GibIndex());
    const float w = static_cast<float>(BoundingBoxWidth), h = static_cast<float>(BoundingBoxHeight);
    // The position at which the smoke picture is centred on the box: X 100, no box offset, width
    // 32 and a picture 64 wide give 84.
    const float bx = X + static_cast<float>(BoundingBoxX) + w / 2 - static_cast<float>(smoke->Width) / 2;
    const float by = Y + static_cast<float>(BoundingBoxY) + h / 2 - static_cast<float>(smoke->Height) / 2;
    const int count = Rand(20, 25);
    for (int i = 0; i < count; ++i) {
        auto particle = NewEntity<TParticleDecal>();
        particle->Image = smoke;
        // Start and end are drawn independently, so particles drift sideways in either direction
        // within the width of the box.
        particle->StartX = bx - static_cast<float>(Rnd(-w / 2, w / 2));
        particle->EndX = bx - static_cast<float>(Rnd(-w / 2, w / 2));
        particle->StartY = by - static_cast<float>(Rnd(-h / 2, h / 2));
        // Unlike the start, the end is never below the centre: for a box 32 high, particles start
        // within 16 of it and finish 0 to 32 above, so the puff rises overall.
        particle->EndY = by - static_cast<float>(Rnd(0, h));
        particle->StartScale = 0.9f, particle->EndScale = 0.5f;
        particle->StartRotation = static_cast<float>(Rnd(-15, 15));
        particle->EndRotation = static_cast<float>(Rnd(-25, 25));
        // Differing durations make the puff thin out gradually instead of vanishing in one frame.
        particle->Duration = static_cast<int32_t>(Rnd(1000, 3000));
        particle->StartRed = static_cast<float>(SMOKE_START[index][0]), particle->EndRed = static_cast<float>(SMOKE_END[index][0]);
        particle->StartGreen = static_cast<float>(SMOKE_START[index][1]), particle->EndGreen = static_cast<float>(SMOKE_END[index][1]);
        particle->StartBlue = static_cast<float>(SMOKE_START[index][2]), particle->EndBlue = static_cast<float>(SMOKE_END[index][2]);
        particle->StartAlpha = 1.0f, particle->EndAlpha = 0.0f;
        particle->LayerIndex = LayerIndex + 1;
        particle->AddToList();
    }
}
