#pragma once
// The base of every object that lives on a map: the properties the editor shows for every
// object, drawing state, boxes, animation, and the hooks the map, the renderer, the weapons
// and the game logic call. Entities are made with NewEntity (or CreateEntity by class),
// which appends them to EntityList; Dispose takes them out of every global list.
#include "platform/object.h"
#include "world/tile_path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TAnimation;
class TAudioChannel;
class TImage;
class TInsideMapMarker;
class TMapLayer;
class TProjectile;
class TSound;
class TStream;
class TTypeId;
class TWeapon;

class TEntity : public TObject {
public:
    static constexpr int32_t OBJECTIVE_FLASH_INTERVAL = 100;
    static constexpr float MIN_DISTANCE_BETWEEN_PATH_REGENS = 32.0f;
    static constexpr int32_t MIN_PATH_DELAY_TIME = 1000;
    static constexpr int32_t MAX_PATH_DELAY_TIME = 5000;

    TEntity();

    // Direction index of a movement (0 n, 1 ne, 2 nw, 3 s, 4 se, 5 sw, 6 e, 7 w); components
    // under 0.1 count as zero; a zero vector keeps current.
    static int DetermineDirection(int current, float dx, float dy, int eightWay);
    // Whether the rectangle overlaps the screen area around any player.
    static int RectOnPlayerScreen(int x, int y, int width, int height);
    virtual int OnPlayerScreen(const TEntity* player, int margin) const;
    virtual int OnScreen(int margin) const;
    static std::shared_ptr<TEntity> EntityByName(const std::string& name);
    static std::shared_ptr<TEntity> EntityByUID(int32_t id);

