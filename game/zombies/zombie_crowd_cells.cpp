#include "game/zombies/zombie_crowd_cells.h"

#include "game/zombies/zombie.h"
#include "world/entity_moves.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Larger than twice the push distance: a question covers at most two cells each way.
constexpr float CELL_SIZE = 40.0f;
// A centre farther out than this (or no number at all) has no cell: it is among the answers
// to every question, as distances out there may come out as anything.
constexpr float CELL_REACH = 1.0e7f;
constexpr int32_t NONE = -1;

std::optional<int32_t> CellCoordinate(float value)
{
    if (!(value >= -CELL_REACH && value <= CELL_REACH)) return std::nullopt;
    return static_cast<int32_t>(std::floor(value / CELL_SIZE));
}

uint64_t CellKey(int32_t column, int32_t row)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
}

std::optional<uint64_t> CellOf(const TZombie& zombie)
{
    float x = 0, y = 0;
    zombie.Centre(x, y);
    const auto column = CellCoordinate(x), row = CellCoordinate(y);
    if (!column || !row) return std::nullopt;
    return CellKey(*column, *row);
}

// Members are numbered in list order; each cell keeps the set of its members as bits by that
// number, so a question ORs the sets of its cells and reads the answer off in list order.
// Cells are found through a chain per bucket of a hash of the cell and told apart by their
// key; a cell that empties is unlinked and its slot serves the next new cell.
class TCrowdCells {
public:
    std::span<TZombie* const> Near(const TZombie& self, float distance)
    {
        if (!Current()) Rebuild();
        found_.clear();
        float x = 0, y = 0;
        self.Centre(x, y);
        const auto left = CellCoordinate(x - distance), right = CellCoordinate(x + distance);
        const auto top = CellCoordinate(y - distance), bottom = CellCoordinate(y + distance);
        if (!ZombieCrowdCellsOn || !left || !right || !top || !bottom) {
            for (const TMember& member : members_)
                if (member.Zombie != &self) found_.push_back(member.Zombie);
            return found_;
        }
        chosen_ = unplaced_;
        for (int32_t column = *left; column <= *right; ++column)
            for (int32_t row = *top; row <= *bottom; ++row) {
                const int32_t cell = Find(CellKey(column, row));
                if (cell == NONE) continue;
                const uint64_t* bits = CellBits(cell);
                for (std::size_t word = 0; word < words_; ++word) chosen_[word] |= bits[word];
            }
        for (std::size_t word = 0; word < words_; ++word)
            for (uint64_t bits = chosen_[word]; bits != 0; bits &= bits - 1) {
                TZombie* zombie = members_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))].Zombie;
                if (zombie != &self) found_.push_back(zombie);
            }
        return found_;
    }

    void Moved(TZombie& zombie)
    {
        if (!Current()) return;  // made again before the next question anyway
        const int32_t at = zombie.CrowdCellSlot;
        if (at < 0 || at >= static_cast<int32_t>(members_.size()) || members_[Index(at)].Zombie != &zombie) return;
        const auto place = CellOf(zombie);
        if (place == members_[Index(at)].Place) return;
        Leave(at);
        Enter(at, place);
    }

