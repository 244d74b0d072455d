/*
 * Builds fading decals that carry a normal image in place of a picture. Both creators take the
 * same path: CentredImage loads and centres the image once, NormalMapParticle makes a motionless
 * decal from it, and the creator then sets the scales, rotation or end position that bring it to
 * life. Each creator keeps its image in function statics, so later calls load nothing.
 */
#include "world/shader_fx/normal_map_particles.h"

#include "engine/graphics/image.h"
#include "platform/graphics/platform_image.h"
#include "platform/random.h"
#include "world/effects/particle_decal.h"

std::shared_ptr<TImage> THeatHazeShaderEntity::HeatShimmerImage;

namespace {
constexpr const char* SHOCKWAVE_PATH = "pak::Bin\\graphics\\normal maps\\shockwave.png";
constexpr const char* HEAT_SHIMMER_PATH = "pak::Bin\\graphics\\normal maps\\heatshimmer.png";

// The image, loaded on first use with its handle in its centre.
std::shared_ptr<TImage> CentredImage(const char* path, std::shared_ptr<TImage>& image, bool& loaded)
{
    // The flag records the attempt, not its success, so an image that failed to load is not tried
    // again on every effect.
    if (!loaded) {
        loaded = true;
        image = LoadImage(path, -1);
        if (image && image->_image) {
            // Halved as a float, so an odd size keeps its half: a width of 65 gives 32.5.
            image->_image->HandleX = static_cast<float>(image->Width) / 2;
            image->_image->HandleY = static_cast<float>(image->Height) / 2;
        }
    }
    return image;
}

std::shared_ptr<TParticleDecal> NormalMapParticle(float x, float y, int layer, const std::shared_ptr<TImage>& image,
                                                  int duration)
{
    auto particle = NewEntity<TParticleDecal>();
    // Start and end are equal, so the particle stays in place unless the caller moves an end
    // afterwards.
    particle->X = particle->StartX = particle->EndX = x;
    particle->Y = particle->StartY = particle->EndY = y;
    particle->LayerIndex = layer;
    particle->NormalImage = image;
    particle->HasNormalMap = 1;
    particle->StartAlpha = 1.0f;
    particle->EndAlpha = 0.0f;
    particle->Duration = duration;
    return particle;
}
}  // namespace

THeatHazeShaderEntity::THeatHazeShaderEntity()
{
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        HeatShimmerImage = LoadImage(HEAT_SHIMMER_PATH, -1);
    }
    Visible = 0;
}

std::shared_ptr<TEntity> CreateRippleEffect(int x, int y, int layer, int, float, float scale)
{
    static std::shared_ptr<TImage> shockwave;
    static bool loaded = false;
    CentredImage(SHOCKWAVE_PATH, shockwave, loaded);
    for (int i = 1; i <= 2; ++i) {
        auto particle = NormalMapParticle(static_cast<float>(x), static_cast<float>(y), layer, shockwave, 500);
        // At scale 1 the first ring grows from 0.1 to 2 and the second from 0.2 to 4 in the same
        // time, so the second stays twice as large.
        particle->StartScale = 0.1f * static_cast<float>(i) * scale;
        particle->EndScale = 2.0f * static_cast<float>(i) * scale;
        particle->ScaleX = particle->ScaleY = particle->StartScale;
    }
    return nullptr;
}

std::shared_ptr<TParticleDecal> CreateHeatHazeParticle(float x, float y, int layer, float scale)
{
    static std::shared_ptr<TImage> shimmer;
    static bool loaded = false;
    CentredImage(HEAT_SHIMMER_PATH, shimmer, loaded);
    auto particle = NormalMapParticle(x, y, layer, shimmer, 1000);
    // Y grows downwards, so a smaller end value makes the shimmer rise.
    particle->EndY = y - static_cast<float>(Rand(16, 32));
    particle->StartRotation = static_cast<float>(Rand(0, 360));
    particle->EndRotation = static_cast<float>(Rand(0, 360));
    particle->Angle = particle->StartRotation;
    // With scale 1 the start lies between 1.2 and 1.6 and the end between 0.8 and 1.2, so a
    // shimmer does not grow as it fades.
    particle->StartScale = static_cast<float>(Rnd(0.2, 0.6)) + scale;
    particle->EndScale = scale + static_cast<float>(Rnd(-0.2, 0.2));
    particle->ScaleX = particle->ScaleY = particle->StartScale;
    return particle;
}