    // Hit hooks, empty here; (x, y) is (-1, -1) when a projectile hits an actor it carries.
    virtual void HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y) {}
    virtual void HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle) {}
    virtual void HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle) {}
    virtual void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) {}
    virtual void SlashedByZombie(float damage, const std::shared_ptr<TEntity>& zombie) {}

    // The entity record of the map file: own fields, then the record of the base class,
    // which ends with the children.
    virtual void Save(TStream& stream) const;
    virtual void Load(TStream& stream);

    virtual void PlayAnimation(const std::shared_ptr<TAnimation>& animation, int important);
    virtual void StopAnimation();
    virtual void RestartAnimation();

    virtual void PreRender() {}
    virtual void Render();
    virtual void RenderNormalMap();
    // Sets the drawing state to the entity's scale, rotation, alpha and colour.
    void ApplyDrawState() const;
    virtual void RenderHUD() {}
    virtual void DrawEventLines();
    virtual void SnapshotSent() {}
    virtual void GenerateLighting() {}
    virtual void RenderLighting() {}
    virtual void Update();
    // Path following, run by the base update in the server process: regenerates a path
    // whose target has left its end, and carries out the requested move.
    virtual void UpdatePath();
    virtual void FlashObjective(int32_t duration);
    // Moves to (x, y), sliding along walls: x is tried before y. 1 when it moved.
    virtual int MoveToWithCollision(float x, float y);
    virtual void PostLoad() {}
    // Whether the collision box at (x, y) hits nothing; always 1 for collision type 0.
    virtual int CanMoveTo(float x, float y);
    int CanMoveToRelative(float dx, float dy);
    // Starts a straight move that the base update carries out.
    virtual void MoveTo(float x, float y, float speed);
    void MoveToRelative(float dx, float dy, float speed);
    // A move towards (x, y) at speed pixels per frame-delta unit, carried out by UpdatePath.
    void RequestMoveTo(int x, int y, float speed);
    void CancelMoveTo();
    // Ends path following.
    void ClearPath();
    int PathExists() const;
    // Follows the path (its first tile is the one the entity stands on) towards the target.
    // A path of that one tile only means the entity has arrived: nothing is followed.
    void SetPath(TTilePath path, float speed, const std::shared_ptr<TEntity>& target, int disposeOnNoPath);
    void NextPathNode();
    // Searches a path to the target's collision-box centre (server process only). A failed
    // search with disposeOnNoPath 1 waits 1 to 5 seconds before the next.
    void RegeneratePath(const std::shared_ptr<TEntity>& target, float speed, int disposeOnNoPath);
    void Dispose() override;
    // 1 when a's depth key is greater than b's (drawn later, in front).
    static int DepthSortCompare(const TEntity& a, const TEntity& b);
    virtual void OnTriggered(const std::shared_ptr<TEntity>& source) {}
    virtual void GenerateDynamicID();
    // Plays the sound at the entity's distance from the camera; null in a server process.
    virtual std::shared_ptr<TAudioChannel> PlaySound(const std::shared_ptr<TSound>& sound, float minimumDistance,
                                                     float maximumDistance);
    virtual float WorkOutSoundVolume(float minimumDistance, float maximumDistance) const;
    static float DistanceBetweenEntities(const TEntity& a, const TEntity& b);
    static void ApplyExplosionDamage(const TEntity& source, float damage, float radius,
                                     const std::shared_ptr<TWeapon>& weapon);

    // Collision (world/entity_collision.cpp), against the current map of WorldServices.
    // Writes the collision box into the map collision layer when solid with a type.
    virtual void PaintCollision(int32_t mask);
    // Whether the rectangle on this entity's layer hits any tile or entity but this one.
    virtual int RectCollide(float x, float y, float width, float height);
    // What the map's collision finds under the collision box placed at (x, y) on this entity's
    // layer (this entity too, where it is painted); nothing without a map. Actors test their
    // moves with it. With a kind, only entities of that kind are painted (RectCollideOfKind).
    std::vector<std::shared_ptr<TObject>> OwnersUnderBoxAt(float x, float y,
                                                           bool (*kind)(const TEntity& entity) = nullptr) const;
    // Whether one of OwnersUnderBoxAt(x, y, kind)'s owners passes the test (map.h,
    // AnyOwnerUnderRectOfKind); false without a map.
    bool AnyOwnerUnderBoxAt(float x, float y, bool (*kind)(const TEntity& entity),
                            const std::function<bool(const TObject* owner)>& test) const;
    // Whether the collision boxes share area; touching edges do not.
    int CollidesWith(const TEntity& other) const;
    // The type of every owner the rectangle hits on this layer, this entity left out.
    std::vector<int32_t> CollisionTypes(float x, float y, float width, float height);
    // Whether the rectangle hits a type of the list; with an empty list any hit counts.
    int CheckForCollision(float x, float y, float width, float height, const std::vector<int32_t>& types);
    // Whether nothing on the line blocks: any hit when types is empty, else hits of a listed type.
    int InLineOfSight(float x1, float y1, float x2, float y2, const std::vector<int32_t>& types, int flag);
    // Sight along four lines joining the corners (inset by 1) of two boxes; all must be clear.
    static int InLineOfSightEntities(TEntity& a, const TEntity& b, const std::vector<int32_t>& types, int flag);
    static int InLineOfSightEntityRect(TEntity& a, float x, float y, float width, float height,
                                       const std::vector<int32_t>& types, int flag);

    // Centre of the image, or of the collision box without image (integer halves).
    void Centre(float& x, float& y) const;

    int32_t HasNormalMap = 0;
    int32_t InProjectileTargetList = 0;
    int32_t PathBlocker = 0;
    int32_t RequirePreRender = 0;
    int32_t ForceRender = 0;
    int32_t RenderOnAllLayers = 0;
    int32_t RenderingLayerIndex = 0;
    std::string Name;
    std::string Event;
    std::string DynamicGroup;
    std::string ExceptDynamicGroups;
    int32_t IsSolid = 0;
    int32_t Enabled = 1;
    int32_t Visible = 1;
    float X = 0, Y = 0, Z = 0;
    float DepthBias = 0;
    int32_t LayerIndex = 0;
    float ScaleX = 1.0f, ScaleY = 1.0f;
    float Angle = 0;
    int32_t Red = 255, Green = 255, Blue = 255;
    float Alpha = 1.0f;
    int32_t BlendMode = 3;
    std::shared_ptr<TImage> NormalImage;
    std::shared_ptr<TImage> Image;
    int32_t Frame = 0;
    int32_t ZoneSeperator = 1;
    int32_t BlockZombieSpawns = 1;
    int32_t BlockFodderSpawns = 0;
    // Back-references: they do not keep the marker or the parent alive.
    std::weak_ptr<TInsideMapMarker> Zone;
    std::weak_ptr<TEntity> Parent;
    int32_t Collision = -1;
    int32_t CollisionBoxX = 0, CollisionBoxY = 0, CollisionBoxWidth = 0, CollisionBoxHeight = 0;
    int32_t BoundingBoxX = 0, BoundingBoxY = 0, BoundingBoxWidth = 0, BoundingBoxHeight = 0;
    int32_t IsMoving = 0;
    float MoveSpeed = 0;
    float MoveTargetX = 0, MoveTargetY = 0;
    std::optional<TTilePath> _currentPath;
    // Where the tiles of _currentPath sat when SetPath took it: their cells in the grid of
    // the entity's layer (-1 for a tile not in it), so that the searches of others need not
    // read the tiles. Good while that layer's cells keep their tiles (TileCollisionGeneration).
    struct TPathCells {
        const TMapLayer* Layer = nullptr;
        uint64_t Generation = 0;
        std::vector<int32_t> Cells;
    };
    TPathCells _currentPathCells;
    int32_t _currentPathIndex = -1;
    float _currentPathSpeed = 1.0f;
    // A back-reference: a disposed target ends the following.
    std::weak_ptr<TEntity> _pathTarget;
    float _targetPositionX = 0, _targetPositionY = 0;
    int64_t _lastMoveRequest = 0;
    float _moveVectorX = 0, _moveVectorY = 0;
    float _moveVelocity = 0;
    int32_t _disposeOnNoPath = 0;
    std::shared_ptr<TAnimation> Animation;
    int32_t AnimationImportant = 0;
    int32_t UniqueID = 0;
    int32_t _objectiveFlash = 0;
    int64_t _objectiveFlashDurationTimer = 0;
    int32_t _objectiveFlashDuration = 0;
    int64_t _objectiveFlashTimer = 0;
    std::shared_ptr<TWeapon> _aoeWeaponLastFrame;
    int32_t _aoeWeaponLastFrameCounter = 0;
    int32_t DoNotUpdateBase = 0;
    int32_t DoNotUpdatePaths = 0;
    int64_t _pathRegenFailedTimer = 0;
    int32_t Disposed = 0;

