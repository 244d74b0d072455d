/*
 * Keeps the state of two kinds of barricade in step across machines. A zombie barricade loses
 * health through a damage event and gains it when a player interacts; each update turns that
 * health into a frame and decides whether it can be used. A human barricade has no health: one
 * interaction hides, disables and opens it. Both records hold their own fields first, then the
 * image path, then the base record, so Save and Load must change together. Loading makes a
 * barricade solid last, because its collision box depends on the image.
 */
#include "game/objects/zombie_barricade.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/sound/sound.h"
#include "game/host_role.h"
#include "game/one_shot_decal.h"
#include "game/player.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/map_format.h"
#include "world/objects/class_image.h"
#include "world/objects/decal.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const std::string ZOMBIE_BARRICADE_IMAGE = "pak::Bin\\Graphics\\Objects\\Barricades\\Zombie\\Barricade_1.ini";
const std::string ZOMBIE_BARRICADE_SOUND = "pak::Bin\\Audio\\SFX\\Objects\\Barricades\\Zombie\\build.wav";
const std::string HUMAN_BARRICADE_IMAGE = "pak::Bin\\Graphics\\Objects\\Barricades\\Human\\Barricade_1.ini";
const std::string HUMAN_BARRICADE_PUFF = "pak::Bin\\Graphics\\Objects\\Barricades\\Human\\Puff.ini";
const std::string HUMAN_BARRICADE_SOUND = "pak::Bin\\Audio\\SFX\\Objects\\Barricades\\Human\\buy.wav";

// try_emplace adds a null entry for a new path, and the load happens just that once. A load that
// returns null therefore stays null for later callers. A server gets null before the cache is
// touched.
std::shared_ptr<TSound> SharedSound(const std::string& path)
{
    if (OnServer()) return nullptr;
    static std::map<std::string, std::shared_ptr<TSound>> sounds;
    auto [found, added] = sounds.try_emplace(path);
    if (added) found->second = LoadSound(path, 0);
    return found->second;
}

// The image and its size as the collision box.
void TakeImage(TEntity& entity, const std::shared_ptr<TImage>& image)
{
    entity.Image = image;
    // A null image still replaces the old one, but the collision box keeps its former size.
    if (!image) return;
    entity.CollisionBoxX = entity.CollisionBoxY = 0;
    entity.CollisionBoxWidth = image->Width;
    entity.CollisionBoxHeight = image->Height;
}

// Without an image an empty string is written, so the field is still there for ReadImagePath to
// consume.
void WriteImagePath(TStream& stream, const TEntity& entity)
{
    WriteMapString(stream, entity.Image ? entity.Image->URL : std::string());
}

// The record's image path, read as a map path: one that leaves the game's folders loads nothing.
void ReadImagePath(TStream& stream, TEntity& entity)
{
    // The string is consumed before either early exit, so the fields after it stay aligned. An
    // empty path or a failed load leaves the constructor's image and box in place.
    const std::string path = ReadMapPath(stream);
    if (path.empty()) return;
    if (auto image = ClassImage(path)) TakeImage(entity, image);
}

}  // namespace

void MakeBarricadeSolid(TEntity& barricade, int32_t collision)
{
    if (WorldServices().MapEditorRunning == 1) return;
    barricade.IsSolid = 1;
    barricade.Collision = collision;
    // A 64 by 64 image gets a box from y 48 to 64 at its full width. Other shapes keep the whole
    // image as their box.
    if (barricade.Image && barricade.Image->Width == barricade.Image->Height) {
        barricade.CollisionBoxY = barricade.Image->Height - 16;
        barricade.CollisionBoxHeight = 16;
    }
}

// MAX_HEALTH is declared before _health, so it already holds its default of 100 when it is copied
// here.
TZombieBarricade::TZombieBarricade() : _health(MAX_HEALTH)
{
    SetSnapshotStateType(TypeIdOf<TZombieBarricadeSnapshot>());
    TakeImage(*this, ClassImage(ZOMBIE_BARRICADE_IMAGE));
    InteractDescription = "Hold To Rebuild";
    InteractPrice = 10;
    InteractDelay = 750;
    InteractRadius = 32;
    InteractSound = SharedSound(ZOMBIE_BARRICADE_SOUND);
    ZoneSeperator = 0;
}

// Health is not changed here. RecieveWorldEvent reads this one float back and calls Damage, so the
// writer and the reader must agree on the payload.
void TZombieBarricade::InvokeDamage(float amount)
{
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_DAMAGE, std::static_pointer_cast<TEntity>(shared_from_this()));
    event->Stream->WriteFloat(amount);
    event->ProcessAndSend();
}

void TZombieBarricade::Damage(float amount)
{
    _health = std::max(0.0f, _health - amount);
    Log("Zombie damaged barricade(id:" + std::to_string(UniqueID) + ") by " + FloatToText(amount) +
        " taking health To " + FloatToText(_health));
}

