// The updater program's entry: its own folder, the game folder, becomes the current folder;
// it reads no arguments and opens no window.
#include "platform/filesystem.h"
#include "updater/apply_update.h"

#include <csignal>

namespace {

int UpdaterEntry()
{
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes a write fail, which the update reports, instead of ending it.
    std::signal(SIGXFSZ, SIG_IGN);
    ChangeDir(ExtractDir(ExecutablePath()));
    return UpdaterMain();
}

}  // namespace

int main() { return UpdaterEntry(); }
