#include "game/dynamic_paths.h"

#include "engine/text_format.h"
#include "game/game_state.h"
#include "game/network_entity.h"
#include "platform/random.h"
#include "platform/text.h"
#include "world/entity_lists.h"

#include <algorithm>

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

}  // namespace

void TGameState::CalculateDynamicPaths()
{
    std::vector<std::string> groups;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const std::string group = ToLower(entity->DynamicGroup);
        if (!group.empty() && !ListHas(groups, group)) groups.push_back(group);
    });
    std::vector<std::string> chosen;
    const auto anyLeft = [&] {
        return std::any_of(groups.begin(), groups.end(), [&](const std::string& group) {
            return !ListHas(chosen, group) && CanWeAddGroup(group, chosen);
        });
    };
    while (chosen.size() < groups.size() && anyLeft()) {
        const std::string& group = groups[static_cast<std::size_t>(Rand(0, static_cast<int32_t>(groups.size()) - 1))];
        if (!ListHas(chosen, group) && CanWeAddGroup(group, chosen)) chosen.push_back(group);
    }
    DynamicPathList = std::move(chosen);
}

bool TGameState::CanWeAddGroup(const std::string& group, const std::vector<std::string>& chosen) const
{
    bool allowed = true;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (!allowed || entity->ExceptDynamicGroups.empty() || !EqualsIgnoreCase(entity->DynamicGroup, group)) return;
        for (const auto& except : SplitString(entity->ExceptDynamicGroups, ',', false))
            if (ListHas(chosen, ToLower(except))) allowed = false;
    });
    return allowed;
}

void TGameState::CullDynamicPaths()
{
    for (const auto& entity : EntityList.ToVector())
        if (!entity->DynamicGroup.empty() && ListHas(DynamicPathList, ToLower(entity->DynamicGroup)))
            DisposeQuietly(entity);
}
