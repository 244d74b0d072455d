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

// What the search reads of each cell's tile, one byte a cell: whether the grid slot has a
// tile and whether that tile is a wall for the blocking types. Reading the tiles themselves,
// scattered objects, costs a cache miss per cell, so the flags are kept between searches for
// one layer and list of blocking types, and made again once TileCollisionGeneration moves on
// (every collision write and every change of a grid slot advances it).
constexpr uint8_t CELL_WALL = 1, CELL_BLOCKED = 2, CELL_OPEN = 4, CELL_CLOSED = 8, CELL_MISSING = 16;

struct TWallMap {
    std::weak_ptr<TObject> Layer;
    uint64_t Generation = 0;
    std::vector<int> BlockingTypes;
    std::vector<uint8_t> Flags;
};

const std::vector<uint8_t>& WallFlags(const TMapLayer& layer, const std::shared_ptr<TObject>& self,
                                      const std::vector<int>& blockingTypes)
{
    static TWallMap walls;
    const uint64_t generation = TileCollisionGeneration();
    if (self && walls.Layer.lock() == self && walls.Generation == generation && walls.BlockingTypes == blockingTypes)
        return walls.Flags;
    walls.Flags.clear();
    for (const auto& tile : layer.TileData.Tiles())
        walls.Flags.push_back(!tile ? CELL_MISSING : BlocksAsCollision(*tile, blockingTypes) ? CELL_WALL : 0);
    walls.Layer = self;
    walls.Generation = generation;
    walls.BlockingTypes = blockingTypes;
    return walls.Flags;
}

// The search keeps its own data in one dense array of cells. A cell's entry belongs to the
// current search when its stamp matches; it is filled from the wall flags the first time the
// search looks at it.
struct TSearchCell {
    uint32_t Stamp;
    int32_t G;
    int32_t Parent;  // cell index, -1 for none
    uint32_t Sequence;
    uint16_t Weight;
    uint8_t Flags;
};

// The open list, a 4-ary min-heap ordered by F, then by when the cell first joined the list:
// that is the order a scan of the list in insertion order for the strictly lowest F would
// find. Both go into one key (F is never negative). A cell whose G drops gets a fresh entry
// with its old sequence number; outdated entries are skipped when they come up.
struct TOpenEntry {
    uint64_t Key;
    int32_t Cell;
    int32_t G;
};

class TOpenList {
public:
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    void Push(int32_t f, uint32_t sequence, int32_t cell, int32_t g)
    {
        const TOpenEntry entry{static_cast<uint64_t>(static_cast<uint32_t>(f)) << 32 | sequence, cell, g};
        std::size_t hole = entries_.size();
        entries_.push_back(entry);
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 4;
            if (entries_[parent].Key <= entry.Key) break;
            entries_[hole] = entries_[parent];
            hole = parent;
        }
        entries_[hole] = entry;
    }

    TOpenEntry Pop()
    {
        const TOpenEntry top = entries_.front();
        const TOpenEntry last = entries_.back();
        entries_.pop_back();
        const std::size_t size = entries_.size();
        if (size == 0) return top;
        std::size_t hole = 0;
        for (;;) {
            const std::size_t first = 4 * hole + 1;
            if (first >= size) break;
            std::size_t best = first;
            const std::size_t end = std::min(first + 4, size);
            for (std::size_t child = first + 1; child < end; ++child)
                if (entries_[child].Key < entries_[best].Key) best = child;
            if (last.Key <= entries_[best].Key) break;
            entries_[hole] = entries_[best];
            hole = best;
        }
        entries_[hole] = last;
        return top;
    }

private:
    std::vector<TOpenEntry> entries_;
};

// Kept between searches (main thread only, like the searches).
struct TSearchCells {
    std::vector<TSearchCell> Cells;
    TOpenList Open;
    uint32_t Stamp = 0;

    void Begin(std::size_t count)
    {
        if (Cells.size() < count) Cells.resize(count, TSearchCell{});
        if (++Stamp == 0) {
            for (auto& cell : Cells) cell.Stamp = 0;
            Stamp = 1;
        }
        Open.Clear();
    }
};

TSearchCells& SearchCells()
{
    static TSearchCells cells;
    return cells;
}

