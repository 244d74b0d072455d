#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/path_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
bool BlocksAsCollision(const TMapTile& tile, const std::vector<int>& blockingTypes)
{
    return tile.CollisionFrame >= 0 &&
           std::find(blockingTypes.begin(), blockingTypes.end(), tile.CollisionMode) != blockingTypes.end();
}

// Every exit of a search, early failures included, adds to the running total.
class TSearchClock {
public:
    TSearchClock() : start_(MilliSecs()) {}
    ~TSearchClock() { TotalPathSearchTime += Elapsed(); }
    int64_t Elapsed() const { return MilliSecs() - start_; }

private:
    int64_t start_;
};

// An open-list entry. The open list is kept as a heap ordered by F, then by when the tile
// first joined the list: that is the order a scan of the list in insertion order for the
// strictly lowest F would find. A tile whose F drops gets a fresh entry with its old
// sequence number; outdated entries are skipped when they come up.
struct TOpenEntry {
    int32_t F;
    uint32_t Sequence;
    TMapTile* Tile;
};

bool AfterInOpenOrder(const TOpenEntry& a, const TOpenEntry& b)
{
    return a.F != b.F ? a.F > b.F : a.Sequence > b.Sequence;
}

// The tiles whose search data the last search wrote. Every other tile of that layer still
// holds the reset values, so a following search on the same layer resets only these; a
// search on another layer resets its whole grid. Main thread only, like the searches.
struct TSearchScratch {
    std::weak_ptr<TObject> Layer;
    std::vector<std::shared_ptr<TMapTile>> Touched;
};

TSearchScratch& Scratch()
{
    static TSearchScratch scratch;
    return scratch;
}

void ResetTile(TMapTile& tile)
{
    tile.FScore = tile.GScore = tile.HScore = 0;
    tile.Parent = nullptr;
    tile.InOpenList = tile.InClosedList = 0;
    tile.Blocked = 0;
    tile.Weight = 0;
}

void ResetSearchData(TMapLayer& layer)
{
    TSearchScratch& scratch = Scratch();
    auto self = layer.weak_from_this().lock();
    if (self && scratch.Layer.lock() == self) {
        for (const auto& tile : scratch.Touched) ResetTile(*tile);
    } else {
        for (const auto& tile : layer.TileData.Tiles()) ResetTile(*tile);
    }
    scratch.Touched.clear();
    scratch.Layer = self;
}

void Touch(const std::shared_ptr<TMapTile>& tile) { Scratch().Touched.push_back(tile); }

// Solid path blockers mark the cells under them; the paths others follow get random weights
// so that searches spread over different routes.
void MarkEntities(TMapLayer& layer, int columns, int rows, int tw, int th)
{
    for (const auto& entity : EntityList.ToVector()) {
        if (entity->PathBlocker == 1 && entity->IsSolid == 1 && entity->Collision == 0) {
            const float bx = entity->X + static_cast<float>(entity->CollisionBoxX);
            const float by = entity->Y + static_cast<float>(entity->CollisionBoxY);
            const float bw = static_cast<float>(entity->CollisionBoxWidth);
            const float bh = static_cast<float>(entity->CollisionBoxHeight);
            const int c0 = static_cast<int>(std::max(0.0f, std::ceil(bx / static_cast<float>(tw)) - 2));
            const int c1 = static_cast<int>(
                std::min(static_cast<float>(columns - 1), std::ceil((bx + bw) / static_cast<float>(tw)) + 4));
            const int r0 = static_cast<int>(std::max(0.0f, std::ceil(by / static_cast<float>(th)) - 2));
            const int r1 = static_cast<int>(
                std::min(static_cast<float>(rows - 1), std::ceil((by + bh) / static_cast<float>(th)) + 4));
            const int32_t ex = static_cast<int32_t>(entity->X) + entity->CollisionBoxX;
            const int32_t ey = static_cast<int32_t>(entity->Y) + entity->CollisionBoxY;
            for (int column = c0; column < c1; ++column) {
                for (int row = r0; row < r1; ++row) {
                    if (!RectsOverlap(column * tw, row * th, tw, th, ex, ey, entity->CollisionBoxWidth,
                                      entity->CollisionBoxHeight))
                        continue;
                    const auto& tile = layer.TileData.At(column, row);
                    tile->Blocked = 1;
                    Touch(tile);
                }
            }
        }
        if (entity->_currentPath && !entity->_currentPath->empty()) {
            for (const auto& tile : *entity->_currentPath) {
                tile->Weight = static_cast<uint16_t>(static_cast<int64_t>(tile->Weight + Rnd(80, 150)));
                Touch(tile);
            }
        }
    }
}

TMapTile* ReplacementGoal(const TMap& map, const TMapLayer& layer, int column, int row)
{
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const int cells[8][2] = {{column - i, row},     {column + i, row},     {column, row + j},
                                     {column, row - j},     {column - i, row + j}, {column + i, row + j},
                                     {column - i, row - j}, {column + i, row - j}};
            for (const auto& cell : cells)
                if (map.ValidFinishTile(layer, cell[0], cell[1])) return layer.Tile(cell[0], cell[1]);
        }
    }
    return nullptr;
}

