/*
 * Tests whether an entity or a rectangle falls within the camera's view or within the area around
 * a player. Each test builds two whole-number rectangles in world coordinates and hands them to
 * RectsOverlap. Without a given player the test is passed to the AnyPlayer callback of the world
 * services, which decides the result.
 */
#include "engine/geometry.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/world_services.h"

#include <functional>

namespace {
struct TScreenRect {
    int X, Y, Width, Height;
};

// A player's screen area: the configured game screen centred on the player's image centre.
TScreenRect PlayerScreen(const TEntity& player, int margin)
{
    const TWorldServices& services = WorldServices();
    int imageWidth = player.Image ? player.Image->Width : 0;
    int imageHeight = player.Image ? player.Image->Height : 0;
    int centreX = static_cast<int>(player.X) + imageWidth / 2;
    int centreY = static_cast<int>(player.Y) + imageHeight / 2;
    // The margin widens the area on both sides, hence twice in the size. With a centre of 1000, a
    // game width of 800 and a margin of 50, the area starts at 550 and is 900 wide, ending at
    // 1450.
    return {centreX - services.GameWidth / 2 - margin, centreY - services.GameHeight / 2 - margin,
            services.GameWidth + 2 * margin, services.GameHeight + 2 * margin};
}

bool AnyPlayer(const std::function<bool(const TEntity& avatar)>& test)
{
    auto& anyPlayer = WorldServices().AnyPlayer;
    // A callback that is not set counts as no player, so the answer is false.
    return anyPlayer && anyPlayer(test);
}

bool Overlaps(const TScreenRect& a, const TScreenRect& b)
{
    return RectsOverlap(a.X, a.Y, a.Width, a.Height, b.X, b.Y, b.Width, b.Height) == 1;
}
}  // namespace

int TEntity::OnScreen(int margin) const
{
    if (!Image) return 0;
    TScreenRect own{static_cast<int>(X), static_cast<int>(Y), Image->Width, Image->Height};
    TScreenRect view{static_cast<int>(CameraX) - margin, static_cast<int>(CameraY) - margin,
                     GraphicsWidth() + 2 * margin, GraphicsHeight() + 2 * margin};
    return Overlaps(own, view) ? 1 : 0;
}

int TEntity::RectOnPlayerScreen(int x, int y, int width, int height)
{
    return AnyPlayer([&](const TEntity& player) { return Overlaps({x, y, width, height}, PlayerScreen(player, 0)); })
               ? 1
               : 0;
}

int TEntity::OnPlayerScreen(const TEntity* player, int margin) const
{
    // Unlike OnScreen, which gives 0 without an image, this falls back to the collision box, so
    // entities without an image can still be found.
    TScreenRect own = Image ? TScreenRect{static_cast<int>(X), static_cast<int>(Y), Image->Width, Image->Height}
                            : TScreenRect{static_cast<int>(X) + CollisionBoxX, static_cast<int>(Y) + CollisionBoxY,
                                          CollisionBoxWidth, CollisionBoxHeight};
    if (player) return Overlaps(own, PlayerScreen(*player, margin)) ? 1 : 0;
    return AnyPlayer([&](const TEntity& each) { return Overlaps(own, PlayerScreen(each, margin)); }) ? 1 : 0;
}
