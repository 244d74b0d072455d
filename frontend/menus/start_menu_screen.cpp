/*
 * Builds the title screen and runs it in one of two modes. While _updater or _modDownloader is
 * set, Update drives only that job and its progress bar, the updater coming first; otherwise it
 * drains the menu events into HandleMenuEvent. UpdateWindow chooses the visible elements from the
 * same two pointers, so it has to run after either changes. Dialogs are kept in members until
 * their result event arrives, and are recognised by comparing its source with them.
 */
#include "frontend/menus/start_menu_screen.h"

#include "engine/console/console_commands.h"
#include "engine/console/console_services.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "frontend/menus/credits_menu_screen.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/title_screen_services.h"
#include "net/irc_bot.h"
#include "platform/clock.h"
#include "platform/text.h"

const char* const TStartMenuScreen::VERSION_NOTICE = "(c) the Drovask team";

namespace {

constexpr float BUTTON_WIDTH = 115;
constexpr float BUTTON_HEIGHT = 16;
constexpr int FIRST_START_DELAY = 600;

// Without an engine this gives an empty name, which NeedsUsername treats as not chosen, so the
// name dialog opens in that case too.
std::string ConfiguredUsername() { return GameEngine ? GameEngine->_configFile->Profile_Username : ""; }

// A player who never chose a name, or kept the placeholder, is asked for one.
bool NeedsUsername(const std::string& name) { return Trim(name).empty() || name == "n00b"; }

}  // namespace

Ref<TStartMenuScreen> ActiveStartMenuScreen()
{
    return std::dynamic_pointer_cast<TStartMenuScreen>(TMenuScreen::ActiveScreen);
}

void ActivateFreshStartScreen()
{
    TMenuScreen::DeactivateActive(1);
    // Cleared after the old screen is dropped and before the new one is activated, so that nothing
    // of the state before is left here as the screen to go back to.
    TMenuScreen::PreviousScreen = nullptr;
    std::make_shared<TStartMenuScreen>()->Activate(0);
}

TStartMenuScreenTitle::TStartMenuScreenTitle() : Timer(MilliSecs()) {}

TStartMenuScreen::TStartMenuScreen()
{
    // The sizes read below are in menu units only until UseWindowResolution at the end, so the
    // layout has to stay between the two calls. With a width of 400, a button starts at 200 - 57.5
    // = 142.5.
    UseMenuResolution();
    const float gw = static_cast<float>(GraphicsWidth()), gh = static_cast<float>(GraphicsHeight());
    const float buttonX = gw / 2 - BUTTON_WIDTH / 2;
    _startButton = TButtonMenuElement::Create("Game Start", buttonX, 135, BUTTON_WIDTH, BUTTON_HEIGHT, this);
    _optionsButton = TButtonMenuElement::Create("Options", buttonX, 153, BUTTON_WIDTH, BUTTON_HEIGHT, this);
    _creditsButton = TButtonMenuElement::Create("Credits", buttonX, 171, BUTTON_WIDTH, BUTTON_HEIGHT, this);
    _quitButton = TButtonMenuElement::Create("Quit", buttonX, 189, BUTTON_WIDTH, BUTTON_HEIGHT, this);
    for (const auto& button : {_startButton, _optionsButton, _creditsButton, _quitButton}) button->UseFade = 1;

    _updateLabel = TTextMenuElement::Create("[o]Downloading Update File ...[/o]", static_cast<float>(GraphicsWidth() / 2) - 100, 169, this,
                                            180, 180, 180);
    _updateProgBar = TProgressMenuElement::Create(static_cast<float>(GraphicsWidth() / 2) - 100, 179, 200, 16, this);
    // The label and bar are created and taken off at once: they stay hidden but keep the position
    // and size with which UpdateWindow places them later.
    _updateLabel->Dispose();
    _updateProgBar->Dispose();

    const std::string version = "Version " + std::to_string(GAME_VERSION) + " - " + VERSION_NOTICE;
    _versionLabel = TTextMenuElement::Create(version, 4, gh - 14, this, 120, 120, 120);

    if (NeedsUsername(ConfiguredUsername())) {
        _chooseNameDialog = TMessageBoxInputDialog::CreateInputDialog(
            "Please choose a username to be recognized by!\n\n(Arrows=Move Cursor, Space=Select)", "Enter Username");
        _chooseNameDialog->Choices = {"Ok"};
        CursorShown = 1;
        PreviousCursorShown = 1;
    }
    // Lies in the future, so RenderGhosts sees a negative difference at first. The first ghost
    // appears 600 + 150 = 750 ms from now.
    _menuTimer = MilliSecs() + FIRST_START_DELAY;
    UseWindowResolution();
}

