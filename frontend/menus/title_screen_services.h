#pragma once
// What the title screen needs of parts that live outside the front end, filled in at
// start-up. An empty entry is a part that is not there: without NewUpdater no self-update
// starts.
#include "frontend/menus/self_update.h"

#include <functional>

struct TTitleScreenServices {
    // Makes the self-update and starts it (with its menu dialogs).
    std::function<Ref<TSelfUpdate>()> NewUpdater;
};

TTitleScreenServices& TitleScreenServices();