// The tiles whose Blocked and Weight marks the last search wrote. Every other tile of that
// layer still holds the reset values, so a following search on the same layer resets only
// these; a search on another layer resets its whole grid. TouchedCells are the grid cells of
// the searched layer that hold such tiles.
struct TSearchScratch {
    std::weak_ptr<TObject> Layer;
    std::vector<std::shared_ptr<TMapTile>> Touched;
    std::vector<int32_t> TouchedCells;
};

TSearchScratch& Scratch()
{
    static TSearchScratch scratch;
    return scratch;
}

void ResetTile(TMapTile& tile)
{
    tile.Blocked = 0;
    tile.Weight = 0;
}

void ResetSearchData(TMapLayer& layer, const std::shared_ptr<TObject>& self)
{
    TSearchScratch& scratch = Scratch();
    if (self && scratch.Layer.lock() == self) {
        for (const auto& tile : scratch.Touched) ResetTile(*tile);
    } else {
        for (const auto& tile : layer.TileData.Tiles())
            if (tile) ResetTile(*tile);
    }
    scratch.Touched.clear();
    scratch.TouchedCells.clear();
    scratch.Layer = self;
}

void Touch(const std::shared_ptr<TMapTile>& tile, int32_t cell)
{
    Scratch().Touched.push_back(tile);
    if (cell >= 0) Scratch().TouchedCells.push_back(cell);
}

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
                    Touch(tile, column * layer.TileData.Height() + row);
                }
            }
        }
        if (entity->_currentPath && !entity->_currentPath->empty()) {
            // A path tile weighs on the cell of its own column and row when it sits there.
            for (const auto& tile : *entity->_currentPath) {
                tile->Weight = static_cast<uint16_t>(static_cast<int64_t>(tile->Weight + Rnd(80, 150)));
                const bool inGrid = layer.Tile(tile->X, tile->Y) == tile.get();
                Touch(tile, inGrid ? tile->X * layer.TileData.Height() + tile->Y : -1);
            }
        }
    }
}

