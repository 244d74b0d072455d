// What a turret looks and sounds like: clients only, from the state the host replicates.
#include "game/objects/turret.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"
#include "world/directions.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const TURRET_FOLDER = "pak::Bin\\Graphics\\Objects\\Turrets\\";

struct TTurretMedia {
    bool Loaded = false;
    std::shared_ptr<TImage> AmmoBubble, Puff;
    std::shared_ptr<TSound> DisposeSound;
};

TTurretMedia& TurretMedia()
{
    static TTurretMedia media;
    return media;
}

}  // namespace

// Loaded is set before the files are read, so a picture or sound that fails to load is not tried
// again. Users of the media therefore test each pointer for null.
void TTurret::LoadResources()
{
    TTurretMedia& media = TurretMedia();
    if (media.Loaded) return;
    media.Loaded = true;
    const std::string folder = TURRET_FOLDER;
    media.AmmoBubble = LoadINIImage(folder + "ammo_bubble.ini");
    media.Puff = LoadINIImage(folder + "Puff.ini");
    if (media.Puff) MidHandleImage(*media.Puff);
    media.DisposeSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Turrets\\dispose.wav", 0);
}

std::shared_ptr<TImage> TTurret::TurretImage() { return ClassImage(std::string(TURRET_FOLDER) + "turrets.ini"); }

void TTurret::StartFiring() { _firingLoop.Start(*this, _activeWeapon.get()); }

void TTurret::StopFiring() { _firingLoop.Stop(); }

// Needs _activeWeapon to be set; Fire has checked it before calling.
void TTurret::PlayShotEffects(float muzzleX, float muzzleY)
{
    const TWeapon& weapon = *_activeWeapon;
    if (weapon.Sounds_Fire) PlaySound(weapon.Sounds_Fire, 128, 400);
    const auto facing = static_cast<std::size_t>(Facing());
    const float degrees = static_cast<float>(DirectionAngles[facing]);
    const float radians = degrees * 3.14159265f / 180.0f;
    // The casing leaves from a point 15 along and 5 across the facing, turned with it, less the
    // weapon's own muzzle offset. Before that offset, 0 degrees gives (+5, +15) from the muzzle
    // and 90 degrees gives (-15, -5).
    const float x = muzzleX - 15 * std::sin(radians) + 5 * std::cos(radians) - weapon.Settings_Muzzle_Offset_X[facing];
    const float y = muzzleY + 15 * std::cos(radians) - 5 * std::sin(radians) - weapon.Settings_Muzzle_Offset_Y[facing];
    _activeWeapon->SpawnCasing(x, y, LayerIndex, degrees, Facing(), Image ? static_cast<float>(Image->Height) : 0.0f);
}

void TTurret::LeaveDisposalPuff()
{
    const TGameState* state = CurrentGameState();
    // Turrets removed in the map editor or while a map loads go without puff or sound. With no
    // game state, no map counts as loading.
    if (WorldServices().MapEditorRunning == 1 || (state && state->_loadingMap != 0)) return;
    LoadResources();
    const TTurretMedia& media = TurretMedia();
    if (media.DisposeSound) PlaySound(media.DisposeSound, 128, 400);
    if (!media.Puff) return;
    auto puff = NewEntity<TDecal>();
    // The half size matches the middle handle set in LoadResources: for a turret at X 100, a puff
    // 40 wide is placed at 120.
    puff->X = X + static_cast<float>(media.Puff->Width) / 2;
    puff->Y = Y + static_cast<float>(media.Puff->Height) / 2;
    puff->CenterImage = 0;
    puff->LayerIndex = LayerIndex + 1;
    puff->Image = media.Puff;
    puff->_destroyOnAnimationEnd = 1;
    puff->PlayAnimation(media.Puff->FindAnimation("begin"), 1);
}

void TTurret::Render()
{
    // The directions are separate frames chosen in Update, so the picture itself must not be
    // rotated as well.
    Angle = 0;
    TEntity::Render();
    const int64_t now = MilliSecs();
    // Ruling out a duration of zero or less also protects the division below.
    if (!_activeWeapon || !_activeWeapon->Muzzle_Flash_Image || now >= _muzzleFlashTimer || _muzzleFlashDuration <= 0)
        return;
    TGraphicsDevice& device = CurrentGraphics();
    // The flash grows from nothing to _muzzleFlashScale: with a duration of 50 and 20 ms left, k
    // is 1 - 20/50 = 0.6.
    const float k = 1 - static_cast<float>(_muzzleFlashTimer - now) / static_cast<float>(_muzzleFlashDuration);
    float muzzleX, muzzleY;
    MuzzlePoint(muzzleX, muzzleY);
    device.SetScale(k * _muzzleFlashScale, k * _muzzleFlashScale);
    device.SetRotation(static_cast<float>(DirectionAngles[static_cast<std::size_t>(Facing())]) - 180);
    _activeWeapon->Muzzle_Flash_Image->Draw(muzzleX, muzzleY, 0);
    // Rotation and scale belong to the device, so they are put back or later drawing would inherit
    // them.
    device.SetRotation(0);
    device.SetScale(1, 1);
}

void TTurret::RenderHUD()
{
    // Turrets of the server controller use up no ammunition, so there is nothing to show.
    if (_controller == SERVER_CONTROLLER) return;
    LoadResources();
    const auto& bubble = TurretMedia().AmmoBubble;
    if (!bubble) return;
    const float width = Image ? static_cast<float>(Image->Width) : 0.0f;
    // Centres the bubble over the turret and converts to screen position: a turret 50 wide and a
    // bubble 40 wide give X + 5 before the camera is subtracted. The 6 below lets the bubble
    // overlap the turret's top edge.
    const float x = X + width / 2 - static_cast<float>(bubble->Width) / 2 - CameraRenderX;
    const float y = Y - static_cast<float>(bubble->Height - 6) - CameraRenderY;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    bubble->Draw(x, y, 0);
    // A turret that started with nothing shows an empty bar.
    const float share = _startAmmo > 0 ? static_cast<float>(std::clamp(_ammo, 0, _startAmmo)) / static_cast<float>(_startAmmo) : 0.0f;
    device.SetColor(255, 194, 14);
    // The full bar is 15 wide, so 30 rounds left of 120 draw 3.75.
    device.DrawRect(x + 12, y + 3, 15 * share, 2);
    device.SetColor(255, 255, 255);
}
