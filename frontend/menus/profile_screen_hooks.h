#pragma once
// The four profile screens the game hub and the in-game menu lead to (loadout, statistics,
// shop, achievements) live with the profile's own screens, which set these at start-up to
// make and activate each one; until then the buttons lead nowhere.
#include <functional>

struct TProfileScreenHooks {
    std::function<void()> OpenLoadout;
    std::function<void()> OpenStats;
    std::function<void()> OpenShop;
    std::function<void()> OpenAchievements;
};

TProfileScreenHooks& ProfileScreenHooks();
