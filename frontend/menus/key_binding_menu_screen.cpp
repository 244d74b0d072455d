/*
 * Lists the game's actions with their keys and lets the player give one a new key. The constructor
 * makes one row for each table entry in table order, so a row's index is also its entry's index,
 * and the later steps rely on that. Choosing a row opens the key dialog; its result arrives as an
 * event in a later update, where the selected row is read again and the key is bound unless the
 * choice was cancelled.
 */
#include "frontend/menus/key_binding_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/screen_layout.h"

namespace {

constexpr int KEY_ESCAPE = 27;

}  // namespace

// The first text is the caption shown, the second the command that bindings are looked up and
// stored by. The weapon captions count from 1 and their commands from 0.
const std::array<std::pair<const char*, const char*>, TKeyBindingMenuScreen::ACTION_COUNT>
    TKeyBindingMenuScreen::_optionsInputKeyData = {{
        {"Back", "escape"},
        {"Fire", "fire"},
        {"Alt Fire", "altfire"},
        {"Up", "up"},
        {"Down", "down"},
        {"Left", "left"},
        {"Right", "right"},
        {"Strafe", "strafe"},
        {"Talk", "say"},
        {"Interact", "interact"},
        {"Vote Yes", "voteyes"},
        {"Vote No", "voteno"},
        {"Open Console", "openconsole"},
        {"Weapon Slot 1", "console weaponslot 0"},
        {"Weapon Slot 2", "console weaponslot 1"},
        {"Weapon Slot 3", "console weaponslot 2"},
        {"Weapon Slot 4", "console weaponslot 3"},
        {"Weapon Slot 5", "console weaponslot 4"},
        {"Cycle Weapon Forward", "console cycleweaponforward"},
        {"Cycle Weapon Backward", "console cycleweaponbackward"},
    }};

TKeyBindingMenuScreen::TKeyBindingMenuScreen()
{
    UseMenuResolution();
    AddScreenTitle(".Key Bindings", this);
    _listBox = TListMenuElement::Create(41, 38, static_cast<float>(GraphicsWidth()) - 54, 173, this);
    _listBox->AddColumn("Action", 0.5f);
    _listBox->AddColumn("Key", 0.5f);
    for (const auto& [caption, command] : _optionsInputKeyData) {
        auto row = std::make_shared<TMenuListRow>();
        // Code 0 is named "None": an unbound action shows that.
        row->Cells = {caption, IdentFromKey(KeyFromAction(command))};
        _listBox->AddItem(row);
    }
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TKeyBindingMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TKeyBindingMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    const TObject* source = event.Source.get();
    const int selected = _listBox->SelectedIndex;
    // The selection may lie outside the table, and it is used as an index below.
    const bool rowSelected = selected >= 0 && selected < static_cast<int>(ACTION_COUNT);
    if (event.Id == MENU_EVENT_ACTION && source == _listBox.get() && rowSelected) {
        _rebindDialog = TMessageBoxKeyBindDialog::CreateKeyBindDialog(
            std::string("Please press the key you wish to rebind the action '") + _optionsInputKeyData[selected].first +
                "' to.",
            "Bind Key");
    } else if (event.Id == MENU_EVENT_ACTION && source == _backButton.get()) {
        std::make_shared<TOptionsMenuScreen>()->Activate(0);
    } else if (event.Id == MENU_EVENT_DIALOG_RESULT && _rebindDialog && source == _rebindDialog.get()) {
        // Escape leaves the binding as it was, as a player pressing it expects: given to another
        // action it would no longer open the in-game menu. Only the Back row may take it.
        const int key = _rebindDialog->Key;
        // Escape chosen for "Fire" is a cancel, while for "Back", whose command is "escape", it is
        // bound like any other key.
        const bool cancelled =
            key == KEY_ESCAPE && rowSelected && std::string(_optionsInputKeyData[selected].second) != "escape";
        // Rebind indexes the table and the rows without a test of its own, so rowSelected has to
        // hold here.
        if (key != 0 && rowSelected && !cancelled) Rebind(key);
        _rebindDialog = nullptr;
    }
}

void TKeyBindingMenuScreen::Rebind(int key)
{
    const int selected = _listBox->SelectedIndex;
    const std::string command = _optionsInputKeyData[selected].second;
    // The old key is released first; otherwise it would go on triggering the action beside the new
    // one. An action without a key gives 0, and there is nothing to release.
    if (const int first = KeyFromAction(command)) UnBindKey(first);
    // Only the key cell is rewritten, so the list keeps its rows and its selection.
    if (auto row = std::dynamic_pointer_cast<TMenuListRow>(_listBox->Items[selected])) row->Cells[1] = IdentFromKey(key);
    // The table holds one action per key, so this also takes the key from its old action.
    BindKey(key, command);
}
