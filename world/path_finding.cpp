#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/phase_clock.h"
#include "platform/random.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/path_statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {
bool BlocksAsCollision(const TMapTile& tile, const std::vector<int>& blockingTypes)
{
    return tile.CollisionFrame >= 0 &&
           std::find(blockingTypes.begin(), blockingTypes.end(), tile.CollisionMode) != blockingTypes.end();
}

// Every exit of a search, early failures included, adds to the running total. The time limit
// counts whole milliseconds; a completed search's own time keeps the fraction, as most take
// less than one.
class TSearchClock {
public:
    TSearchClock() : preciseStart_(PreciseMilliSecs()), start_(static_cast<int64_t>(preciseStart_)) {}
    ~TSearchClock() { TotalPathSearchTime += Elapsed(); }
    int64_t Elapsed() const { return MilliSecs() - start_; }
    double PreciseElapsed() const { return PreciseMilliSecs() - preciseStart_; }

private:
    double preciseStart_;
    int64_t start_;
};

// What the search reads of each cell's tile: the steps out of the cell that walls allow, one
// bit per neighbour in the grid's column-by-column order (the neighbour is in the grid, has a
// tile that is no wall for the blocking types, and a diagonal step squeezes between no two
// walls). Reading the tiles themselves, scattered objects, costs a cache miss per cell, so
// the steps are kept between searches for each layer and list of blocking types, and made
// again once TileCollisionGeneration moves on (every collision write and every change of a
// grid slot advances it).
constexpr int STEP_COUNT = 8;
// The neighbour [i][j] of each step; the cell itself is [1][1].
constexpr int STEP_I[STEP_COUNT] = {0, 0, 0, 1, 1, 2, 2, 2};
constexpr int STEP_J[STEP_COUNT] = {0, 1, 2, 0, 2, 0, 1, 2};
// What each step adds to G: 14 on a diagonal, 10 along the grid.
constexpr int32_t STEP_COST[STEP_COUNT] = {14, 10, 14, 10, 10, 14, 10, 14};

struct TStepMap {
    std::weak_ptr<TObject> Layer;
    uint64_t Generation = 0;
    std::vector<int> BlockingTypes;
    std::vector<uint8_t> Steps;
    uint64_t LastUse = 0;
};

void MakeSteps(TStepMap& map, const TTileGrid& grid, const std::vector<int>& blockingTypes)
{
    const int columns = grid.Width(), rows = grid.Height();
    enum : uint8_t { OPEN, WALL, MISSING };
    std::vector<uint8_t> kinds;
    kinds.reserve(grid.Tiles().size());
    for (const auto& tile : grid.Tiles())
        kinds.push_back(!tile ? MISSING : BlocksAsCollision(*tile, blockingTypes) ? WALL : OPEN);
    auto kind = [&](int column, int row) {
        return grid.Contains(column, row) ? kinds[static_cast<std::size_t>(column * rows + row)] : uint8_t{MISSING};
    };
    map.Steps.assign(kinds.size(), 0);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            uint8_t steps = 0;
            for (int s = 0; s < STEP_COUNT; ++s) {
                const int i = STEP_I[s], j = STEP_J[s];
                if (kind(column + i - 1, row + j - 1) != OPEN) continue;
                // No squeezing between two walls that touch only at a corner.
                if (i != 1 && j != 1 && (kind(column + i - 1, row) == WALL || kind(column, row + j - 1) == WALL))
                    continue;
                steps |= static_cast<uint8_t>(1 << s);
            }
            map.Steps[static_cast<std::size_t>(column * rows + row)] = steps;
        }
    }
}

