#pragma once
// What votes need beyond the session: the host restarts the in-game state's map, and a client
// plays the menu's sounds as a vote is called, counted and ended. The gameplay layer and the
// front end fill these in at start-up; until then a passed restart vote changes nothing and
// votes are silent.
#include <functional>

enum class TVoteSound { Called, Counted, Finished };

struct TVoteServices {
    std::function<void()> RestartMap;
    std::function<void(TVoteSound sound)> PlaySound;
};

TVoteServices& VoteServices();
