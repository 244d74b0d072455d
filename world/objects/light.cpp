/*
 * Draws a light as two concentric grey discs and switches it on and off by a timer. Update flips
 * _flickerOn when the timer has run out, and RenderLighting reads that flag to decide whether to
 * draw. The ordinary Render only passes the icon on to the base class in the map editor. Save and
 * Load share one field order, with the base record last.
 */
#include "world/objects/light.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "world/objects/class_image.h"
#include "world/world_services.h"

TLight::TLight() : _flickerTimer(MilliSecs())
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Light\\Default.ini");
    if (Image) {
        CollisionBoxWidth = Image->Width;
        CollisionBoxHeight = Image->Height;
    }
    ZoneSeperator = 0;
}

void TLight::Save(TStream& stream) const
{
    stream.WriteFloat(_outerRadius);
    stream.WriteFloat(_innerRadius);
    stream.WriteFloat(_falloff);
    // The float is cut to a whole number before it is stored, so a fraction is lost: 0.5 comes
    // back as 0. Flickering needs a value of exactly 1.
    stream.WriteByte(static_cast<uint8_t>(static_cast<int32_t>(_flickering)));
    stream.WriteInt(_flickerInterval);
    TEntity::Save(stream);
}

void TLight::Load(TStream& stream)
{
    _outerRadius = stream.ReadFloat();
    _innerRadius = stream.ReadFloat();
    _falloff = stream.ReadFloat();
    _flickering = static_cast<float>(stream.ReadByte());
    _flickerInterval = stream.ReadInt();
    TEntity::Load(stream);
}

void TLight::Update()
{
    const int64_t now = MilliSecs();
    if (_flickering == 1 && now > _flickerTimer) {
        _flickerOn = _flickerOn == 1 ? 0 : 1;
        const int32_t r = Rand(0, _flickerInterval);
        // The new state decides the wait. With a draw of 800 the light stays lit for 800 ms, or
        // dark for 100 ms. A draw below 8 divides to 0, so a dark light comes back on at the first
        // update after the clock has moved on.
        _flickerTimer = now + (_flickerOn == 1 ? r : r / 8);
    }
    TEntity::Update();
}

void TLight::RenderLighting()
{
    if (_flickering == 1 && _flickerOn == 0) return;
    const float cx = X + CollisionBoxX + CollisionBoxWidth / 2, cy = Y + CollisionBoxY + CollisionBoxHeight / 2;
    TGraphicsDevice& device = CurrentGraphics();
    SetBlend(LIGHTBLEND);
    device.SetAlpha(1);
    // The random amounts change the radii, not the centre. One pair serves both discs, so they
    // grow and shrink together: a jx of 3 makes the half widths 87 and 67.
    const float jx = static_cast<float>(Rand(-JITTER, JITTER)), jy = static_cast<float>(Rand(-JITTER, JITTER));
    const struct {
        float radius;
        int grey;
    } discs[] = {{DRAWN_OUTER_RADIUS, 70}, {DRAWN_INNER_RADIUS, 255}};
    for (const auto& disc : discs) {
        const float rx = disc.radius + jx, ry = disc.radius + jy;
        device.SetColor(disc.grey, disc.grey, disc.grey);
        device.DrawOval(cx - rx, cy - ry, 2 * rx, 2 * ry);
    }
    device.SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
}

void TLight::Render()
{
    if (WorldServices().MapEditorRunning == 1) TEntity::Render();
}
