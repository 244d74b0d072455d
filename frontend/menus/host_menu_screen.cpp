/*
 * Collects the settings of a game to host and hands them to StartLocalServer. The constructor
 * fills the boxes with defaults, taking port and start map from the configuration if there is an
 * engine. Pressing "Host" leads through HandleMenuEvent to Host, which checks the port before
 * anything else, ends the earlier server, stores the port in the configuration and passes the
 * remaining settings in a THostedGame.
 */
#include "frontend/menus/host_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/pak_file.h"
#include "engine/port_setting.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/screen_layout.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <algorithm>

void AddMapChoices(TComboMenuElement& box)
{
    for (const std::string& file : TPakFile::GetFiles("pak::Bin\\Maps\\")) {
        // The name loses its extension, so the type is tested on the original file name; entries
        // that are not maps or have no name are skipped.
        const std::string name = StripAll(file);
        if (name.empty() || ToLower(ExtractExt(file)) != "map") continue;
        // A map called "hub" in any letter case becomes the selection; the count before AddItem is
        // the index it is about to get.
        if (EqualsIgnoreCase(name, "hub")) box.SelectedIndex = static_cast<int>(box.Choices.size());
        box.AddItem(name, nullptr);
    }
}

namespace {

// Without a "hub" map the host screen offers the configured start map: the first map of the
// game for a new player.
void ChooseStartMapWithoutHub(TComboMenuElement& box, const std::string& startMap)
{
    const auto& choices = box.Choices;
    const auto named = [&](const std::string& name) {
        return std::find_if(choices.begin(), choices.end(),
                            [&](const std::string& choice) { return EqualsIgnoreCase(choice, name); });
    };
    // With a hub in the list the selection made by AddMapChoices stands. If the start map is not
    // listed either, the selection is left as it was.
    if (named("hub") != choices.end()) return;
    if (const auto start = named(startMap); start != choices.end())
        box.SelectedIndex = static_cast<int>(start - choices.begin());
}

}  // namespace

THostMenuScreen::THostMenuScreen()
{
    UseMenuResolution();
    const float x = ColumnX();
    const float gw = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Host Game", this);
    AddColumnLabel("Server Name:", 26, this);
    _nameBox = TTextBoxMenuElement::Create(x, 39, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    _nameBox->Text = "DV Server";
    AddColumnLabel("Port Number:", 60, this);
    _portBox = TTextBoxMenuElement::Create(x, 73, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    if (GameEngine) _portBox->Text = std::to_string(OfferedPort(*GameEngine->_configFile, "Game_Port"));
    AddColumnLabel("Map:", 94, this);
    _mapBox = TComboMenuElement::Create(x, 107, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    AddMapChoices(*_mapBox);
    if (GameEngine) ChooseStartMapWithoutHub(*_mapBox, GameEngine->_configFile->Game_StartMap);
    AddColumnLabel("Password:", 128, this);
    _passwordBox = TTextBoxMenuElement::Create(x, 141, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    _passwordBox->Masked = 1;
    // The check boxes stand between the password box and "Host", clear of both, each as wide
    // as it draws; "Advertise" leaves the cursor room beside "Friendly Fire".
    const float ffWidth = CheckBoxWidth("Friendly Fire");
    _ffCheckbox = TCheckBoxMenuElement::Create("Friendly Fire", x, 166, ffWidth, 16, this);
    _advertiseCheckbox = TCheckBoxMenuElement::Create("Advertise", x + ffWidth + MenuCursorRoom(), 166,
                                                      CheckBoxWidth("Advertise"), 16, this);
    _advertiseCheckbox->Checked = 1;
    // Half its width of 100 is taken from the middle, which centres the button: a width of 320
    // puts it from 110 to 210.
    _hostButton = TButtonMenuElement::Create("Host", gw / 2 - 50, 190, 100, SCREEN_BUTTON_HEIGHT, this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void THostMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void THostMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    if (source == _backButton.get())
        ReturnToGameMenu();
    else if (source == _hostButton.get())
        Host();
}

void THostMenuScreen::Host()
{
    if (!GameEngine) return;
    // Refused here, the player still has the screen to correct it, and no earlier game ends.
    const int32_t port = PortInText(_portBox->Text);
    // Zero stands for text that is not a usable port.
    if (port == 0) {
        TMessageBoxMenuDialog::Create(TYPED_PORT_PROBLEM, "", {"Ok"}, 0);
        return;
    }
    // Done only after the port is accepted, and before StartLocalServer replaces
    // LocalServerProcess. The earlier server is gone even if the new one then fails to start.
    CloseServerProcess();
    // The port stays the player's setting; everything else is this game's.
    GameEngine->_configFile->Game_Port = port;
    THostedGame game;
    const int map = _mapBox->SelectedIndex;
    // With no valid selection, as when no maps were found, game.Map keeps its default.
    if (map >= 0 && map < static_cast<int>(_mapBox->Choices.size())) game.Map = _mapBox->Choices[static_cast<std::size_t>(map)];
    game.ServerName = _nameBox->Text;
    game.Password = _passwordBox->Text;
    // The box asks the opposite of the setting: ticked gives 0, unticked gives 1.
    game.DoNotAdvertise = _advertiseCheckbox->Checked == 1 ? 0 : 1;
    game.FriendlyFire = _ffCheckbox->Checked;
    // The port is not part of game: StartLocalServer reads it from the configuration, so it must
    // be stored there before this call, which also waits for the server to report or time out.
    StartLocalServer(game);
}
