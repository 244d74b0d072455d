/*
 * Manages the map's layer slots, its size and its small network state. A layer's position in
 * Layers is its identity for entities, so removal empties a slot and adding reuses one, and loops
 * over Layers must expect null. Width and Height are stored copies: Resize pushes a size down to
 * the layers, and OnGet_Size reads it back from the largest one.
 */
#include "world/map.h"

#include "engine/graphics/image.h"
#include "platform/stream.h"
#include "world/world_services.h"

#include <algorithm>

void TMap::SaveNetworkState(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(NightTime));
    stream.WriteByte(static_cast<uint8_t>(GameMode));
}

void TMap::LoadNetworkState(TStream& stream)
{
    NightTime = stream.ReadByte();
    GameMode = stream.ReadByte();
}

// Layers are disposed before their slots go; the tileset and light image are only released, as
// others may share them.
void TMap::Dispose()
{
    for (auto& layer : Layers)
        if (layer) layer->Dispose();
    Layers.clear();
    Tileset.reset();
    LightImage.reset();
}

void TMap::OnSet_Size() { Resize(Width, Height); }

void TMap::OnGet_Size()
{
    Width = GetMapWidth(*this, 0);
    Height = GetMapHeight(*this, 0);
}

void TMap::AddLayer(const std::shared_ptr<TMapLayer>& layer)
{
    // Reusing a hole leaves the indexes of the other layers unchanged.
    auto empty = std::find(Layers.begin(), Layers.end(), nullptr);
    if (empty == Layers.end()) empty = Layers.insert(Layers.end(), nullptr);
    *empty = layer;
    layer->LayerIndex = static_cast<int32_t>(empty - Layers.begin());
}

void TMap::RemoveLayer(const std::shared_ptr<TMapLayer>& layer)
{
    for (auto& slot : Layers) {
        if (slot == layer) {
            slot.reset();
            layer->LayerIndex = -1;
        }
    }
}

void TMap::Resize(int width, int height)
{
    for (auto& layer : Layers)
        if (layer) layer->Resize(width, height);
    Width = width;
    Height = height;
}

void TMap::OnMapLoading()
{
    if (auto& pump = WorldServices().PumpDuringLoad) pump();
}

// With 32-pixel tiles, x 70 gives column 2, x -5 gives 0 and x -40 gives -1.
std::shared_ptr<TMapTile> TMap::FindTileByPosition(int x, int y, int layerIndex) const
{
    TMapLayer* layer = Layer(layerIndex);
    if (!layer || !Tileset || Tileset->Width <= 0 || Tileset->Height <= 0) return nullptr;
    // Integer division truncates toward zero, so pixels just left of or above the layer
    // still land in its first column or row.
    int column = x / Tileset->Width;
    int row = y / Tileset->Height;
    if (!layer->TileData.Contains(column, row)) return nullptr;
    return layer->TileData.At(column, row);
}

TMapLayer* TMap::Layer(int index) const
{
    return index >= 0 && index < static_cast<int>(Layers.size()) ? Layers[index].get() : nullptr;
}

namespace {
// The member pointer lets one loop serve widths and heights; a map without layers gives 0.
int LargestLayerSide(const TMap& map, int32_t TMapLayer::*side)
{
    int largest = 0;
    for (const auto& layer : map.Layers)
        if (layer) largest = std::max(largest, static_cast<int>((*layer).*side));
    return largest;
}
}  // namespace

int GetMapWidth(const TMap& map, int inPixels)
{
    int width = LargestLayerSide(map, &TMapLayer::Width);
    return inPixels == 1 && map.Tileset ? width * map.Tileset->Width : width;
}

int GetMapHeight(const TMap& map, int inPixels)
{
    int height = LargestLayerSide(map, &TMapLayer::Height);
    return inPixels == 1 && map.Tileset ? height * map.Tileset->Height : height;
}

// Counts filled slots only, so with holes it is smaller than Layers.size() and cannot bound a loop
// over slots.
int GetMapLayerCount(const TMap& map)
{
    return static_cast<int>(std::count_if(map.Layers.begin(), map.Layers.end(), [](const auto& l) { return l != nullptr; }));
}

int SaveMap(TMap& map, const std::string& url) { return map.Save(url); }
int LoadMap(TMap& map, const std::string& url) { return map.Load(url); }