private:
    bool AnimationLocked() const;
};

// The next UniqueID that GenerateDynamicID hands out.
extern int32_t NextDynamicEntityID;

// Appends an entity to EntityList, as making it with NewEntity or CreateEntity does; one that
// disposed itself while it was made stays out.
void JoinEntityList(const std::shared_ptr<TEntity>& entity);
// Makes an entity and appends it to EntityList.
template <class T, class... Args>
std::shared_ptr<T> NewEntity(Args&&... args)
{
    auto entity = std::make_shared<T>(std::forward<Args>(args)...);
    JoinEntityList(entity);
    return entity;
}
// An entity of a registered class, appended to EntityList; null when the class is no entity.
std::shared_ptr<TEntity> CreateEntity(const TTypeId* type);
// While one lives, TEntity::Save finds children in an index of EntityList made once, since a
// map save asks every entity for its children. Entities must not be added or parented meanwhile.
class TChildIndexScope {
public:
    TChildIndexScope();
    ~TChildIndexScope();
    TChildIndexScope(const TChildIndexScope&) = delete;
    TChildIndexScope& operator=(const TChildIndexScope&) = delete;

private:
    bool owner_ = false;
};
// Disposes the entity and, before it, every entity whose Parent it is.
void DisposeWithChildren(const std::shared_ptr<TEntity>& entity);