const std::vector<uint8_t>& WallSteps(const TMapLayer& layer, const std::shared_ptr<TObject>& self,
                                      const std::vector<int>& blockingTypes)
{
    // A few maps are kept, so searches that take turns on different layers keep theirs.
    static std::array<TStepMap, 4> maps;
    static uint64_t uses = 0;
    TStepMap* chosen = &maps[0];
    bool same = false;
    for (auto& map : maps) {
        if (self && map.Layer.lock() == self && map.BlockingTypes == blockingTypes) {
            chosen = &map;
            same = true;
            break;
        }
        if (map.LastUse < chosen->LastUse) chosen = &map;
    }
    chosen->LastUse = ++uses;
    const uint64_t generation = TileCollisionGeneration();
    if (same && chosen->Generation == generation) return chosen->Steps;
    MakeSteps(*chosen, layer.TileData, blockingTypes);
    chosen->Layer = self;
    chosen->Generation = generation;
    chosen->BlockingTypes = blockingTypes;
    return chosen->Steps;
}

constexpr uint8_t CELL_BLOCKED = 1, CELL_OPEN = 2, CELL_CLOSED = 4;

// The marks of the three cells from marks[0] to marks[2] (one column's rows around a cell), a
// byte each, read at once; marks[3] is read too, and left out.
uint32_t ThreeMarks(const uint8_t* marks)
{
    uint32_t bytes;
    if constexpr (std::endian::native == std::endian::little) std::memcpy(&bytes, marks, sizeof bytes);
    else bytes = static_cast<uint32_t>(marks[0] | marks[1] << 8 | marks[2] << 16);
    return bytes & 0xFFFFFFu;
}

// Bits 0, 8 and 16 to bits 0, 1 and 2: no two partial products meet on a bit, so nothing
// carries into the three taken.
uint32_t PackThree(uint32_t lowBits) { return (lowBits * (1u << 16 | 1u << 9 | 1u << 2)) >> 16 & 7u; }

// Of three marks, those closed or blocked, and those open, as bits 0 to 2.
uint32_t TakenOfThree(uint32_t marks)
{
    static_assert(CELL_BLOCKED == 1 && CELL_CLOSED == 4);
    return PackThree((marks | marks >> 2) & 0x010101u);
}
uint32_t OpenOfThree(uint32_t marks)
{
    static_assert(CELL_OPEN == 2);
    return PackThree(marks >> 1 & 0x010101u);
}

// The bits of three columns' cells around a cell, in the order of the steps; the cell itself
// is left out.
uint32_t StepBits(uint32_t before, uint32_t own, uint32_t after)
{
    return before | (own & 1u) << 3 | (own & 4u) << 2 | after << 5;
}
// The column of a cell (cell / rows) by a multiplication: with M = ceil(2^63 / rows),
// cell * M / 2^63 rounds down to the quotient while cell * (M * rows - 2^63) stays below
// 2^63, as it does for any cell and rows that fit int32.
class TColumnOf {
public:
    explicit TColumnOf(int32_t rows) : multiplier_(((uint64_t{1} << 63) - 1) / static_cast<uint64_t>(rows) + 1) {}
    int32_t operator()(int32_t cell) const
    {
        return static_cast<int32_t>(static_cast<unsigned __int128>(static_cast<uint64_t>(cell)) * multiplier_ >> 63);
    }

private:
    uint64_t multiplier_;
};

constexpr uint8_t NO_STEP = 4;  // the parent step of the start cell: [1][1], the cell itself

// Reading the clock costs many rounds of the search, so it is read every few rounds only:
// every 4th while a search is young, so a short one still meets a clock that has run out,
// then every 64th, rounds that take microseconds against the clock's whole milliseconds.
constexpr uint32_t CLOCK_YOUNG_ROUNDS = 256;
bool ClockReadDue(uint32_t round) { return (round & (round < CLOCK_YOUNG_ROUNDS ? 3u : 63u)) == 0; }