TTilePath BuildPath(TMapTile* goal)
{
    TTilePath path;
    for (TMapTile* tile = goal; tile; tile = tile->Parent)
        path.push_back(std::static_pointer_cast<TMapTile>(tile->shared_from_this()));
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

int TMap::CalcGScore(const TMapTile& a, const TMapTile& b) { return a.X == b.X || a.Y == b.Y ? 10 : 14; }

int TMap::CalcPathHeuristic(const TMapTile& a, const TMapTile& b)
{
    const int dx = std::abs(static_cast<int>(b.X) - static_cast<int>(a.X));
    const int dy = std::abs(static_cast<int>(b.Y) - static_cast<int>(a.Y));
    const int low = std::min(dx, dy);
    const int high = std::max(dx, dy);
    return 14 * low + 10 * (high - low) + a.Weight + b.Weight;
}

void TMap::FindPathNeighborNodes(TMapTile* (&slots)[8], const TMapTile& tile, const std::vector<int>& blockingTypes,
                                 int)
{
    bool walls[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            walls[i][j] = tile.Neighbours[i][j] && BlocksAsCollision(*tile.Neighbours[i][j], blockingTypes);
    int slot = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            TMapTile* neighbour = tile.Neighbours[i][j];
            bool usable = neighbour && neighbour->Blocked != 1 && !walls[i][j];
            // No squeezing between two walls that touch only at a corner.
            if (usable && i != 1 && j != 1) usable = !walls[i][1] && !walls[1][j];
            slots[slot++] = usable ? neighbour : nullptr;
        }
    }
}

int TMap::ValidFinishTile(const TMapLayer& layer, int column, int row) const
{
    const TMapTile* tile = layer.Tile(column, row);
    return tile && tile->Blocked != 1 && tile->InsideArea != 0 ? 1 : 0;
}

std::optional<TTilePath> TMap::CalculatePath(float startX, float startY, float goalX, float goalY, int layerIndex,
                                             const std::vector<int>& blockingTypes, int flag, float timeLimit)
{
    TSearchClock clock;
    TMapLayer* layer = Layer(layerIndex);
    if (!layer || !Tileset || Tileset->Width <= 0 || Tileset->Height <= 0) return std::nullopt;
    const int tw = Tileset->Width;
    const int th = Tileset->Height;
    const float ftw = static_cast<float>(tw);
    const float fth = static_cast<float>(th);
    TMapTile* start = layer->Tile(static_cast<int>(std::floor(startX / ftw)), static_cast<int>(std::floor(startY / fth)));
    const int goalColumn = static_cast<int>(std::floor(goalX / ftw));
    const int goalRow = static_cast<int>(std::floor(goalY / fth));
    TMapTile* goal = layer->Tile(goalColumn, goalRow);
    if (!start || !goal || start->InsideArea == 0) return std::nullopt;

    ResetSearchData(*layer);
    // The map's size bounds the blocked cells as usual, and the layer's own size too.
    MarkEntities(*layer, std::min(Width, layer->TileData.Width()), std::min(Height, layer->TileData.Height()), tw, th);

    if (goal->Blocked == 1 || goal->InsideArea == 0) {
        TMapTile* replacement = ReplacementGoal(*this, *layer, goalColumn, goalRow);
        if (!replacement) return std::nullopt;
        goal = replacement;
    }

    const int columns = layer->TileData.Width();
    const int rows = layer->TileData.Height();
    // Kept between searches (main thread only): a tile's slot is written when it joins the
    // open list and read only after that, so stale values never matter.
    static std::vector<uint32_t> sequenceOf;
    static std::vector<TOpenEntry> open;
    sequenceOf.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    open.clear();
    auto sequenceSlot = [&](const TMapTile& tile) -> uint32_t& {
        return sequenceOf[static_cast<std::size_t>(tile.X) * static_cast<std::size_t>(rows) + tile.Y];
    };
    uint32_t nextSequence = 0;
    auto push = [&](TMapTile& tile) {
        open.push_back({static_cast<int32_t>(tile.FScore), sequenceSlot(tile), &tile});
        std::push_heap(open.begin(), open.end(), AfterInOpenOrder);
    };

    start->GScore = 0;
    start->HScore = static_cast<float>(CalcPathHeuristic(*start, *goal));
    start->FScore = start->HScore;
    start->InOpenList = 1;
    Touch(std::static_pointer_cast<TMapTile>(start->shared_from_this()));
    sequenceSlot(*start) = nextSequence++;
    push(*start);

    bool found = false;
    while (!open.empty()) {
        if (static_cast<double>(clock.Elapsed()) > static_cast<double>(timeLimit)) return std::nullopt;
        std::pop_heap(open.begin(), open.end(), AfterInOpenOrder);
        const TOpenEntry entry = open.back();
        open.pop_back();
        TMapTile& current = *entry.Tile;
        if (current.InOpenList != 1 || entry.F != static_cast<int32_t>(current.FScore)) continue;
        if (&current == goal) {
            found = true;
            break;
        }
        current.InOpenList = 0;
        current.InClosedList = 1;

        TMapTile* neighbours[8];
        FindPathNeighborNodes(neighbours, current, blockingTypes, flag);
        for (TMapTile* neighbour : neighbours) {
            if (!neighbour || neighbour->InClosedList == 1) continue;
            const float tentative = std::trunc(current.GScore + static_cast<float>(CalcGScore(current, *neighbour)));
            const bool joining = neighbour->InOpenList != 1;
            if (!joining && tentative >= neighbour->GScore) continue;
            neighbour->Parent = &current;
            neighbour->GScore = tentative;
            neighbour->HScore = static_cast<float>(CalcPathHeuristic(*neighbour, *goal));
            neighbour->FScore = neighbour->GScore + neighbour->HScore;
            if (joining) {
                neighbour->InOpenList = 1;
                Touch(std::static_pointer_cast<TMapTile>(neighbour->shared_from_this()));
                sequenceSlot(*neighbour) = nextSequence++;
            }
            push(*neighbour);
        }
    }

    ++PathSearchCount;
    PathSearchTime += static_cast<int32_t>(clock.Elapsed());
    if (!found) {
        ++PathSearchFailures;
        return std::nullopt;
    }
    return SimplifyPath(BuildPath(goal), 4);
}