// Asks the installed factory for an updater. With no factory, or a null result, it only logs and
// the menu carries on; otherwise Update runs the updater from the next frame.
void TStartMenuScreen::BeginUpdate()
{
    const auto& newUpdater = TitleScreenServices().NewUpdater;
    _updater = newUpdater ? newUpdater() : nullptr;
    if (!_updater) {
        Log("No updater is available; the update was not started.", 2);
        return;
    }
    UpdateWindow();
}

// Removes all six elements before placing one group, so repeated calls do not place an element
// twice. Some of them are already off the screen when Dispose is called, as the label and bar are
// after the constructor.
void TStartMenuScreen::UpdateWindow()
{
    for (const auto& element : std::initializer_list<Ref<TMenuElement>>{
             _startButton, _optionsButton, _creditsButton, _quitButton, _updateLabel, _updateProgBar})
        element->Dispose();
    if (!_updater && !_modDownloader) {
        for (const auto& button : {_startButton, _optionsButton, _creditsButton, _quitButton})
            PlaceMenuElement(button, button->X, button->Y, button->Width, button->Height, this);
        CursorShown = 1;
    } else {
        PlaceMenuElement(_updateLabel, _updateLabel->X, _updateLabel->Y, 0, 0, this);
        PlaceMenuElement(_updateProgBar, _updateProgBar->X, _updateProgBar->Y, _updateProgBar->Width,
                         _updateProgBar->Height, this);
        CursorShown = 0;
    }
}

// Only opens the question and keeps the location. Nothing is fetched or checked until the "Yes"
// event leads to StartModDownload.
void TStartMenuScreen::DownloadModPrompt(const std::string& name, const std::string& location,
                                         const std::string& version)
{
    _modMessageBox = TMessageBoxMenuDialog::Create(
        "You've been disconnected because you are missing a mod that the server is currently using, or you have a "
        "corrupt version of the mod.\n\nDo you wish to download the mod?\n\nName: " +
            name + "\nVersion: " + version + "\n",
        "Download Mod?", {"Yes", "No"}, 0);
    _modLocation = location;
}

// Takes a fraction from 0 to 1. The bar gets the exact percentage while the text is cut to a whole
// number: 0.756 gives 75.6 and "75 %".
void TStartMenuScreen::ShowProgress(float progress)
{
    _updateProgBar->Value = progress * 100;
    _updateProgBar->Text = std::to_string(static_cast<int>(progress * 100)) + " %";
}

void TStartMenuScreen::Update(float amount)
{
    // Both jobs return before DrainMenuEvents and the base Update, so no button or dialog is
    // handled here while one runs.
    if (_updater) {
        _updater->MainLoop();
        _updateLabel->Text = _updater->CurrentStatus();
        ShowProgress(_updater->CurrentProgress());
        return;
    }
    if (_modDownloader) {
        UpdateModDownload();
        return;
    }
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TStartMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    const TObject* source = event.Source.get();
    if (event.Id == MENU_EVENT_ACTION) {
        if (source == _startButton.get())
            std::make_shared<TGameMenuScreen>()->Activate(0);
        else if (source == _optionsButton.get())
            std::make_shared<TOptionsMenuScreen>()->Activate(0);
        else if (source == _creditsButton.get())
            std::make_shared<TCreditsMenuScreen>()->Activate(0);
        else if (source == _quitButton.get())
            ConsoleEngine().RequestClose();
    } else if (event.Id == MENU_EVENT_DIALOG_RESULT) {
        if (_modMessageBox && source == _modMessageBox.get()) {
            // Index 0 is "Yes", by the order of the choices in DownloadModPrompt. Any other result
            // just drops the dialog.
            if (_modMessageBox->SelectedIndex == 0) StartModDownload();
            _modMessageBox = nullptr;
        } else if (_chooseNameDialog && source == _chooseNameDialog.get()) {
            // Must run before the member is cleared, because it reads the text from the dialog.
            TakeUsername();
            _chooseNameDialog = nullptr;
        } else if (_restartMessageBox && source == _restartMessageBox.get()) {
            _restartMessageBox = nullptr;
            // The new mod's scripts run in a fresh process, started as the console's "restart" does.
            cc_restart({});
        }
    }
}

// Stores the trimmed name in the configuration and passes it to IRC when that exists. A blank
// entry becomes "n00b", which NeedsUsername counts as a placeholder, so the question returns the
// next time the title screen is built with that name.
void TStartMenuScreen::TakeUsername()
{
    if (!GameEngine) return;
    std::string name = Trim(_chooseNameDialog->Value);
    if (name.empty()) name = "n00b";
    GameEngine->_configFile->Profile_Username = name;
    if (GameIRC) GameIRC->ChangeNick(name);
}