private:
    struct TMember {
        TZombie* Zombie;
        std::optional<uint64_t> Place;
        int32_t Cell;  // in cells_, while placed
    };
    struct TCell {
        uint64_t Key;
        int32_t Next;  // in the bucket's chain
        int32_t Count;
    };

    static std::size_t Index(int32_t at) { return static_cast<std::size_t>(at); }
    std::size_t Bucket(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask_; }
    uint64_t* CellBits(int32_t cell) { return &cellBits_[Index(cell) * words_]; }
    static void SetBit(uint64_t* bits, int32_t at) { bits[Index(at) / 64] |= uint64_t{1} << (Index(at) % 64); }
    static void ClearBit(uint64_t* bits, int32_t at) { bits[Index(at) / 64] &= ~(uint64_t{1} << (Index(at) % 64)); }

    bool Current() const
    {
        return generation_ == ZombieList.Generation() && untoldMoves_ == UntoldEntityMoves();
    }

    void Rebuild()
    {
        members_.clear();
        ZombieList.ForEachKept([&](TZombie& zombie) {
            zombie.CrowdCellSlot = static_cast<int32_t>(members_.size());
            members_.push_back(TMember{&zombie, std::nullopt, NONE});
        });
        words_ = (members_.size() + 63) / 64;
        std::size_t buckets = 64;
        while (buckets < 2 * members_.size()) buckets *= 2;
        heads_.assign(buckets, NONE);
        mask_ = buckets - 1;
        cells_.clear();
        cellBits_.clear();
        spareCells_.clear();
        unplaced_.assign(words_, 0);
        chosen_.assign(words_, 0);
        for (std::size_t at = 0; at < members_.size(); ++at)
            Enter(static_cast<int32_t>(at), CellOf(*members_[at].Zombie));
        generation_ = ZombieList.Generation();
        untoldMoves_ = UntoldEntityMoves();
    }

    int32_t Find(uint64_t key) const
    {
        for (int32_t cell = heads_[Bucket(key)]; cell != NONE; cell = cells_[Index(cell)].Next)
            if (cells_[Index(cell)].Key == key) return cell;
        return NONE;
    }

    int32_t MakeCell(uint64_t key)
    {
        int32_t cell = NONE;
        if (!spareCells_.empty()) {
            cell = spareCells_.back();
            spareCells_.pop_back();
        } else {
            cell = static_cast<int32_t>(cells_.size());
            cells_.emplace_back();
            cellBits_.resize(cellBits_.size() + words_, 0);
        }
        int32_t& head = heads_[Bucket(key)];
        cells_[Index(cell)] = TCell{key, head, 0};
        head = cell;
        return cell;
    }

    void Enter(int32_t at, const std::optional<uint64_t>& place)
    {
        TMember& member = members_[Index(at)];
        member.Place = place;
        if (!place) {
            SetBit(unplaced_.data(), at);
            return;
        }
        int32_t cell = Find(*place);
        if (cell == NONE) cell = MakeCell(*place);
        SetBit(CellBits(cell), at);
        ++cells_[Index(cell)].Count;
        member.Cell = cell;
    }

    void Leave(int32_t at)
    {
        TMember& member = members_[Index(at)];
        if (!member.Place) {
            ClearBit(unplaced_.data(), at);
            return;
        }
        const int32_t cell = member.Cell;
        member.Cell = NONE;
        ClearBit(CellBits(cell), at);
        if (--cells_[Index(cell)].Count > 0) return;
        // Its bits are all clear again, as a new cell's must be.
        for (int32_t* link = &heads_[Bucket(cells_[Index(cell)].Key)]; *link != NONE; link = &cells_[Index(*link)].Next)
            if (*link == cell) {
                *link = cells_[Index(cell)].Next;
                break;
            }
        spareCells_.push_back(cell);
    }

    std::vector<TMember> members_;
    std::size_t words_ = 0;  // of a set of members
    std::vector<int32_t> heads_;
    std::size_t mask_ = 0;
    std::vector<TCell> cells_;
    std::vector<uint64_t> cellBits_;  // words_ per cell
    std::vector<int32_t> spareCells_;
    std::vector<uint64_t> unplaced_;  // as a set of members
    std::vector<uint64_t> chosen_;
    std::vector<TZombie*> found_;
    uint64_t generation_ = std::numeric_limits<uint64_t>::max();
    uint64_t untoldMoves_ = std::numeric_limits<uint64_t>::max();
};

TCrowdCells& CrowdCells()
{
    static TCrowdCells cells;
    return cells;
}

}  // namespace

std::span<TZombie* const> ZombiesNear(const TZombie& self, float distance)
{
    return CrowdCells().Near(self, distance);
}

void ZombieMoved(TZombie& zombie) { CrowdCells().Moved(zombie); }
