#pragma once
// What the title screen needs of parts that live outside the front end, filled in at
// start-up. An empty entry is a part that is not there: no self-update starts, no mod can
// be downloaded, no chat nick changes.
#include "frontend/menus/mod_downloader.h"
#include "frontend/menus/self_update.h"

#include <functional>
#include <string>

struct TTitleScreenServices {
    // Makes the self-update and starts it (with its menu dialogs).
    std::function<Ref<TSelfUpdate>()> NewUpdater;
    std::function<Ref<TModDownloader>()> NewModDownloader;
    // Changes the chat client's nick, when there is a chat client.
    std::function<void(const std::string& name)> ChangeNick;
};

TTitleScreenServices& TitleScreenServices();