// The first valid cell of the rings around (column, row), as column and row; false for none.
bool ReplacementGoal(const TMap& map, const TMapLayer& layer, int& column, int& row)
{
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const int cells[8][2] = {{column - i, row},     {column + i, row},     {column, row + j},
                                     {column, row - j},     {column - i, row + j}, {column + i, row + j},
                                     {column - i, row - j}, {column + i, row - j}};
            for (const auto& cell : cells) {
                if (map.ValidFinishTile(layer, cell[0], cell[1])) {
                    column = cell[0];
                    row = cell[1];
                    return true;
                }
            }
        }
    }
    return false;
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
    const int startColumn = static_cast<int>(std::floor(startX / ftw));
    const int startRow = static_cast<int>(std::floor(startY / fth));
    int goalColumn = static_cast<int>(std::floor(goalX / ftw));
    int goalRow = static_cast<int>(std::floor(goalY / fth));
    const TMapTile* start = layer->Tile(startColumn, startRow);
    const TMapTile* goal = layer->Tile(goalColumn, goalRow);
    if (!start || !goal || start->InsideArea == 0) return std::nullopt;

    const auto self = layer->weak_from_this().lock();
    ResetSearchData(*layer, self);
    // The map's size bounds the blocked cells as usual, and the layer's own size too.
    MarkEntities(*layer, std::min(Width, layer->TileData.Width()), std::min(Height, layer->TileData.Height()), tw, th);

    if ((goal->Blocked == 1 || goal->InsideArea == 0) && !ReplacementGoal(*this, *layer, goalColumn, goalRow))
        return std::nullopt;

    const int columns = layer->TileData.Width();
    const int rows = layer->TileData.Height();
    const auto& tiles = layer->TileData.Tiles();
    const std::vector<uint8_t>& walls = WallFlags(*layer, self, blockingTypes);
    TSearchCells& search = SearchCells();
    search.Begin(tiles.size());
    std::vector<TSearchCell>& cells = search.Cells;
    const uint32_t stamp = search.Stamp;
    // Cells next to each other in the grid are neighbours, as the layer links its tiles; an
    // empty slot of the grid is no cell at all.
    auto cellAt = [&](int32_t index) -> TSearchCell& {
        TSearchCell& cell = cells[static_cast<std::size_t>(index)];
        if (cell.Stamp != stamp) cell = TSearchCell{stamp, 0, -1, 0, 0, walls[static_cast<std::size_t>(index)]};
        return cell;
    };
    for (const int32_t index : Scratch().TouchedCells) {
        TSearchCell& cell = cellAt(index);
        const TMapTile& tile = *tiles[static_cast<std::size_t>(index)];
        cell.Weight = tile.Weight;
        if (tile.Blocked == 1) cell.Flags |= CELL_BLOCKED;
    }

    const int32_t goalIndex = goalColumn * rows + goalRow;
    const int32_t goalWeight = cellAt(goalIndex).Weight;
    auto heuristic = [&](int32_t index, const TSearchCell& cell) {
        const int32_t dx = std::abs(index / rows - goalColumn);
        const int32_t dy = std::abs(index % rows - goalRow);
        const int32_t low = std::min(dx, dy);
        return 14 * low + 10 * (std::max(dx, dy) - low) + cell.Weight + goalWeight;
    };
    uint32_t nextSequence = 0;
    auto push = [&](int32_t index, const TSearchCell& cell) {
        search.Open.Push(cell.G + heuristic(index, cell), cell.Sequence, index, cell.G);
    };

    const int32_t startIndex = startColumn * rows + startRow;
    TSearchCell& startCell = cellAt(startIndex);
    startCell.Flags |= CELL_OPEN;
    startCell.Sequence = nextSequence++;
    push(startIndex, startCell);
    bool found = false;
    while (!search.Open.Empty()) {
        if (static_cast<double>(clock.Elapsed()) > static_cast<double>(timeLimit)) return std::nullopt;
        const TOpenEntry entry = search.Open.Pop();
        TSearchCell& current = cells[static_cast<std::size_t>(entry.Cell)];
        if (!(current.Flags & CELL_OPEN) || entry.G != current.G) continue;
        if (entry.Cell == goalIndex) {
            found = true;
            break;
        }
        current.Flags = static_cast<uint8_t>((current.Flags & ~CELL_OPEN) | CELL_CLOSED);

        // The same neighbour rule as FindPathNeighborNodes, over the dense cells.
        const int column = entry.Cell / rows, row = entry.Cell % rows;
        int32_t neighbourIndex[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const bool inGrid = (i != 1 || j != 1) && column + i - 1 >= 0 && column + i - 1 < columns &&
                                    row + j - 1 >= 0 && row + j - 1 < rows;
                const int32_t index = inGrid ? entry.Cell + (i - 1) * rows + (j - 1) : -1;
                neighbourIndex[i][j] = index;
            }
        }
        bool walls[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const int32_t index = neighbourIndex[i][j];
                const uint8_t flags = index >= 0 ? cellAt(index).Flags : CELL_MISSING;
                neighbourIndex[i][j] = flags & CELL_MISSING ? -1 : index;
                walls[i][j] = flags & CELL_WALL;
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const int32_t index = neighbourIndex[i][j];
                if (index < 0 || walls[i][j]) continue;
                if (i != 1 && j != 1 && (walls[i][1] || walls[1][j])) continue;
                TSearchCell& neighbour = cells[static_cast<std::size_t>(index)];
                if (neighbour.Flags & (CELL_BLOCKED | CELL_CLOSED)) continue;
                const int32_t tentative = current.G + (i == 1 || j == 1 ? 10 : 14);
                const bool joining = !(neighbour.Flags & CELL_OPEN);
                if (!joining && tentative >= neighbour.G) continue;
                neighbour.Parent = entry.Cell;
                neighbour.G = tentative;
                if (joining) {
                    neighbour.Flags |= CELL_OPEN;
                    neighbour.Sequence = nextSequence++;
                }
                push(index, neighbour);
            }
        }
    }

    ++PathSearchCount;
    PathSearchTime += static_cast<int32_t>(clock.Elapsed());
    if (!found) {
        ++PathSearchFailures;
        return std::nullopt;
    }
    TTilePath path;
    for (int32_t index = goalIndex; index >= 0; index = cells[static_cast<std::size_t>(index)].Parent)
        path.push_back(tiles[static_cast<std::size_t>(index)]);
    std::reverse(path.begin(), path.end());
    return SimplifyPath(std::move(path), 4);
}