void TZombieBarricade::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (IsHost()) {
        // Health 95 plus the default 10 stops at 100 rather than 105. Clients skip this step and
        // run just the base handling below.
        _health = std::min(MAX_HEALTH, _health + REBUILD_HEALTH);
        Log("Player " + std::to_string(player ? player->_clientID : -1) + " rebuilt barrier " +
            std::to_string(UniqueID) + " to health " + FloatToText(_health));
    }
    TInteractiveEntity::Interact(player);
}

void TZombieBarricade::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_DAMAGE) {
        const float amount = event->Stream->ReadFloat();
        // A NaN or infinite amount is dropped. In Damage, std::max would turn a NaN into zero
        // health, and minus infinity would leave the health infinite.
        if (std::isfinite(amount)) Damage(amount);
    }
    TInteractiveEntity::RecieveWorldEvent(event);
}

int32_t TZombieBarricade::DamageFrame() const
{
    const int32_t last = Image ? std::max(Image->FrameCount - 1, 0) : 0;
    // Guards the division below: a maximum of 0 comes straight from a record that holds 0.
    if (!(MAX_HEALTH > 0)) return last;
    // The cast drops the fraction, so a result of 3.9 still shows frame 3. With five frames the
    // result runs from 4 at no health to 0 at full health.
    return static_cast<int32_t>(Interpolate(static_cast<float>(last), 0.0f, _health / MAX_HEALTH));
}

void TZombieBarricade::Update()
{
    Frame = DamageFrame();
    // Worked out again from the health on each update, so a value set elsewhere does not last. At
    // full health there is nothing to rebuild.
    Interactable = _health < MAX_HEALTH ? 1 : 0;
    TInteractiveEntity::Update();
}

void TZombieBarricade::Save(TStream& stream) const
{
    // Both limits lose their fraction here: 99.5 is stored as 99. The current health is not
    // written.
    stream.WriteInt(static_cast<int32_t>(MAX_HEALTH));
    stream.WriteInt(static_cast<int32_t>(REBUILD_HEALTH));
    WriteImagePath(stream, *this);
    TInteractiveEntity::Save(stream);
}

void TZombieBarricade::Load(TStream& stream)
{
    MAX_HEALTH = static_cast<float>(stream.ReadInt());
    REBUILD_HEALTH = static_cast<float>(stream.ReadInt());
    // Has to follow the read of MAX_HEALTH, or a barricade with a maximum of 250 would start at
    // the constructor's 100. A loaded barricade thus starts intact.
    _health = MAX_HEALTH;
    ReadImagePath(stream, *this);
    TInteractiveEntity::Load(stream);
    // Needs the image read above, since a square one changes the box.
    MakeBarricadeSolid(*this, 1);
    // Set after the base record is read, so that nothing in it can replace these two values.
    InteractRadius = LOADED_INTERACT_RADIUS;
    InteractPrice = LOADED_INTERACT_PRICE;
}

THumanBarricade::THumanBarricade()
{
    SetSnapshotStateType(TypeIdOf<THumanBarricadeSnapshot>());
    TakeImage(*this, ClassImage(HUMAN_BARRICADE_IMAGE));
    InteractDescription = "Hold To Remove";
    InteractPrice = 1000;
    InteractDelay = 750;
    InteractRadius = 32;
    InteractSound = SharedSound(HUMAN_BARRICADE_SOUND);
}

void THumanBarricade::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (IsHost()) {
        Log("Player " + std::to_string(player ? player->_clientID : -1) + " purchased barricade " +
            std::to_string(UniqueID));
    } else {
        // The puff is centred on the collision box, not on the image: with X 100, offset 0 and
        // width 64 it appears at 132. It is drawn one layer above the barricade.
        const float x = X + static_cast<float>(CollisionBoxX + CollisionBoxWidth / 2);
        const float y = Y + static_cast<float>(CollisionBoxY + CollisionBoxHeight / 2);
        OneShotDecal(ClassImage(HUMAN_BARRICADE_PUFF), "begin", x, y, LayerIndex + 1);
    }
    // These lines stand outside the host check, so each machine that runs Interact opens the gap.
    // Save writes Enabled and Visible, which is how the removal outlasts the session.
    Visible = 0;
    Enabled = 0;
    IsSolid = 0;
    TInteractiveEntity::Interact(player);
}

void THumanBarricade::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(Enabled));
    stream.WriteByte(static_cast<uint8_t>(Visible));
    WriteImagePath(stream, *this);
    TInteractiveEntity::Save(stream);
}

void THumanBarricade::Load(TStream& stream)
{
    // Enabled is read first and decides at the end of the load whether the barricade becomes
    // solid. The collision type passed there is 0, where the zombie barricade passes 1.
    Enabled = stream.ReadByte();
    Visible = stream.ReadByte();
    ReadImagePath(stream, *this);
    TInteractiveEntity::Load(stream);
    // A barricade already bought stays gone for a joiner and in a saved map.
    if (Enabled == 1) MakeBarricadeSolid(*this, 0);
}
