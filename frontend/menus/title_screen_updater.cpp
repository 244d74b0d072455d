/*
 * Joins the self-update to the menus through two stored callbacks: the updater's messages open as
 * menu message boxes, and the title screen gets an adapter that forwards steps, status and
 * progress. WireTitleScreenUpdater starts nothing itself; an updater is made only when NewUpdater
 * is called.
 */
#include "frontend/menus/title_screen_updater.h"

#include "frontend/menus/menu_screen.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/title_screen_services.h"
#include "net/updater.h"

namespace {

class TMenuUpdaterMessageBox : public TUpdaterMessageBox {
public:
    explicit TMenuUpdaterMessageBox(Ref<TMessageBoxMenuDialog> box) : _box(std::move(box)) {}
    // Closing is a number; anything but 0 counts as closed.
    bool Closed() const override { return _box->Closing != 0; }

private:
    Ref<TMessageBoxMenuDialog> _box;
};

class TTitleScreenSelfUpdate : public TSelfUpdate {
public:
    explicit TTitleScreenSelfUpdate(Ref<TUpdater> updater) : _updater(std::move(updater)) {}
    void MainLoop() override { _updater->MainLoop(); }
    std::string CurrentStatus() const override { return _updater->CurrentStatus; }
    float CurrentProgress() const override { return _updater->CurrentProgress; }

private:
    Ref<TUpdater> _updater;
};

}  // namespace

void WireTitleScreenUpdater()
{
    UpdaterServices().ShowMessage = [](const std::string& text) -> Ref<TUpdaterMessageBox> {
        TMenuScreen::CursorShown = 1;
        return std::make_shared<TMenuUpdaterMessageBox>(TMessageBoxMenuDialog::Create(text, "", {}, 0));
    };
    TitleScreenServices().NewUpdater = []() -> Ref<TSelfUpdate> {
        auto updater = std::make_shared<TUpdater>();
        // Run comes before the wrapping, so the caller receives an updater already started.
        updater->Run(0);
        return std::make_shared<TTitleScreenSelfUpdate>(updater);
    };
}
