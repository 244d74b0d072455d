/*
 * Describes the map tile, map layer, map and entity classes to the reflection system, tying text
 * names to C++ members. RegisterWorldClasses is the one entry point and runs a helper for each
 * class. Each helper opens a type by name and chains its fields onto it, some with metadata that
 * tells the editor how to label and edit them. Tile collision values need a builder of their own,
 * because they are reached through an accessor and not as plain members.
 */
#include "world/world_classes.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/reflection.h"
#include "world/entity.h"
#include "world/map.h"

namespace {
// A filter is a list of label and extension pairs split by semicolons, with commas between several
// extensions. These strings are built during static initialisation, so RegisterWorldClasses must
// not be called from the constructor of a global in another source file, which might run first.
const std::string IMAGE_FILTER = "Image+Files:ini;All Files:*";
const std::string SCRIPT_FILTER = "Script+Files:mc;All+Files:*";
// The choices of the combo fields, split by a comma. Keep False first: it stands at position 0,
// the number that the weapon code compares Enabled and Visible with.
const std::string FALSE_TRUE = "False,True";

// Reflected access hands out the stored number, so every use of it counts as a change.
class TMapTileBuilder : public TTypeBuilder<TMapTile> {
public:
    using TTypeBuilder::TTypeBuilder;
    // Registers a TTileCollisionValue member under the given name as an Int field without
    // metadata, then sets an accessor that finds its storage in a given tile.
    TMapTileBuilder& CollisionField(const std::string& name, TTileCollisionValue TMapTile::*member)
    {
        // The member pointer is captured by value because the accessor is kept for later and
        // outlives this call; a reference to the parameter would dangle.
        SetAccess(AddField(name, TFieldKind::Int, {}), [member](TObject& obj) -> void* {
            // The cast is not checked at run time, so obj must be a TMapTile. The address handed
            // back has to lead to a number of the kind declared above, since void pointers carry
            // no type.
            return (static_cast<TMapTile&>(obj).*member).StorageForReflection();
        });
        // Returning the derived builder lets one CollisionField call follow another.
        return *this;
    }
};

// No tile field gets metadata, so tiles are known by name and type but carry no editor labels.
// Plain members and collision values are added in turns to the same type.
void RegisterMapTile()
{
    // RegisterType hands back a general builder; its type is passed on to the tile builder, so
    // that CollisionField and Field extend the same entry.
    TMapTileBuilder tile(RegisterType<TMapTile>("TMapTile").Type());
    tile.Field("Frame", &TMapTile::Frame)
        .Field("Alpha", &TMapTile::Alpha)
        .Field("Red", &TMapTile::Red)
        .Field("Green", &TMapTile::Green)
        .Field("Blue", &TMapTile::Blue)
        .Field("FlipHorizontal", &TMapTile::FlipHorizontal)
        .Field("FlipVertical", &TMapTile::FlipVertical);
    // These two are TTileCollisionValue members, so they take the accessor route. As a separate
    // statement between the two Field chains, they are added after FlipVertical and before X.
    tile.CollisionField("CollisionFrame", &TMapTile::CollisionFrame).CollisionField("CollisionMode", &TMapTile::CollisionMode);
    tile.Field("X", &TMapTile::X)
        .Field("Y", &TMapTile::Y)
        .Field("Layer", &TMapTile::Layer)
        .Field("FScore", &TMapTile::FScore)
        .Field("GScore", &TMapTile::GScore)
        .Field("HScore", &TMapTile::HScore)
        .Field("InOpenList", &TMapTile::InOpenList)
        .Field("InClosedList", &TMapTile::InClosedList)
        .Field("Blocked", &TMapTile::Blocked)
        .Field("Weight", &TMapTile::Weight)
        .Field("InsideArea", &TMapTile::InsideArea)
        .Field("InsideAreaTested", &TMapTile::InsideAreaTested)
        .Field("StaticEntityOnTop", &TMapTile::StaticEntityOnTop)
        .Field("NoFodder", &TMapTile::NoFodder);
}

// Registers a layer's index, size, parallax and flags, all without editor metadata.
void RegisterMapLayer()
{
    RegisterType<TMapLayer>("TMapLayer")
        .Field("LayerIndex", &TMapLayer::LayerIndex)
        .Field("Width", &TMapLayer::Width)
        .Field("Height", &TMapLayer::Height)
        .Field("ParallaxX", &TMapLayer::ParallaxX)
        .Field("ParallaxY", &TMapLayer::ParallaxY)
        .Field("IsTiled", &TMapLayer::IsTiled)
        .Field("PreRendered", &TMapLayer::PreRendered);
}

// Registers the map with the settings that the editor offers. Fields without metadata, such as
// MapVersion, Layers and the light values, are still registered but have no label or edit mode.
// The label can differ from the field name: IntroDelay is shown as Spawn+Delay and SpawnTime as
// Spawn+Timeslot, so search for both when tracing a setting.
void RegisterMap()
{
    // Width and Height name OnGet_Size and OnSet_Size in their metadata as text, so those strings
    // must match the two Method names exactly; the compiler checks the member pointers but not the
    // text. Both fields share the one pair of handlers. In the metadata, "mode" picks the kind of
    // editor, "filter" goes with file and image modes, and "items" with combo. GameMode has no
    // metadata; the editable entry labelled Game Mode is GameModeName, a script file.
    RegisterType<TMap>("TMap")
        .Method("OnGet_Size", &TMap::OnGet_Size)
        .Method("OnSet_Size", &TMap::OnSet_Size)
        .Field("MapVersion", &TMap::MapVersion)
        .Field("Layers", &TMap::Layers)
        .Field("Name", &TMap::Name, {{"name", "Name"}, {"mode", "string"}})
        .Field("Author", &TMap::Author, {{"name", "Author"}, {"mode", "string"}})
        .Field("Tileset", &TMap::Tileset, {{"name", "Tileset"}, {"mode", "image"}, {"filter", IMAGE_FILTER}})
        .Field("BGMPath", &TMap::BGMPath,
               {{"name", "Background+BGM"}, {"mode", "file"}, {"filter", "Audio+Files:wav,ogg,it,mod,s3m;All+Files:*"}})
        .Field("ScriptPath", &TMap::ScriptPath, {{"name", "Map+Script"}, {"mode", "file"}, {"filter", SCRIPT_FILTER}})
        .Field("NextMapPath", &TMap::NextMapPath,
               {{"name", "Next+Map"}, {"mode", "file"}, {"filter", "Map+Files:map;All Files:*"}})
        .Field("EndingSlogan", &TMap::EndingSlogan, {{"name", "Ending+Slogan"}, {"mode", "string"}})
        .Field("BackgroundPath", &TMap::BackgroundPath,
               {{"name", "Background"}, {"mode", "file"}, {"filter", IMAGE_FILTER}})
        .Field("BackgroundParallaxX", &TMap::BackgroundParallaxX, {{"name", "BG+Parallax+X"}, {"mode", "float"}})
        .Field("BackgroundParallaxY", &TMap::BackgroundParallaxY, {{"name", "BG+Parallax+Y"}, {"mode", "float"}})
        .Field("BackgroundSpeedX", &TMap::BackgroundSpeedX, {{"name", "BG+Speed+X"}, {"mode", "float"}})
        .Field("BackgroundSpeedY", &TMap::BackgroundSpeedY, {{"name", "BG+Speed+Y"}, {"mode", "float"}})
        .Field("Comments", &TMap::Comments, {{"name", "Comments"}, {"mode", "string"}})
        .Field("Width", &TMap::Width,
               {{"name", "Width"}, {"mode", "int"}, {"OnGet", "OnGet_Size"}, {"OnSet", "OnSet_Size"}})
        .Field("Height", &TMap::Height,
               {{"name", "Height"}, {"mode", "int"}, {"OnGet", "OnGet_Size"}, {"OnSet", "OnSet_Size"}})
        .Field("NightTime", &TMap::NightTime, {{"name", "Night Time?"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("GameMode", &TMap::GameMode)
        .Field("GameModeName", &TMap::GameModeName,
               {{"name", "Game Mode"}, {"mode", "file"}, {"filter", SCRIPT_FILTER}})
        .Field("SpawnZombies", &TMap::SpawnZombies, {{"name", "Spawn+Zombies"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("SpawnFodderZombies", &TMap::SpawnFodderZombies,
               {{"name", "Spawn+Fodder+Zombies"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("SpawnGroundZombies", &TMap::SpawnGroundZombies,
               {{"name", "Spawn+Ground+Zombies"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("StartScore", &TMap::StartScore, {{"name", "Start+Score"}, {"mode", "int"}})
        .Field("IntroDelay", &TMap::IntroDelay, {{"name", "Spawn+Delay"}, {"mode", "int"}})
        .Field("SpawnTime", &TMap::SpawnTime, {{"name", "Spawn+Timeslot"}, {"mode", "int"}})
        .Field("LightPercentage", &TMap::LightPercentage)
        .Field("TargetLightPercentage", &TMap::TargetLightPercentage)
        .Field("LightPercentageIncrement", &TMap::LightPercentageIncrement)
        .Field("InsideAreaEncapsulated", &TMap::InsideAreaEncapsulated)
        .Field("LightImage", &TMap::LightImage);
}

// Registers the entity base: placement, look, collision, movement and path state. Settings such as
// position, scale, colour and the collision box carry metadata, while running state such as the
// move vector, timers and Disposed is registered by name only. Add metadata to a new field only if
// it is meant to be edited by hand.
void RegisterEntity()
{
    // Names are plain text apart from the member pointers, so renaming a member leaves its
    // registered name as it was, and a lookup by the old name goes on working. Of the two members
    // that an area strike writes, only _aoeWeaponLastFrameCounter is listed; the weapon mark
    // _aoeWeaponLastFrame cannot be found by name. Alpha is edited as a float, unlike Red, Green
    // and Blue, which are ints.
    RegisterType<TEntity>("TEntity")
        .Field("HasNormalMap", &TEntity::HasNormalMap)
        .Field("InProjectileTargetList", &TEntity::InProjectileTargetList)
        .Field("PathBlocker", &TEntity::PathBlocker)
        .Field("RequirePreRender", &TEntity::RequirePreRender)
        .Field("ForceRender", &TEntity::ForceRender)
        .Field("RenderOnAllLayers", &TEntity::RenderOnAllLayers)
        .Field("RenderingLayerIndex", &TEntity::RenderingLayerIndex)
        .Field("Name", &TEntity::Name, {{"name", "Name"}, {"mode", "string"}})
        .Field("Event", &TEntity::Event, {{"name", "Event"}, {"mode", "string"}})
        .Field("DynamicGroup", &TEntity::DynamicGroup, {{"name", "Dynamic+Group"}, {"mode", "string"}})
        .Field("ExceptDynamicGroups", &TEntity::ExceptDynamicGroups, {{"name", "Except+Dynamic+Groups"}, {"mode", "string"}})
        .Field("IsSolid", &TEntity::IsSolid, {{"name", "Solid"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("Enabled", &TEntity::Enabled, {{"name", "Enabled"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("Visible", &TEntity::Visible, {{"name", "Visible"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("X", &TEntity::X, {{"name", "X"}, {"mode", "float"}})
        .Field("Y", &TEntity::Y, {{"name", "Y"}, {"mode", "float"}})
        .Field("Z", &TEntity::Z, {{"name", "Z"}, {"mode", "float"}})
        .Field("DepthBias", &TEntity::DepthBias, {{"name", "DepthBias"}, {"mode", "float"}})
        .Field("LayerIndex", &TEntity::LayerIndex, {{"name", "Layer+Index"}, {"mode", "int"}})
        .Field("ScaleX", &TEntity::ScaleX, {{"name", "Scale+X"}, {"mode", "float"}})
        .Field("ScaleY", &TEntity::ScaleY, {{"name", "Scale+Y"}, {"mode", "float"}})
        .Field("Angle", &TEntity::Angle, {{"name", "Angle"}, {"mode", "float"}})
        .Field("Red", &TEntity::Red, {{"name", "Red"}, {"mode", "int"}})
        .Field("Green", &TEntity::Green, {{"name", "Green"}, {"mode", "int"}})
        .Field("Blue", &TEntity::Blue, {{"name", "Blue"}, {"mode", "int"}})
        .Field("Alpha", &TEntity::Alpha, {{"name", "Alpha"}, {"mode", "float"}})
        .Field("BlendMode", &TEntity::BlendMode)
        .Field("NormalImage", &TEntity::NormalImage)
        .Field("Image", &TEntity::Image, {{"name", "Image"}, {"mode", "image"}, {"filter", IMAGE_FILTER}})
        .Field("Frame", &TEntity::Frame, {{"name", "Frame"}, {"mode", "int"}})
        .Field("ZoneSeperator", &TEntity::ZoneSeperator)
        .Field("BlockZombieSpawns", &TEntity::BlockZombieSpawns)
        .Field("BlockFodderSpawns", &TEntity::BlockFodderSpawns)
        .Field("Collision", &TEntity::Collision)
        // Integers, declared "float" for the editor, which converts.
        .Field("CollisionBoxX", &TEntity::CollisionBoxX, {{"name", "Collision+Box+X"}, {"mode", "float"}})
        .Field("CollisionBoxY", &TEntity::CollisionBoxY, {{"name", "Collision+Box+Y"}, {"mode", "float"}})
        .Field("CollisionBoxWidth", &TEntity::CollisionBoxWidth, {{"name", "Collision+Box+Width"}, {"mode", "float"}})
        .Field("CollisionBoxHeight", &TEntity::CollisionBoxHeight, {{"name", "Collision+Box+Height"}, {"mode", "float"}})
        .Field("BoundingBoxX", &TEntity::BoundingBoxX)
        .Field("BoundingBoxY", &TEntity::BoundingBoxY)
        .Field("BoundingBoxWidth", &TEntity::BoundingBoxWidth)
        .Field("BoundingBoxHeight", &TEntity::BoundingBoxHeight)
        .Field("IsMoving", &TEntity::IsMoving)
        .Field("MoveSpeed", &TEntity::MoveSpeed)
        .Field("MoveTargetX", &TEntity::MoveTargetX)
        .Field("MoveTargetY", &TEntity::MoveTargetY)
        .Field("_currentPathIndex", &TEntity::_currentPathIndex)
        .Field("_currentPathSpeed", &TEntity::_currentPathSpeed)
        .Field("_targetPositionX", &TEntity::_targetPositionX)
        .Field("_targetPositionY", &TEntity::_targetPositionY)
        .Field("_lastMoveRequest", &TEntity::_lastMoveRequest)
        .Field("_moveVectorX", &TEntity::_moveVectorX)
        .Field("_moveVectorY", &TEntity::_moveVectorY)
        .Field("_moveVelocity", &TEntity::_moveVelocity)
        .Field("_disposeOnNoPath", &TEntity::_disposeOnNoPath)
        .Field("Animation", &TEntity::Animation)
        .Field("AnimationImportant", &TEntity::AnimationImportant)
        .Field("UniqueID", &TEntity::UniqueID)
        .Field("_objectiveFlash", &TEntity::_objectiveFlash)
        .Field("_objectiveFlashDurationTimer", &TEntity::_objectiveFlashDurationTimer)
        .Field("_objectiveFlashDuration", &TEntity::_objectiveFlashDuration)
        .Field("_objectiveFlashTimer", &TEntity::_objectiveFlashTimer)
        .Field("_aoeWeaponLastFrameCounter", &TEntity::_aoeWeaponLastFrameCounter)
        .Field("DoNotUpdateBase", &TEntity::DoNotUpdateBase)
        .Field("DoNotUpdatePaths", &TEntity::DoNotUpdatePaths)
        .Field("_pathRegenFailedTimer", &TEntity::_pathRegenFailedTimer)
        .Field("Disposed", &TEntity::Disposed);
}
}  // namespace

// The helpers are local to this source file, so a new world class needs its own helper and a call
// here. Nothing here remembers an earlier call: a second one repeats each registration, and the
// header's promise about that rests on RegisterType and Field accepting names they already know.
void RegisterWorldClasses()
{
    // Goes from the parts to the whole: tiles and layers are registered before the map, whose
    // Layers field is declared in RegisterMap.
    RegisterMapTile();
    RegisterMapLayer();
    RegisterMap();
    RegisterEntity();
}
