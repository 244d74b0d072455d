#pragma once
// The world of a game: a stack of tile layers drawn from one tileset image, and the map
// properties that the editor shows and the map file stores. Entities are not owned by the
// map; they live in EntityList and name their layer by index.
#include "world/map_layer.h"
#include "world/tile_path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TEntity;
class TImage;
class TInsideMapMarker;
class TStream;

class TMap : public TObject {
public:
    static constexpr int32_t CurrentMapFormatVersion = 2;
    static constexpr int32_t AI_MODE_NONE = 0;

    // Two bytes for the clients: NightTime, then GameMode (-1 travels as 255).
    virtual void SaveNetworkState(TStream& stream) const;
    virtual void LoadNetworkState(TStream& stream);
    void Dispose() override;
    virtual void OnSet_Size();
    virtual void OnGet_Size();
    // Into the first empty slot, else a new slot at the end; the layer learns its slot.
    virtual void AddLayer(const std::shared_ptr<TMapLayer>& layer);
    // Empties the layer's slots; the array keeps its length.
    virtual void RemoveLayer(const std::shared_ptr<TMapLayer>& layer);
    virtual void Resize(int width, int height);
    // Shifting is done layer by layer.
    virtual void Shift(int dx, int dy) {}
    // The map file. Save gives 1 when the whole file was written; Load gives 1 when the map
    // was read, and leaves the map as it was (0) for a missing, foreign or damaged file.
    virtual int Save(const std::string& url);
    virtual int Save(TStream& stream);
    virtual int Load(const std::string& url);
    virtual int Load(TStream& stream);
    // Called after each layer and entity read, so a long load keeps the program responsive.
    virtual void OnMapLoading();
    // Inside areas: every inside marker flood-fills its region of its layer; an outside
    // marker found inside a region clears InsideAreaEncapsulated. Run after loading.
    virtual void CalculateAreas();
    // Clears the area marks of the layer in the slot; markers and spawn flags stay.
    virtual void ResetInsideArea(int layerIndex);
    virtual void CalculateInsideArea(TMapTile& tile, const std::shared_ptr<TInsideMapMarker>& marker);
    // Depth-first fill over edge neighbours, stopped by walls and zone-separating entities.
    // startFlag 1 marks the seed tile only as inside: no marker, no entity test.
    virtual void CalculateInsideAreaFloodFill(TMapTile& tile, const std::shared_ptr<TInsideMapMarker>& marker,
                                              int startFlag);
    // Whether a search may end in the cell: inside the layer, not blocked, inside an area.
    virtual int ValidFinishTile(const TMapLayer& layer, int column, int row) const;
    // A* between two pixel positions on the layer in the slot, start and goal tiles included;
    // nothing when the start is outside every area, no path exists or the time limit
    // (milliseconds) passes. Tiles whose collision frame has a mode of blockingTypes are
    // walls. The flag is kept for callers and changes nothing.
    virtual std::optional<TTilePath> CalculatePath(float startX, float startY, float goalX, float goalY, int layerIndex,
                                                   const std::vector<int>& blockingTypes, int flag, float timeLimit);
    // 10 for a straight step, 14 for a diagonal one.
    static int CalcGScore(const TMapTile& a, const TMapTile& b);
    // Diagonal distance in tenths of tiles, plus both tiles' weights.
    static int CalcPathHeuristic(const TMapTile& a, const TMapTile& b);
    // The usable neighbours in the grid's column-by-column order, unusable slots empty.
    static void FindPathNeighborNodes(TMapTile* (&slots)[8], const TMapTile& tile,
                                      const std::vector<int>& blockingTypes, int flag);
    static TTilePath SimplifyPath(TTilePath path, int n) { return path; }
    // The tile of the layer under pixel (x, y), or null outside it.
    virtual std::shared_ptr<TMapTile> FindTileByPosition(int x, int y, int layerIndex) const;

    // One update: every top-level enabled entity, the tileset's animations, the light easing.
    virtual void Update();
    // Chooses and depth-sorts the entities to draw, then draws the layers in slot order.
    virtual void Render();
    virtual void CalculateRenderEntities();
    // Night lighting (world/map_lighting.cpp): the lights draw into a screen-sized image that
    // RenderLighting multiplies over the finished scene.
    virtual void GenerateLighting();
    virtual void RenderLighting();
    // The distance to the nearest light's centre, and that light; 9999999 and null without lights.
    virtual float DistanceFromLight(float x, float y, std::shared_ptr<TEntity>& light) const;