// The open list, ordered by F, then by when the cell first joined the list: that is the
// order a scan of the list in insertion order for the strictly lowest F would find. F is a
// small non-negative integer, so the list is a row of buckets, one per F, each a chain of
// entries by sequence number; a cell joining for the first time has the highest number yet
// and goes to the end. A cell whose G drops gets a fresh entry with its old sequence number;
// the outdated entry has a higher F, so it comes up after the cell is closed and is skipped.
// The weights of crowded paths spread F over tens of thousands of mostly empty buckets, and
// most hold one entry at a time: a bucket holds its first entry's cell itself, so taking a
// cell reads one place in memory, and only the entries after the first lie in a pool. A bit
// per bucket says which hold entries, so the lowest is found a word at a time and a bucket
// whose bit is clear needs no clearing. The sequence numbers stay in the search's cells.
struct TOpenStore {
    static constexpr int32_t NONE = -1;
    struct TPooled {
        int32_t Cell;
        int32_t Next;  // the following entry of the bucket, or NONE
    };
    struct TBucket {
        int32_t Cell;  // of the first entry
        int32_t Next;  // the pooled entry after the first, or NONE
        int32_t Tail;  // the last pooled entry; counts only while Next is not NONE
    };
    std::vector<TBucket> Buckets;
    std::vector<uint64_t> Occupied;
    std::vector<TPooled> Pool;
};

// The open list of one search, over the kept storage. Its state is its own and stays in
// registers while the search runs: nothing outside the search can see it.
class TOpenList {
    using TPooled = TOpenStore::TPooled;
    using TBucket = TOpenStore::TBucket;
    static constexpr int32_t NONE = TOpenStore::NONE;

public:
    explicit TOpenList(TOpenStore& store) : store_(store)
    {
        if (store.Occupied.empty()) store.Occupied.push_back(0);
        std::fill(store.Occupied.begin(), store.Occupied.end(), uint64_t{0});
        store.Occupied.back() = ~uint64_t{0};
        Refresh();
    }

    bool Empty() const { return size_ == 0; }

    // A cell joining for the first time: its sequence number is the highest yet.
    [[gnu::always_inline]] void PushNew(uint32_t f, int32_t cell)
    {
        TBucket* bucket = Take(f);
        if (TakeFirst(bucket, f, cell)) return;
        Append(*bucket, AddToPool(cell));
    }

    // A cell coming back with a lower G, and its old sequence number. Its entry at the old F
    // leaves the list when it comes first in its bucket, as it mostly does, so it takes no
    // round of its own later; the lower F keeps the lowest bucket found right.
    [[gnu::always_inline]] void PushAgain(uint32_t f, uint32_t oldF, int32_t cell, const uint32_t* sequences)
    {
        TBucket& old = buckets_[oldF];
        uint64_t& oldWord = occupied_[oldF / 64];
        const uint64_t oldBit = uint64_t{1} << (oldF % 64);
        if ((oldWord & oldBit) && old.Cell == cell) {
            RemoveFirst(old, oldWord, oldBit);
            --size_;
        }
        TBucket* bucket = Take(f);
        if (TakeFirst(bucket, f, cell)) return;
        const int32_t at = AddToPool(cell);
        const int32_t last = bucket->Next == NONE ? bucket->Cell : pool_[bucket->Tail].Cell;
        if (sequences[last] < sequences[cell]) Append(*bucket, at);
        else InsertInOrder(pool_, *bucket, at, sequences);
    }

    // The lowest bucket is known before the round's pushes: the pushes only lower it.
    int32_t Pop()
    {
        TBucket& bucket = buckets_[lowest_];
        const int32_t cell = bucket.Cell;
        RemoveFirst(bucket, occupied_[lowest_ / 64], uint64_t{1} << (lowest_ % 64));
        --size_;
        lowest_ = LowestOccupiedFrom(lowest_);
        return cell;
    }

private:
    void Refresh()
    {
        buckets_ = store_.Buckets.data();
        bucketCount_ = static_cast<uint32_t>(store_.Buckets.size());
        occupied_ = store_.Occupied.data();
        pool_ = store_.Pool.data();
        poolCapacity_ = static_cast<int32_t>(store_.Pool.size());
    }

    void RemoveFirst(TBucket& bucket, uint64_t& word, uint64_t bit)
    {
        if (bucket.Next == NONE) {
            word &= ~bit;
        } else {
            const TPooled next = pool_[bucket.Next];
            bucket.Cell = next.Cell;
            bucket.Next = next.Next;
        }
    }

