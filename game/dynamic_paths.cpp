#include "game/dynamic_paths.h"

#include "engine/text_format.h"
#include "game/game_state.h"
#include "game/network_entity.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/entity_lists.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

std::vector<std::string> DynamicPathList;

void SetDynamicPathList(const std::vector<std::string>& names)
{
    DynamicPathList.clear();
    for (const auto& name : names) DynamicPathList.push_back(ToLower(name));
    if (TGameState* state = CurrentGameState()) state->CullDynamicPaths();
}

namespace {

bool ListHas(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Per dynamic group (lower case), the groups its entities name as exceptions (lower case): a
// group may not join the chosen ones after any of its exceptions has.
std::unordered_map<std::string, std::vector<std::string>> GroupExceptions()
{
    std::unordered_map<std::string, std::vector<std::string>> exceptions;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (entity->DynamicGroup.empty() || entity->ExceptDynamicGroups.empty()) return;
        auto& names = exceptions[ToLower(entity->DynamicGroup)];
        for (const auto& except : SplitString(entity->ExceptDynamicGroups, ',', false)) names.push_back(ToLower(except));
    });
    return exceptions;
}

// The groups still free to join, drawn from by index; a group leaves in constant time.
class TOpenGroups {
public:
    explicit TOpenGroups(std::size_t count) : open_(count), position_(count)
    {
        std::iota(open_.begin(), open_.end(), std::size_t{0});
        std::iota(position_.begin(), position_.end(), std::size_t{0});
    }
    bool Empty() const { return open_.empty(); }
    std::size_t Size() const { return open_.size(); }
    std::size_t At(std::size_t index) const { return open_[index]; }
    void Close(std::size_t group)
    {
        const std::size_t at = position_[group];
        if (at == CLOSED) return;
        open_[at] = open_.back();
        position_[open_[at]] = at;
        open_.pop_back();
        position_[group] = CLOSED;
    }

private:
    static constexpr std::size_t CLOSED = static_cast<std::size_t>(-1);
    std::vector<std::size_t> open_;
    std::vector<std::size_t> position_;
};

}  // namespace

// Each draw picks, with equal chance, one of the groups that may still join; a group is
// barred for good once one of its exceptions is chosen. A map of thousands of groups costs
// time in step with its groups and exceptions.
void TGameState::CalculateDynamicPaths()
{
    std::vector<std::string> groups;
    std::unordered_map<std::string, std::size_t> indexOf;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const std::string group = ToLower(entity->DynamicGroup);
        if (!group.empty() && indexOf.emplace(group, groups.size()).second) groups.push_back(group);
    });
    // The groups each group bars once it is chosen.
    std::vector<std::vector<std::size_t>> bars(groups.size());
    for (const auto& [group, exceptions] : GroupExceptions()) {
        const auto barred = indexOf.find(group);
        if (barred == indexOf.end()) continue;
        for (const auto& except : exceptions)
            if (const auto chosenFirst = indexOf.find(except); chosenFirst != indexOf.end())
                bars[chosenFirst->second].push_back(barred->second);
    }
    TOpenGroups open(groups.size());
    std::vector<std::string> chosen;
    while (!open.Empty()) {
        const std::size_t group = open.At(static_cast<std::size_t>(Rand(0, static_cast<int32_t>(open.Size()) - 1)));
        chosen.push_back(groups[group]);
        open.Close(group);
        for (const std::size_t barred : bars[group]) open.Close(barred);
    }
    DynamicPathList = std::move(chosen);
}

bool TGameState::CanWeAddGroup(const std::string& group, const std::vector<std::string>& chosen) const
{
    const auto exceptions = GroupExceptions();
    const auto found = exceptions.find(ToLower(group));
    if (found == exceptions.end()) return true;
    return std::none_of(found->second.begin(), found->second.end(),
                        [&](const std::string& except) { return ListHas(chosen, except); });
}

void TGameState::CullDynamicPaths()
{
    const std::unordered_set<std::string> removed(DynamicPathList.begin(), DynamicPathList.end());
    for (const auto& entity : EntityList.ToVector())
        if (!entity->DynamicGroup.empty() && removed.count(ToLower(entity->DynamicGroup)) != 0) DisposeQuietly(entity);
}
