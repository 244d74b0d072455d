#include "game/zombies/zombie_crowd_cells.h"

#include "game/zombies/zombie.h"
#include "world/entity_moves.h"

#include <algorithm>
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

// Members by cell: a chain per bucket of a hash of the cell; cells that share a bucket are
// told apart by their key.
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
        chosen_.assign(unplaced_.begin(), unplaced_.end());
        for (int32_t column = *left; column <= *right; ++column)
            for (int32_t row = *top; row <= *bottom; ++row) {
                const uint64_t key = CellKey(column, row);
                for (int32_t at = heads_[Bucket(key)]; at != NONE; at = members_[Index(at)].Next)
                    if (members_[Index(at)].Cell == key) chosen_.push_back(at);
            }
        // Members are numbered in list order, and each stands in one cell at most.
        std::sort(chosen_.begin(), chosen_.end());
        for (const int32_t at : chosen_) {
            TZombie* zombie = members_[Index(at)].Zombie;
            if (zombie != &self) found_.push_back(zombie);
        }
        return found_;
    }

    void Moved(TZombie& zombie)
    {
        if (!Current()) return;  // made again before the next question anyway
        const int32_t at = zombie.CrowdCellSlot;
        if (at < 0 || at >= static_cast<int32_t>(members_.size()) || members_[Index(at)].Zombie != &zombie) return;
        const auto cell = CellOf(zombie);
        if (cell == members_[Index(at)].Place) return;
        Leave(at);
        Enter(at, cell);
    }

private:
    struct TMember {
        TZombie* Zombie;
        std::optional<uint64_t> Place;
        uint64_t Cell;  // Place's key while placed
        int32_t Next;   // in the bucket's chain
    };

    static std::size_t Index(int32_t at) { return static_cast<std::size_t>(at); }
    std::size_t Bucket(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask_; }

    bool Current() const
    {
        return generation_ == ZombieList.Generation() && untoldMoves_ == UntoldEntityMoves();
    }

    void Rebuild()
    {
        members_.clear();
        unplaced_.clear();
        std::size_t buckets = 64;
        while (buckets < 2 * ZombieList.Count()) buckets *= 2;
        heads_.assign(buckets, NONE);
        mask_ = buckets - 1;
        ZombieList.ForEachKept([&](TZombie& zombie) {
            const auto at = static_cast<int32_t>(members_.size());
            members_.push_back(TMember{&zombie, std::nullopt, 0, NONE});
            zombie.CrowdCellSlot = at;
            Enter(at, CellOf(zombie));
        });
        generation_ = ZombieList.Generation();
        untoldMoves_ = UntoldEntityMoves();
    }

    void Enter(int32_t at, const std::optional<uint64_t>& cell)
    {
        TMember& member = members_[Index(at)];
        member.Place = cell;
        if (!cell) {
            unplaced_.push_back(at);
            return;
        }
        member.Cell = *cell;
        int32_t& head = heads_[Bucket(*cell)];
        member.Next = head;
        head = at;
    }

    void Leave(int32_t at)
    {
        TMember& member = members_[Index(at)];
        if (!member.Place) {
            unplaced_.erase(std::find(unplaced_.begin(), unplaced_.end(), at));
            return;
        }
        for (int32_t* link = &heads_[Bucket(member.Cell)]; *link != NONE; link = &members_[Index(*link)].Next)
            if (*link == at) {
                *link = member.Next;
                break;
            }
        member.Next = NONE;
    }

    std::vector<TMember> members_;
    std::vector<int32_t> heads_;
    std::size_t mask_ = 0;
    std::vector<int32_t> unplaced_;
    std::vector<int32_t> chosen_;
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