    [[gnu::always_inline]] TBucket* Take(uint32_t f)
    {
        if (f >= bucketCount_ || used_ == poolCapacity_) [[unlikely]] {
            Grow(store_, f, used_ == poolCapacity_);
            Refresh();
        }
        lowest_ = std::min(lowest_, f);
        ++size_;
        return &buckets_[f];
    }

    // Sets the bucket's bit; an empty bucket takes the cell as its first entry.
    [[gnu::always_inline]] bool TakeFirst(TBucket* bucket, uint32_t f, int32_t cell)
    {
        uint64_t& word = occupied_[f / 64];
        const uint64_t bit = uint64_t{1} << (f % 64);
        if (word & bit) return false;
        word |= bit;
        bucket->Cell = cell;
        bucket->Next = NONE;
        return true;
    }

    int32_t AddToPool(int32_t cell)
    {
        pool_[used_] = {cell, NONE};
        return used_++;
    }

    void Append(TBucket& bucket, int32_t at)
    {
        if (bucket.Next == NONE) bucket.Next = at;
        else pool_[bucket.Tail].Next = at;
        bucket.Tail = at;
    }

    // Out of line and apart from the list, so the list's state never leaves the search.
    // The last word of bits is set whole, past every bucket, so the search for the lowest
    // bucket ends there when the list runs empty.
    [[gnu::noinline]] static void Grow(TOpenStore& store, uint32_t f, bool poolFull)
    {
        if (f >= store.Buckets.size()) {
            store.Buckets.resize(std::size_t{f} + 1);
            store.Occupied.back() = 0;
            store.Occupied.resize(std::size_t{f} / 64 + 2, 0);
            store.Occupied.back() = ~uint64_t{0};
        }
        if (poolFull) store.Pool.resize(std::max<std::size_t>(1024, store.Pool.size() * 2));
    }

    uint32_t LowestOccupiedFrom(uint32_t from) const
    {
        uint32_t word = from / 64;
        uint64_t bits = occupied_[word] & (~uint64_t{0} << (from % 64));
        while (bits == 0) bits = occupied_[++word];
        return word * 64 + static_cast<uint32_t>(std::countr_zero(bits));
    }

    // The rare case, kept out of line: a cell coming back with its old sequence number, lower
    // than the bucket's last. A new first entry moves the old one into the pool.
    [[gnu::noinline]] static void InsertInOrder(TPooled* pool, TBucket& bucket, int32_t at, const uint32_t* sequences)
    {
        const int32_t cell = pool[at].Cell;
        const uint32_t sequence = sequences[cell];
        if (sequence < sequences[bucket.Cell]) {
            pool[at] = {bucket.Cell, bucket.Next};
            if (bucket.Next == NONE) bucket.Tail = at;
            bucket.Cell = cell;
            bucket.Next = at;
            return;
        }
        int32_t before = NONE, after = bucket.Next;
        while (sequences[pool[after].Cell] < sequence) {
            before = after;
            after = pool[after].Next;
        }
        pool[at].Next = after;
        if (before == NONE) bucket.Next = at;
        else pool[before].Next = at;
    }

    TOpenStore& store_;
    TBucket* buckets_;
    uint32_t bucketCount_;
    uint64_t* occupied_;
    TPooled* pool_;
    int32_t poolCapacity_;
    int32_t used_ = 0;
    uint32_t lowest_ = UINT32_MAX;
    int32_t size_ = 0;
};

// Kept between searches (main thread only, like the searches). The search's data lies in
// arrays by cell, each only as wide as it must be, so the cells a search walks stay in the
// cache: the marks are cleared for each search; G, sequence number and parent step count only
// while the cell is marked open or closed.
struct TSearchCells {
    std::vector<uint8_t> Marks;
    std::vector<int32_t> G;
    std::vector<uint32_t> Sequence;
    std::vector<uint8_t> ParentStep;  // i * 3 + j of the step [i][j] that reached the cell
    TOpenStore Open;

