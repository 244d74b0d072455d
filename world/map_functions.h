#pragma once
// Procedural access to maps, layers and tiles: thin wrappers that read or write one field or
// forward to one operation. Getters of several values answer through out-arguments in the
// order the setter takes them. The size queries and SaveMap/LoadMap live in map.h.
#include "world/map.h"

#include <memory>

// The map the procedural interface works on; a new empty map from program start.
extern std::shared_ptr<TMap> CurrentMap;

std::shared_ptr<TMap> CreateMap();
// A 16 x 14 layer.
std::shared_ptr<TMapLayer> CreateLayer();
std::shared_ptr<TMapTile> CreateTile();

void SetTileColor(TMapTile& tile, int red, int green, int blue);
void GetTileColor(const TMapTile& tile, int& red, int& green, int& blue);
void SetTileAlpha(TMapTile& tile, float alpha);
float GetTileAlpha(const TMapTile& tile);
void SetTileFlip(TMapTile& tile, int horizontal, int vertical);
void GetTileFlip(const TMapTile& tile, int& horizontal, int& vertical);
void SetTileFrame(TMapTile& tile, int frame);
int GetTileFrame(const TMapTile& tile);
void SetTileCollision(TMapTile& tile, int collisionFrame);
int GetTileCollision(const TMapTile& tile);

void AddLayerToMap(TMap& map, const std::shared_ptr<TMapLayer>& layer);
void RemoveLayerFromMap(TMap& map, const std::shared_ptr<TMapLayer>& layer);
void SetMapTileset(TMap& map, const std::shared_ptr<TImage>& tileset);
std::shared_ptr<TImage> GetMapTileset(const TMap& map);
void ResizeMap(TMap& map, int width, int height);
void ShiftMap(TMap& map, int dx, int dy);
void ResizeLayer(TMapLayer& layer, int width, int height);
void ShiftLayer(TMapLayer& layer, int dx, int dy);
void RenderMap(TMap& map);
void UpdateMap(TMap& map);
void SetLayerParallax(TMapLayer& layer, float x, float y);
void GetLayerParallax(const TMapLayer& layer, float& x, float& y);
void SetLayerTiled(TMapLayer& layer, int tiled);
int GetLayerTiled(const TMapLayer& layer);
int GetLayerWidth(const TMapLayer& layer);
int GetLayerHeight(const TMapLayer& layer);

std::shared_ptr<TMap> GetCurrentMap();
void SetCurrentMap(const std::shared_ptr<TMap>& map);
