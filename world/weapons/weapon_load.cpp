/*
 * Completes a weapon once its INI fields are read, deriving what the file does not hold directly:
 * image handles, the white outline of the HUD icon and the offset arrays indexed by direction.
 * Load runs the base loader first because all later steps depend on the loaded fields. Handles are
 * set on private copies of the images, so weapons that name the same file do not disturb each
 * other. Copying a weapon also calls FillDirectionArrays to rebuild the arrays.
 */
#include "world/weapons/weapon.h"

#include "engine/graphics/image.h"
#include "platform/graphics/pixmap.h"
#include "platform/graphics/platform_image.h"

namespace {

// Images are cached per path and shared by every definition naming that file, so a handle
// set here goes on the weapon's own copy of the image: the frames stay shared, the handle
// does not.
void SetOwnHandle(std::shared_ptr<TImage>& image, float x, float y)
{
    // Images are optional: a field without one stays as it is, so callers need no check of their
    // own.
    if (!image || !image->_image) return;
    // Both levels are copied because the handle lives in the inner platform image; a copy of the
    // outer object alone would still point at the shared one.
    auto own = std::make_shared<TImage>(*image);
    own->_image = std::make_shared<TPlatformImage>(*image->_image);
    own->_image->HandleX = x;
    own->_image->HandleY = y;
    image = std::move(own);
}

void CentreHandle(std::shared_ptr<TImage>& image)
{
    // The halves are whole numbers, so a width of 15 gives a handle of 7.
    if (image) SetOwnHandle(image, static_cast<float>(image->Width / 2), static_cast<float>(image->Height / 2));
}

void SetProjectileHandle(std::shared_ptr<TImage>& image, int32_t handleX, int32_t handleY)
{
    if (!image) return;
    // A handle of -1 stands for the centre of that axis. For a 32 by 32 image, handles -1 and 4
    // give the point (16, 4).
    const int x = handleX == -1 ? image->Width / 2 : handleX;
    const int y = handleY == -1 ? image->Height / 2 : handleY;
    SetOwnHandle(image, static_cast<float>(x), static_cast<float>(y));
}

// A white silhouette of the icon's first frame: opaque white wherever the icon has any alpha.
std::shared_ptr<TImage> Silhouette(const TImage& icon)
{
    auto pixmap = TPixmap::Create(icon.Width, icon.Height);
    // Pixels that are not written below stay fully transparent.
    pixmap->Clear(0);
    const auto source = icon._image ? icon._image->Frame(0) : nullptr;
    // Without a readable frame the outline is blank but still has the icon's size. The top byte of
    // a pixel is its alpha, so even an alpha of 1 turns the pixel opaque white.
    if (source)
        for (int y = 0; y < icon.Height; ++y)
            for (int x = 0; x < icon.Width; ++x)
                if ((source->ReadPixel(x, y) >> 24) > 0) pixmap->WritePixel(x, y, 0xFFFFFFFFu);

    auto outline = std::make_shared<TImage>();
    outline->_image = TPlatformImage::FromPixmap(pixmap, icon.Flags, 0);
    outline->Width = outline->FullWidth = icon.Width;
    outline->Height = outline->FullHeight = icon.Height;
    outline->FrameCount = 1;
    outline->Flags = icon.Flags;
    return outline;
}

}  // namespace

int TWeapon::Load(const std::string& url)
{
    // An exception from here skips the steps below and reaches LoadWeaponDefinition, which logs it
    // and returns null.
    TINIFile::Load(url);

    // The flash is anchored at the middle of its top edge instead of its centre.
    if (Muzzle_Flash_Image) SetOwnHandle(Muzzle_Flash_Image, static_cast<float>(Muzzle_Flash_Image->Width / 2), 0);
    SetProjectileHandle(Projectile_Image, Projectile_Handle_X, Projectile_Handle_Y);
    SetProjectileHandle(Projectile_NormalImage, Projectile_Handle_X, Projectile_Handle_Y);
    SetProjectileHandle(Projectile_Fire_Image, Projectile_Handle_X, Projectile_Handle_Y);
    CentreHandle(Bullet_Casing_Image);
    CentreHandle(Explosion_Image_Large);
    CentreHandle(Explosion_Image_Small);
    if (Settings_Hud_Icon) {
        CentreHandle(Settings_Hud_Icon);
        Settings_Hud_Icon_Outline = Silhouette(*Settings_Hud_Icon);
        // Silhouette takes over the icon's size and flags but not its handle, so the outline is
        // centred separately to line up with the icon.
        CentreHandle(Settings_Hud_Icon_Outline);
    }
    CentreHandle(Muzzle_Smoke_Image);
    CentreHandle(Smoke_Trail_Image);
    FillDirectionArrays();
    return 0;
}

void TWeapon::FillDirectionArrays()
{
    // Direction index order: n, ne, nw, s, se, sw, e, w.
    const float muzzleX[8] = {Settings_Muzzle_Offset_X_N, Settings_Muzzle_Offset_X_NE, Settings_Muzzle_Offset_X_NW,
                              Settings_Muzzle_Offset_X_S, Settings_Muzzle_Offset_X_SE, Settings_Muzzle_Offset_X_SW,
                              Settings_Muzzle_Offset_X_E, Settings_Muzzle_Offset_X_W};
    const float muzzleY[8] = {Settings_Muzzle_Offset_Y_N, Settings_Muzzle_Offset_Y_NE, Settings_Muzzle_Offset_Y_NW,
                              Settings_Muzzle_Offset_Y_S, Settings_Muzzle_Offset_Y_SE, Settings_Muzzle_Offset_Y_SW,
                              Settings_Muzzle_Offset_Y_E, Settings_Muzzle_Offset_Y_W};
    const float placeX[8] = {Placeable_Place_Offset_X_N, Placeable_Place_Offset_X_NE, Placeable_Place_Offset_X_NW,
                             Placeable_Place_Offset_X_S, Placeable_Place_Offset_X_SE, Placeable_Place_Offset_X_SW,
                             Placeable_Place_Offset_X_E, Placeable_Place_Offset_X_W};
    const float placeY[8] = {Placeable_Place_Offset_Y_N, Placeable_Place_Offset_Y_NE, Placeable_Place_Offset_Y_NW,
                             Placeable_Place_Offset_Y_S, Placeable_Place_Offset_Y_SE, Placeable_Place_Offset_Y_SW,
                             Placeable_Place_Offset_Y_E, Placeable_Place_Offset_Y_W};
    // The arrays are copies of the named fields, so a change to those shows here only after
    // another call. assign replaces the old contents, which makes repeated calls harmless. Readers
    // index with 0 to 7; index 4, for example, is se.
    Settings_Muzzle_Offset_X.assign(muzzleX, muzzleX + 8);
    Settings_Muzzle_Offset_Y.assign(muzzleY, muzzleY + 8);
    Placeable_Place_Offset_X.assign(placeX, placeX + 8);
    Placeable_Place_Offset_Y.assign(placeY, placeY + 8);
}
