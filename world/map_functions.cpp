/*
 * Gives free functions over maps, layers and tiles, plus the shared CurrentMap. Values are passed
 * on with no range check here, and the byte-sized tile fields keep just the low eight bits of an
 * int. Only GetCurrentMap and SetCurrentMap use CurrentMap; the others work on the object they are
 * handed or make a new one.
 */
#include "world/map_functions.h"

// Built during static initialisation, so static initialisers in other source files cannot count on
// it being there yet.
std::shared_ptr<TMap> CurrentMap = std::make_shared<TMap>();

std::shared_ptr<TMap> CreateMap() { return std::make_shared<TMap>(); }
std::shared_ptr<TMapLayer> CreateLayer() { return std::make_shared<TMapLayer>(); }
std::shared_ptr<TMapTile> CreateTile() { return std::make_shared<TMapTile>(); }

void SetTileColor(TMapTile& tile, int red, int green, int blue)
{
    // The casts wrap instead of clamping: 256 is stored as 0 and -1 as 255.
    tile.Red = static_cast<uint8_t>(red);
    tile.Green = static_cast<uint8_t>(green);
    tile.Blue = static_cast<uint8_t>(blue);
}

void GetTileColor(const TMapTile& tile, int& red, int& green, int& blue)
{
    red = tile.Red;
    green = tile.Green;
    blue = tile.Blue;
}

void SetTileAlpha(TMapTile& tile, float alpha) { tile.Alpha = alpha; }
float GetTileAlpha(const TMapTile& tile) { return tile.Alpha; }

void SetTileFlip(TMapTile& tile, int horizontal, int vertical)
{
    tile.FlipHorizontal = static_cast<uint8_t>(horizontal);
    tile.FlipVertical = static_cast<uint8_t>(vertical);
}

void GetTileFlip(const TMapTile& tile, int& horizontal, int& vertical)
{
    horizontal = tile.FlipHorizontal;
    vertical = tile.FlipVertical;
}

void SetTileFrame(TMapTile& tile, int frame) { tile.Frame = frame; }
int GetTileFrame(const TMapTile& tile) { return tile.Frame; }
// The frame is stored unchecked; TMapLayer::CheckAndGetTile compares it with the tileset's frame
// count at lookup.
void SetTileCollision(TMapTile& tile, int collisionFrame) { tile.CollisionFrame = collisionFrame; }
int GetTileCollision(const TMapTile& tile) { return tile.CollisionFrame; }

void AddLayerToMap(TMap& map, const std::shared_ptr<TMapLayer>& layer) { map.AddLayer(layer); }
void RemoveLayerFromMap(TMap& map, const std::shared_ptr<TMapLayer>& layer) { map.RemoveLayer(layer); }
void SetMapTileset(TMap& map, const std::shared_ptr<TImage>& tileset) { map.Tileset = tileset; }
std::shared_ptr<TImage> GetMapTileset(const TMap& map) { return map.Tileset; }
void ResizeMap(TMap& map, int width, int height) { map.Resize(width, height); }
void ShiftMap(TMap& map, int dx, int dy) { map.Shift(dx, dy); }
void ResizeLayer(TMapLayer& layer, int width, int height) { layer.Resize(width, height); }
void ShiftLayer(TMapLayer& layer, int dx, int dy) { layer.Shift(dx, dy); }
void RenderMap(TMap& map) { map.Render(); }
void UpdateMap(TMap& map) { map.Update(); }

void SetLayerParallax(TMapLayer& layer, float x, float y)
{
    layer.ParallaxX = x;
    layer.ParallaxY = y;
}

void GetLayerParallax(const TMapLayer& layer, float& x, float& y)
{
    x = layer.ParallaxX;
    y = layer.ParallaxY;
}

// TMapLayer::Save keeps one byte of this value, so 256 comes back from a file as 0.
void SetLayerTiled(TMapLayer& layer, int tiled) { layer.IsTiled = tiled; }
int GetLayerTiled(const TMapLayer& layer) { return layer.IsTiled; }
int GetLayerWidth(const TMapLayer& layer) { return layer.Width; }
int GetLayerHeight(const TMapLayer& layer) { return layer.Height; }

std::shared_ptr<TMap> GetCurrentMap() { return CurrentMap; }
// A null pointer is stored as it is. Holders of the earlier map keep it alive through their own
// shared pointer.
void SetCurrentMap(const std::shared_ptr<TMap>& map) { CurrentMap = map; }