    // Marks has a margin of pad cells on either side, so the marks around any cell of the grid
    // (a word at a time) can be read before its steps are known to stay inside.
    void Begin(std::size_t count, std::size_t pad)
    {
        if (G.size() < count) {
            G.resize(count);
            Sequence.resize(count);
            ParentStep.resize(count);
        }
        Marks.assign(count + 2 * pad, 0);
    }
};

TSearchCells& SearchCells()
{
    static TSearchCells cells;
    return cells;
}

// The tiles whose Blocked marks the last search wrote (the weights of paths stay in the
// search's own cells). Every other tile of that layer still holds the reset values, so a
// following search on the same layer resets only these; a search on another layer resets its
// whole grid. TouchedCells are the grid cells of those tiles.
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
    Scratch().TouchedCells.push_back(cell);
}

// The weights the paths of other entities put on the cells of the searched layer, by cell,
// kept apart from the tiles: a path tile would cost a write to a scattered object, and a
// reset of it after the search.
class TPathWeights {
public:
    // Paths cover a good part of a crowded map, so clearing the whole row is the cheaper way.
    void Begin(std::size_t cellCount)
    {
        if (weights_.size() < cellCount) weights_.resize(cellCount);
        std::fill_n(weights_.begin(), cellCount, uint16_t{0});
    }
    // A number drawn for each of count tiles, added to the cell of each tile that has one.
    // The sums keep the whole parts in 16 bits as a tile keeps its weight: a drawn number's
    // fraction never carries into a sum of whole numbers this small.
    void AddDrawn(const int32_t* cells, std::size_t count) { RndAddWhole(80, 150, cells, count, weights_.data()); }
    const uint16_t* Data() const { return weights_.data(); }

private:
    std::vector<uint16_t> weights_;
};

TPathWeights& PathWeights()
{
    static TPathWeights weights;
    return weights;
}

