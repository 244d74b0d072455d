#include "game/zombies/zombie_crowd_cells.h"

#include "game/zombies/zombie.h"
#include "world/entity_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr float CELL_SIZE = 32.0f;
// A centre farther out than this (or no number at all) has no cell: it is among the answers
// to every question, as distances out there may come out as anything.
constexpr float CELL_REACH = 1.0e7f;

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
                const auto cell = cells_.find(CellKey(column, row));
                if (cell != cells_.end()) chosen_.insert(chosen_.end(), cell->second.begin(), cell->second.end());
            }
        // Members are numbered in list order, and each stands in one cell at most.
        std::sort(chosen_.begin(), chosen_.end());
        for (const int32_t index : chosen_) {
            TZombie* zombie = members_[static_cast<std::size_t>(index)].Zombie;
            if (zombie != &self) found_.push_back(zombie);
        }
        return found_;
    }

    void Moved(const TZombie& zombie)
    {
        if (!Current()) return;  // made again before the next question anyway
        const auto known = index_.find(&zombie);
        if (known == index_.end()) return;
        TMember& member = members_[static_cast<std::size_t>(known->second)];
        const auto cell = CellOf(zombie);
        if (cell == member.Cell) return;
        Leave(known->second, member.Cell);
        member.Cell = cell;
        Enter(known->second, cell);
    }

private:
    struct TMember {
        TZombie* Zombie;
        std::optional<uint64_t> Cell;
    };

    bool Current() const
    {
        return generation_ == ZombieList.Generation() && untoldMoves_ == UntoldEntityMoves();
    }

    void Rebuild()
    {
        members_.clear();
        index_.clear();
        unplaced_.clear();
        for (auto& [key, members] : cells_) members.clear();
        ZombieList.ForEachKept([&](TZombie& zombie) {
            const auto index = static_cast<int32_t>(members_.size());
            members_.push_back(TMember{&zombie, CellOf(zombie)});
            index_.emplace(&zombie, index);
            Enter(index, members_.back().Cell);
        });
        generation_ = ZombieList.Generation();
        untoldMoves_ = UntoldEntityMoves();
    }

    void Enter(int32_t index, const std::optional<uint64_t>& cell)
    {
        (cell ? cells_[*cell] : unplaced_).push_back(index);
    }

    void Leave(int32_t index, const std::optional<uint64_t>& cell)
    {
        std::vector<int32_t>& members = cell ? cells_[*cell] : unplaced_;
        const auto at = std::find(members.begin(), members.end(), index);
        if (at == members.end()) return;
        *at = members.back();
        members.pop_back();
    }

    std::vector<TMember> members_;
    std::unordered_map<const TZombie*, int32_t> index_;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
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

void ZombieMoved(const TZombie& zombie) { CrowdCells().Moved(zombie); }