    // Collision over the layers (world/map_collision.cpp): the layer in slot layerIndex paints
    // around the rectangle; lines ask every layer and join the results.
    virtual void PaintRectCollision(float x, float y, float width, float height, int layerIndex, int noTiles,
                                    int noEntities);
    virtual TCollisionOwners RectCollide(float x, float y, float width, float height, int layerIndex, int noTiles,
                                         int noEntities);
    // RectCollide's owners (tiles and entities), with the entities painted only from those of
    // the kind (EntitiesOfKind, world/entity_kinds.h): for a caller that passes over every owner
    // of other kinds.
    TCollisionOwners RectCollideOfKind(float x, float y, float width, float height, int layerIndex,
                                       bool (*kind)(const TEntity& entity));
    // Whether one of RectCollideOfKind's owners passes the test (a tile, an entity, or null for
    // a shape without one); the test only looks, as it is asked in no set order, maybe twice.
    bool AnyOwnerUnderRectOfKind(float x, float y, float width, float height, int layerIndex,
                                 bool (*kind)(const TEntity& entity),
                                 const std::function<bool(const TObject* owner)>& test);
    virtual void PaintCollision(int32_t mask, int solidOnly);
    virtual TCollisionOwners LineCollide(float x1, float y1, float x2, float y2, int layerIndex) const;
    // Whether any owner LineCollide would give passes the test; stops at the first, and
    // collects nothing (a line of sight asks this per zombie per tick).
    bool LineMeets(float x1, float y1, float x2, float y2, int layerIndex,
                   const std::function<bool(const TObject& owner)>& test) const;
    // A line from (X1, Y1) to (X2, Y2).
    struct TLine {
        float X1, Y1, X2, Y2;
    };
    // Whether LineMeets holds for any of the lines: the tiles of each line, then one walk of
    // the entities for all of them.
    bool AnyLineMeets(std::span<const TLine> lines, int layerIndex,
                      const std::function<bool(const TObject& owner)>& test) const;

    // The layer in the slot, or null for an empty or missing slot.
    TMapLayer* Layer(int index) const;

    int32_t MapVersion = CurrentMapFormatVersion;
    std::vector<std::shared_ptr<TMapLayer>> Layers;
    std::string Name;
    std::string Author = "Anonymous";
    std::shared_ptr<TImage> Tileset;
    std::string BGMPath;
    std::string ScriptPath;
    std::string NextMapPath;
    std::string EndingSlogan = "The Zombies Were Not Happy :(";
    std::string BackgroundPath;
    float BackgroundParallaxX = 1.0f;
    float BackgroundParallaxY = 1.0f;
    float BackgroundSpeedX = 0;
    float BackgroundSpeedY = 0;
    std::string Comments;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t NightTime = 0;
    int32_t GameMode = -1;
    std::string GameModeName = "Wave";
    int32_t SpawnZombies = 1;
    int32_t SpawnFodderZombies = 1;
    int32_t SpawnGroundZombies = 1;
    int32_t StartScore = 2000;
    int32_t IntroDelay = -1;
    int32_t SpawnTime = 45000;
    float LightPercentage = 1.0f;
    float TargetLightPercentage = 1.0f;
    float LightPercentageIncrement = 0.05f;
    int32_t InsideAreaEncapsulated = 0;
    std::shared_ptr<TImage> LightImage;
};

// The widest (tallest) layer in tiles, or in pixels when inPixels is 1 and a tileset is set.
int GetMapWidth(const TMap& map, int inPixels);
int GetMapHeight(const TMap& map, int inPixels);
int GetMapLayerCount(const TMap& map);

int SaveMap(TMap& map, const std::string& url);
int LoadMap(TMap& map, const std::string& url);
// Why the map file at url would not load ("there is no such file", "it is not a map file",
// "it is damaged (...)"), or "" when it would. Reads the file as Load does without placing
// anything in the world, so a host can refuse a map before it hosts anything.
std::string MapFileProblem(const std::string& url);

// The version of the map file being read, for entity loaders that read older records.
extern int32_t LoadingMapVersion;