// Solid path blockers mark the cells under them; the paths others follow get random weights
// so that searches spread over different routes.
void MarkEntities(TMapLayer& layer, int columns, int rows, int tw, int th)
{
    TPathWeights& weights = PathWeights();
    weights.Begin(layer.TileData.Tiles().size());
    const uint64_t generation = TileCollisionGeneration();
    static std::vector<int32_t> looked;  // the cells of a path whose kept cells are out of date
    EntityList.ForEachKept([&](const TEntity& entity) {
        if (entity.PathBlocker == 1 && entity.IsSolid == 1 && entity.Collision == 0) {
            const float bx = entity.X + static_cast<float>(entity.CollisionBoxX);
            const float by = entity.Y + static_cast<float>(entity.CollisionBoxY);
            const float bw = static_cast<float>(entity.CollisionBoxWidth);
            const float bh = static_cast<float>(entity.CollisionBoxHeight);
            const int c0 = static_cast<int>(std::max(0.0f, std::ceil(bx / static_cast<float>(tw)) - 2));
            const int c1 = static_cast<int>(
                std::min(static_cast<float>(columns - 1), std::ceil((bx + bw) / static_cast<float>(tw)) + 4));
            const int r0 = static_cast<int>(std::max(0.0f, std::ceil(by / static_cast<float>(th)) - 2));
            const int r1 = static_cast<int>(
                std::min(static_cast<float>(rows - 1), std::ceil((by + bh) / static_cast<float>(th)) + 4));
            const int32_t ex = static_cast<int32_t>(entity.X) + entity.CollisionBoxX;
            const int32_t ey = static_cast<int32_t>(entity.Y) + entity.CollisionBoxY;
            for (int column = c0; column < c1; ++column) {
                for (int row = r0; row < r1; ++row) {
                    if (!RectsOverlap(column * tw, row * th, tw, th, ex, ey, entity.CollisionBoxWidth,
                                      entity.CollisionBoxHeight))
                        continue;
                    const auto& tile = layer.TileData.At(column, row);
                    tile->Blocked = 1;
                    Touch(tile, column * layer.TileData.Height() + row);
                }
            }
        }
        if (entity._currentPath && !entity._currentPath->empty()) {
            // A path tile weighs on the cell of its own column and row when it sits there; the
            // weight is drawn for every tile all the same.
            const TTilePath& path = *entity._currentPath;
            const TEntity::TPathCells& known = entity._currentPathCells;
            const int32_t* cells = known.Cells.data();
            if (known.Layer != &layer || known.Generation != generation || known.Cells.size() != path.size()) {
                looked.resize(path.size());
                for (std::size_t i = 0; i < path.size(); ++i)
                    looked[i] = layer.Tile(path[i]->X, path[i]->Y) == path[i].get()
                                    ? path[i]->X * layer.TileData.Height() + path[i]->Y
                                    : -1;
                cells = looked.data();
            }
            weights.AddDrawn(cells, path.size());
        }
    });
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

// What the search loop reads and writes, by cell.
struct TSearchGrid {
    uint8_t* Marks;  // with a margin of a column and more on either side
    int32_t* G;
    uint32_t* Sequences;
    uint8_t* Parents;
    const uint16_t* Weights;
    const uint8_t* Steps;
    int32_t Rows;
    int32_t GoalColumn, GoalRow;
};

enum class TSearchOutcome { FOUND, NOT_FOUND, OUT_OF_TIME };

// The search's loop, a function of its own so that the compiler keeps its state in registers.
[[gnu::noinline]] TSearchOutcome Search(const TSearchGrid& grid, TOpenStore& store, int32_t startColumn,
                                        int32_t startRow, const TSearchClock& clock, float timeLimit)
{
    uint8_t* const marks = grid.Marks;
    int32_t* const gs = grid.G;
    uint32_t* const sequences = grid.Sequences;
    uint8_t* const parents = grid.Parents;
    const uint16_t* const weights = grid.Weights;
    const uint8_t* const steps = grid.Steps;
    const int32_t rows = grid.Rows, goalColumn = grid.GoalColumn, goalRow = grid.GoalRow;
    // Cells next to each other in the grid are neighbours, as the layer links its tiles.
    int32_t offsets[STEP_COUNT];
    for (int s = 0; s < STEP_COUNT; ++s) offsets[s] = (STEP_I[s] - 1) * rows + (STEP_J[s] - 1);
    const int32_t goalIndex = goalColumn * rows + goalRow;
    const int32_t goalWeight = weights[goalIndex];
    auto heuristic = [&](int32_t index, int32_t column, int32_t row) {
        const int32_t dx = std::abs(column - goalColumn);
        const int32_t dy = std::abs(row - goalRow);
        const int32_t low = std::min(dx, dy);
        return 14 * low + 10 * (std::max(dx, dy) - low) + weights[index] + goalWeight;
    };

    const TColumnOf columnOf(rows);
    const int32_t startIndex = startColumn * rows + startRow;
    uint32_t nextSequence = 0;
    marks[startIndex] = static_cast<uint8_t>(marks[startIndex] | CELL_OPEN);
    gs[startIndex] = 0;
    parents[startIndex] = NO_STEP;
    sequences[startIndex] = nextSequence++;
    TOpenList open(store);
    open.PushNew(static_cast<uint32_t>(heuristic(startIndex, startColumn, startRow)), startIndex);
    for (uint32_t round = 0; !open.Empty(); ++round) {
        if (ClockReadDue(round) && static_cast<double>(clock.Elapsed()) > static_cast<double>(timeLimit))
            return TSearchOutcome::OUT_OF_TIME;
        const int32_t cell = open.Pop();
        // A cell closed already was reached again at a lower G after this entry was made.
        if (!(marks[cell] & CELL_OPEN)) continue;
        if (cell == goalIndex) return TSearchOutcome::FOUND;
        // The steps to cells that are neither closed nor blocked, sorted out a column at a
        // time without a branch per step, into cells already open and cells reached first.
        // The marks are read before the cell's own is written: a word read over a byte just
        // written waits for the write to reach the cache.
        const uint32_t before = ThreeMarks(marks + cell - rows - 1), own = ThreeMarks(marks + cell - 1),
                       after = ThreeMarks(marks + cell + rows - 1);
        marks[cell] = static_cast<uint8_t>((marks[cell] & ~CELL_OPEN) | CELL_CLOSED);
        const uint32_t candidates = ~StepBits(TakenOfThree(before), TakenOfThree(own), TakenOfThree(after)) &
                                    steps[cell];
        const uint32_t opened = StepBits(OpenOfThree(before), OpenOfThree(own), OpenOfThree(after));
        const int32_t g = gs[cell];
        const int32_t column = columnOf(cell), row = cell - column * rows;
        auto reach = [&](int s, int32_t index, int32_t tentative) __attribute__((always_inline)) {
            parents[index] = static_cast<uint8_t>(STEP_I[s] * 3 + STEP_J[s]);
            gs[index] = tentative;
            return static_cast<uint32_t>(tentative + heuristic(index, column + STEP_I[s] - 1, row + STEP_J[s] - 1));
        };
        // The open list orders its entries by F and sequence number whatever the order of the
        // pushes, so the open cells may come first; cells reached first take their sequence
        // numbers in the grid's order.
        for (uint32_t better = candidates & opened; better != 0; better &= better - 1) {
            const int s = std::countr_zero(better);
            const int32_t index = cell + offsets[s];
            const int32_t tentative = g + STEP_COST[s], old = gs[index];
            if (tentative < old) {
                const uint32_t f = reach(s, index, tentative);
                open.PushAgain(f, f + static_cast<uint32_t>(old - tentative), index, sequences);
            }
        }
        for (uint32_t fresh = candidates & ~opened; fresh != 0; fresh &= fresh - 1) {
            const int s = std::countr_zero(fresh);
            const int32_t index = cell + offsets[s];
            marks[index] |= CELL_OPEN;
            sequences[index] = nextSequence++;
            open.PushNew(reach(s, index, g + STEP_COST[s]), index);
        }
    }
    return TSearchOutcome::NOT_FOUND;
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
    const TPhaseScope phase(TPhase::Paths);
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

    const int rows = layer->TileData.Height();
    const auto& tiles = layer->TileData.Tiles();
    const std::vector<uint8_t>& steps = WallSteps(*layer, self, blockingTypes);
    TSearchCells& search = SearchCells();
    search.Begin(tiles.size(), static_cast<std::size_t>(rows) + 2);
    uint8_t* const marks = search.Marks.data() + rows + 2;
    int32_t* const gs = search.G.data();
    uint32_t* const sequences = search.Sequence.data();
    uint8_t* const parents = search.ParentStep.data();
    const uint16_t* const weights = PathWeights().Data();
    for (const int32_t index : Scratch().TouchedCells) marks[index] |= CELL_BLOCKED;

    TSearchGrid grid{marks, gs, sequences, parents, weights, steps.data(), rows, goalColumn, goalRow};
    const TSearchOutcome outcome = Search(grid, search.Open, startColumn, startRow, clock, timeLimit);
    if (outcome == TSearchOutcome::OUT_OF_TIME) return std::nullopt;
    const bool found = outcome == TSearchOutcome::FOUND;
    const int32_t goalIndex = goalColumn * rows + goalRow;

    ++PathSearchCount;
    PathSearchTime += static_cast<float>(clock.PreciseElapsed());
    if (!found) {
        ++PathSearchFailures;
        return std::nullopt;
    }
    TTilePath path;
    for (int32_t index = goalIndex;;) {
        path.push_back(tiles[static_cast<std::size_t>(index)]);
        const int step = parents[index];
        if (step == NO_STEP) break;
        index -= (step / 3 - 1) * rows + (step % 3 - 1);
    }
    std::reverse(path.begin(), path.end());
    return SimplifyPath(std::move(path), 4);
}
