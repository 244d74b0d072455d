// The title screen's drawing: the logo pulsing in the middle of a cloud of fading ghosts.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/start_menu_screen.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"

namespace {

constexpr float GHOST_DRIFT = 20;

// Draws the logo centred on the point, whatever handle the picture has elsewhere.
void DrawLogo(TImage& logo, float x, float y)
{
    if (!logo._image) return;
    TPlatformImage& picture = *logo._image;
    const float handleX = picture.HandleX, handleY = picture.HandleY;
    picture.HandleX = static_cast<float>(logo.Width / 2);
    picture.HandleY = static_cast<float>(logo.Height / 2);
    DrawImage(logo, x, y, 0);
    picture.HandleX = handleX, picture.HandleY = handleY;
}

}  // namespace

void TStartMenuScreen::Render(float amount)
{
    auto& device = CurrentGraphics();
    device.SetAlpha(amount);
    device.SetColor(255, 255, 255);
    device.SetScale(0.5f, 0.5f);
    RenderGhosts(amount);
    RenderLogo(amount);
    ResetDrawState();
    TMenuScreen::Render(amount);
}

void TStartMenuScreen::RenderGhosts(float amount)
{
    const auto& logo = TMainMenuState::MainMenuTitleImage;
    const int64_t now = MilliSecs();
    const float centreX = static_cast<float>(GraphicsWidth() / 2);
    for (const auto& ghost : std::list<Ref<TStartMenuScreenTitle>>(_menuScreenTitleList)) {
        const float age = static_cast<float>(now - ghost->Timer);
        const float a = (1 - age / ghost->Interval) * amount;
        // A ghost is drawn once more in the frame it dies.
        if (age >= ghost->Interval) _menuScreenTitleList.remove(ghost);
        if (!logo) continue;
        CurrentGraphics().SetAlpha(a);
        SetBlend(LIGHTBLEND);
        DrawLogo(*logo, centreX + ghost->X * (1 - a), LOGO_Y + ghost->Y * (1 - a));
        SetBlend(ALPHABLEND);
    }
    if (now - _menuTimer < GHOST_INTERVAL) return;
    _menuTimer = now;
    auto ghost = std::make_shared<TStartMenuScreenTitle>();
    ghost->Interval = GHOST_LIFETIME;
    ghost->X = static_cast<float>(Rnd(-GHOST_DRIFT, GHOST_DRIFT));
    ghost->Y = static_cast<float>(Rnd(-GHOST_DRIFT, GHOST_DRIFT));
    // One coordinate is pinned to the edge, so every ghost drifts out by the full distance.
    switch (Rand(0, 3)) {
    case 0: ghost->X = -GHOST_DRIFT; break;
    case 1: ghost->X = GHOST_DRIFT; break;
    case 2: ghost->Y = -GHOST_DRIFT; break;
    default: ghost->Y = GHOST_DRIFT; break;
    }
    _menuScreenTitleList.push_back(ghost);
}

void TStartMenuScreen::RenderLogo(float amount)
{
    const auto& logo = TMainMenuState::MainMenuTitleImage;
    if (!logo) return;
    auto& device = CurrentGraphics();
    const int64_t now = MilliSecs();
    // A triangle wave with a period of two halves.
    float phase = static_cast<float>(now % LOGO_PULSE_HALF) / LOGO_PULSE_HALF;
    if ((now / LOGO_PULSE_HALF) % 2 == 0) phase = 1 - phase;
    device.SetAlpha(amount);
    const float scale = 0.5f + 0.055f * phase;
    device.SetScale(scale, scale);
    DrawLogo(*logo, static_cast<float>(GraphicsWidth() / 2), LOGO_Y);
}
