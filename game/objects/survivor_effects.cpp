// What clients show of a survivor: blood and score notices when hit, gore and the death cry
// when killed, the puff of a rescue, the follow circle, the shadow and the name tag.
#include "engine/core/game_engine.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/objects/survivor.h"
#include "game/player_media.h"
#include "game/speech_bubble.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"
#include "world/effects/effect_spawners.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/objects/score_notice.h"
#include "world/world_services.h"

namespace {

const std::string SURVIVOR_FOLDER = "pak::Bin\\Graphics\\Objects\\NPC\\Survivor\\";

struct TSurvivorMedia {
    std::shared_ptr<TImage> Gibs, Blood, Splat, Puff;
    std::shared_ptr<TSound> Die;
};

// Moves the image's handle to its middle, so that an effect drawn at a point spreads around that
// point. The handle is set on the image object itself, not on a copy, and a null from ClassImage
// is passed on as null.
std::shared_ptr<TImage> CentredImage(const std::string& name)
{
    auto image = ClassImage(SURVIVOR_FOLDER + name);
    if (image) MidHandleImage(*image);
    return image;
}

// Loads the set on the first call and returns that same set afterwards. A picture or sound that
// came back null stays null, because nothing here tries again, so code that dereferences one has
// to test it.
const TSurvivorMedia& SurvivorMedia()
{
    static const TSurvivorMedia media = [] {
        TSurvivorMedia loaded;
        loaded.Gibs = CentredImage("gibs.ini");
        loaded.Blood = CentredImage("blood.ini");
        loaded.Splat = CentredImage("splat.ini");
        loaded.Puff = CentredImage("Puff.ini");
        loaded.Die = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\NPC\\Survivor\\die.wav", 0);
        return loaded;
    }();
    return media;
}

std::shared_ptr<TAnimation> GibAnimation(const TImage* gibs, const char* name)
{
    return gibs ? gibs->FindAnimation(name) : nullptr;
}

}  // namespace

std::shared_ptr<TImage> SurvivorImage() { return ClassImage(SURVIVOR_FOLDER + "Survivor.ini"); }

std::shared_ptr<TImage> SurvivorZoneImage() { return ClassImage(SURVIVOR_FOLDER + "survivor_zone.ini"); }

void TSurvivor::ShowScore(int32_t score)
{
    // The notice starts at the middle of the bounding box's top edge, one layer above the
    // survivor. X loses its fraction first and the half width is a whole number: X 100.7,
    // BoundingBoxX 4 and width 23 give 100 + 4 + 11 = 115.
    CreateScoreNotice(0, score, static_cast<int>(X) + BoundingBoxX + BoundingBoxWidth / 2,
                      static_cast<int>(Y) + BoundingBoxY, LayerIndex + 1, nullptr, "", 0, 0);
}

void TSurvivor::ShowDamage()
{
    CreateBloodSplash(X + static_cast<float>(BoundingBoxX), Y + static_cast<float>(BoundingBoxY),
                      static_cast<float>(BoundingBoxWidth), static_cast<float>(BoundingBoxHeight), LayerIndex, 1,
                      SurvivorMedia().Blood, 1.0f, 1, -1.0f);
    ShowScore(_hitScore);
    // Facing() picks the slot with no range check, so it has to stay within _hurtAnimations.
    PlayAnimation(_hurtAnimations[static_cast<std::size_t>(Facing())], 1);
}

void TSurvivor::ShowDeath()
{
    const TSurvivorMedia& media = SurvivorMedia();
    const float x = X + static_cast<float>(BoundingBoxX), y = Y + static_cast<float>(BoundingBoxY);
    const float w = static_cast<float>(BoundingBoxWidth), h = static_cast<float>(BoundingBoxHeight);
    // One gib picture serves three splashes, each with its own animation and count: 3 + 4 + 4 =
    // 11.
    for (const auto& [name, count] : {std::pair{"head", 3}, std::pair{"meat", 4}, std::pair{"limbs", 4}})
        CreateGibSplash(x, y, w, h, LayerIndex, count, 0, media.Gibs, GibAnimation(media.Gibs.get(), name), media.Blood,
                        -1.0f);
    CreateBloodSplash(x, y, w, h, LayerIndex, 3, media.Blood, 1.0f, 0, -1.0f);
    ShowScore(_killScore);
    CreateSplatterCloud(x, y, w, h, LayerIndex, 8, media.Splat);
    if (media.Die) PlaySound(media.Die, 128, 400);
}

void TSurvivor::ShowRescue()
{
    // The score comes before the early return, so a missing puff picture costs only the puff.
    ShowScore(_safeScore);
    const auto& puffImage = SurvivorMedia().Puff;
    if (!puffImage) return;
    auto puff = NewEntity<TDecal>();
    Centre(puff->X, puff->Y);
    // CentredImage has already put the handle in the middle and X, Y hold the survivor's centre,
    // so no further centring is asked for.
    puff->CenterImage = 0;
    puff->LayerIndex = LayerIndex + 1;
    puff->Image = puffImage;
    puff->_destroyOnAnimationEnd = 1;
    puff->PlayAnimation(puffImage->FindAnimation("begin"), 1);
}

// Relies on being called for two layers: the circle belongs to the pass one above the survivor's,
// the shadow and the body to its own.
void TSurvivor::Render()
{
    TGraphicsDevice& device = CurrentGraphics();
    float cx, cy;
    Centre(cx, cy);
    // The alpha test keeps the circle on screen after the following has ended, until _radiusAlpha
    // is back at zero.
    if (RenderingLayerIndex == LayerIndex + 1 && (_followingPlayer == 1 || _radiusAlpha > 0)) {
        // FOLLOW_RADIUS serves as the circle's full width here, so a size of 200 puts the rings
        // below at radii 96 to 103. The fill gets a tenth of the outline's alpha, 0.05 against
        // 0.5.
        const float size = FOLLOW_RADIUS;
        device.SetColor(64, 64, 255);
        device.SetAlpha(_radiusAlpha * 0.1f);
        device.DrawOval(cx - size / 2, cy - size / 2, size, size);
        device.SetColor(255, 255, 255);
        device.SetAlpha(_radiusAlpha);
        // An outline 8 pixels wide, as rings a pixel apart around the circle's edge.
        for (int ring = -4; ring < 4; ++ring) {
            const float r = size / 2 + static_cast<float>(ring);
            DrawHollowOval(cx - r, cy - r, 2 * r, 2 * r);
        }
        ResetDrawState();
    }
    if (RenderingLayerIndex != LayerIndex) return;
    // The shadow goes first so that the body drawn by the base Render covers it.
    device.SetColor(0, 0, 0);
    device.SetAlpha(0.2f);
    device.DrawOval(X + 7, Y + 23, 16, 11);
    ResetDrawState();
    TInteractiveEntity::Render();
}

void TSurvivor::RenderHUD()
{
    const TPlayerMedia& media = LoadPlayerMedia();
    const auto font = GameEngine ? GameEngine->_hudFont : nullptr;
    if (!font || !media.BubbleBorders || Visible == 0) return;
    float cx, cy;
    // Only cx is used; the height comes from Y. For text 12 pixels high the function below returns
    // -16 - 20 = -36.
    Centre(cx, cy);
    // The tag's frame ends 16 pixels above the survivor's top, its pointer below it.
    DrawSpeechBubble("[o][c=255,255,255]" + _name + "[/c][/o]", cx - CameraRenderX, Y - CameraRenderY, *font,
                     [](float textHeight) { return -16 - (textHeight + 8); });
}

void TSurvivorSafeZone::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}
