/*
 * Builds the vote screens and turns their button presses into votes of the session. The first
 * screen leads to a chooser for a player or a map, or calls the restart vote at once. A chooser
 * passes its vote type and an argument text to the session through CallVoteAndClose. The screens'
 * Update handles the drained menu events before the base class runs, and going back makes a new
 * in-game menu.
 */
#include "frontend/menus/vote_menu_screens.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/menu_session_services.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/menus/sub_menu_screen.h"

#include <string>

namespace {

constexpr float VOTE_BUTTON_WIDTH = 150;
constexpr float VOTE_BUTTON_SPACING = 20;

std::vector<TMenuParticipant> SessionParticipants()
{
    // The hook may be unset; the empty list then leaves out the kick button and gives the kick
    // chooser no choices.
    const auto& participants = MenuSessionServices().Participants;
    return participants ? participants() : std::vector<TMenuParticipant>();
}

// Calls the vote and closes the in-game menu.
void CallVoteAndClose(int type, const std::string& argument)
{
    auto& session = MenuSessionServices();
    CallService(session.CallVote, type, argument);
    CallService(session.ToggleSubMenu);
}

// The chooser of a vote screen, under its grey label in the middle, and its "Call Vote!".
Ref<TComboMenuElement> AddVoteChooser(const std::string& label, TMenuScreen* screen)
{
    // The width is read at this moment, so constructors call this between UseMenuResolution and
    // UseWindowResolution. At a width of 800, label and chooser both start at x 321.
    const float gw = static_cast<float>(GraphicsWidth());
    TTextMenuElement::Create(label, gw / 2 - 79, 80, screen, 180, 180, 180);
    return TComboMenuElement::Create(gw / 2 - 79, 97, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, screen);
}

Ref<TButtonMenuElement> AddCallVoteButton(TMenuScreen* screen)
{
    return TButtonMenuElement::Create("Call Vote!", static_cast<float>(GraphicsWidth()) / 2 - 49, 128,
                                      SCREEN_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, screen);
}

}  // namespace

TVoteMenuScreen::TVoteMenuScreen()
{
    UseMenuResolution();
    const float x = static_cast<float>(GraphicsWidth()) / 2 - VOTE_BUTTON_WIDTH / 2;
    float y = static_cast<float>(GraphicsHeight()) / 2 - 30;
    // The row moves down only when a button is really made. At a height of 600 the buttons stand
    // at 270, 290 and 310; without "Kick Player", "Change Map" gets 270 and no gap is left.
    auto button = [&](const std::string& text) {
        auto made = TButtonMenuElement::Create(text, x, y, VOTE_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
        y += VOTE_BUTTON_SPACING;
        return made;
    };
    AddScreenTitle(".Call Vote", this);
    // Alone in a game there is nobody else to kick; the next button takes the place.
    if (SessionParticipants().size() >= 2) _kickButton = button("Kick Player");
    _changeMapButton = button("Change Map");
    _restartButton = button("Restart Map");
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TVoteMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TVoteMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    // Buttons are told apart by pointer. _kickButton stays null when it was not made, so it is
    // tested first: an event without a source would otherwise match it and open the kick screen.
    const TObject* source = event.Source.get();
    if (source == _backButton.get())
        std::make_shared<TSubMenuScreen>()->Activate(0);
    else if (_kickButton && source == _kickButton.get())
        std::make_shared<TKickVoteMenuScreen>()->Activate(0);
    else if (source == _changeMapButton.get())
        std::make_shared<TChangeMapVoteMenuScreen>()->Activate(0);
    else if (source == _restartButton.get())
        CallVoteAndClose(VOTE_RESTART_MAP, "");
}

TKickVoteMenuScreen::TKickVoteMenuScreen()
{
    UseMenuResolution();
    AddScreenTitle(".Kick Player", this);
    _textbox = AddVoteChooser("Player To Kick:", this);
    // Name and id are added in the same pass, so choice number i belongs to _participantIds[i].
    // Adding or skipping a choice on one side only would send the vote against another player. The
    // ids are those from when the screen was made.
    for (const TMenuParticipant& participant : SessionParticipants()) {
        // A participant "P1" with the colour 255, 0, 0 is listed as "[c=255,0,0]P1[/c]".
        _textbox->AddItem("[c=" + std::to_string(participant.Red) + "," + std::to_string(participant.Green) + "," +
                              std::to_string(participant.Blue) + "]" + participant.Username + "[/c]",
                          nullptr);
        _participantIds.push_back(participant.Id);
    }
    _submitButton = AddCallVoteButton(this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TKickVoteMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TKickVoteMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    // The index is checked against the ids before use: with nothing chosen or an empty list, "Call
    // Vote!" does nothing and the screen stays open.
    const int chosen = _textbox->SelectedIndex;
    if (source == _submitButton.get() && chosen >= 0 && chosen < static_cast<int>(_participantIds.size()))
        CallVoteAndClose(VOTE_KICK, std::to_string(_participantIds[static_cast<std::size_t>(chosen)]));
    else if (source == _backButton.get())
        std::make_shared<TSubMenuScreen>()->Activate(0);
}

TChangeMapVoteMenuScreen::TChangeMapVoteMenuScreen()
{
    UseMenuResolution();
    AddScreenTitle(".Change Map", this);
    _textbox = AddVoteChooser("Change Map To:", this);
    AddMapChoices(*_textbox);
    _submitButton = AddCallVoteButton(this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TChangeMapVoteMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TChangeMapVoteMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    const int chosen = _textbox->SelectedIndex;
    // Here the text of the choice is itself the argument of the vote, so no second list has to be
    // kept in step as for the kick vote.
    if (source == _submitButton.get() && chosen >= 0 && chosen < static_cast<int>(_textbox->Choices.size()))
        CallVoteAndClose(VOTE_CHANGE_MAP, _textbox->Choices[static_cast<std::size_t>(chosen)]);
    else if (source == _backButton.get())
        std::make_shared<TSubMenuScreen>()->Activate(0);
}
