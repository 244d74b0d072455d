/*
 * Builds the menu shown during a game: buttons on the left, a frame with the map, mode and
 * description, and the list of participants under it. MenuSessionServices supplies the data. The
 * constructor reads the address, map, mode and vote state once, while RenderServerListItem asks
 * for the participants anew each time it draws. Update passes queued events to HandleMenuEvent,
 * which opens another screen or calls a session service.
 */
#include "frontend/menus/sub_menu_screen.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/irc_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_canvas.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/menus/vote_menu_screens.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr float SUB_MENU_BUTTON_X = 25;
constexpr float SUB_MENU_BUTTON_WIDTH = 98;
constexpr float SUB_MENU_BUTTON_HEIGHT = 16;
constexpr float LOGO_MAX_WIDTH = 103;
constexpr float LOGO_MAX_HEIGHT = 52;

// Calling an empty std::function throws, so a service that is not set gives the type's default
// instead: an empty string, 0 or false.
template <class T>
T SessionValue(const std::function<T()>& get)
{
    return get ? get() : T();
}

// A level as two digits: "05"; only the last two digits of a longer one.
std::string TwoDigitLevel(int32_t rank)
{
    std::string text = std::to_string(rank);
    // Cut before the padding, because 2 - text.size() is unsigned and would wrap round for a
    // longer text. So 7 becomes "07" and 123 becomes "23".
    if (text.size() > 2) text = text.substr(text.size() - 2);
    return std::string(2 - text.size(), '0') + text;
}

// The bounds belong to the better colour: 100 is still green, 101 to 200 yellow, and 201 red.
std::string PingTag(int32_t ping)
{
    const char* colour = ping <= 100 ? "0,255,0" : ping <= 200 ? "255,255,0" : "255,0,0";
    return std::string("[c=") + colour + "]" + std::to_string(ping) + "[/c]";
}

}  // namespace

TSubMenuScreen::TSubMenuScreen()
{
    UseMenuResolution();
    const float gw = static_cast<float>(GraphicsWidth());
    auto& session = MenuSessionServices();
    if (const auto& logo = TMainMenuState::MainMenuTitleImage) {
        // The logo keeps its proportions and fits above the buttons, left of the game's frame.
        const float scale = std::min({1.0f, LOGO_MAX_WIDTH / static_cast<float>(std::max(1, logo->Width)),
                                      LOGO_MAX_HEIGHT / static_cast<float>(std::max(1, logo->Height))});
        // The smallest factor wins, and 1 keeps a small logo from being enlarged. A 400 by 100
        // logo has the factors 1, 0.2575 and 0.52, so it is shown at 103 by 25.75.
        const float w = static_cast<float>(logo->Width) * scale, h = static_cast<float>(logo->Height) * scale;
        // A black copy, one unit to the right of the logo and two below it, serves as its shadow.
        auto shadow = TImageMenuElement::Create(logo, 33, 8, w, h, this);
        shadow->Red = shadow->Green = shadow->Blue = 0;
        TImageMenuElement::Create(logo, 32, 6, w, h, this);
    }
    const std::string address =
        "[s]" + SessionValue(session.RemoteAddress) + " : " + std::to_string(SessionValue(session.RemotePort)) + "[/s]";
    // The text's width is subtracted so that it ends 20 units from the right edge however long the
    // address is.
    TTextMenuElement::Create(address, gw - static_cast<float>(MenuTextWidth(address)) - 20, 8, this, 180, 180, 180);

    auto button = [this](const std::string& text, float y) {
        return TButtonMenuElement::Create(text, SUB_MENU_BUTTON_X, y, SUB_MENU_BUTTON_WIDTH, SUB_MENU_BUTTON_HEIGHT, this);
    };
    _joinButton = button("Join Game", 65);
    _hostButton = button("Host Game", 83);
    // While a vote runs its place stays empty.
    if (!SessionValue(session.VoteRunning)) _voteButton = button("Call Vote", 108);
    _ircButton = button("IRC Chatroom", 133);
    _achievementsButton = button(AchievementsButtonText(), 151);
    _backToGameButton = button("Back To Game", 176);
    _exitToMenuButton = button("Exit To Menu", 194);

    // The game's frame grows to hold the mode's description, wrapped to its width; the player
    // list starts under it and keeps its bottom edge.
    const float frameWidth = gw - 162;
    // Wrapping needs the font to measure with; without one the description is used as it is. The
    // 10 units taken off leave 5 on each side, as the text starts at 148 in a frame that starts at
    // 143.
    const std::string description = MenuMedia().Font ? WordWrap(SessionValue(session.GameModeDescription),
                                                                 static_cast<int>(frameWidth) - 10, *MenuMedia().Font)
                                                      : SessionValue(session.GameModeDescription);
    // 66 - 39 is the description's distance from the frame's top, and 4 is the space under it. A
    // text 30 high gives a frame of 27 + 30 + 4 = 61, and the list then starts at 39 + 61 + 10 =
    // 110. The minimum of 40 puts it at 89.
    const float frameHeight = std::max(40.0f, 66 - 39 + static_cast<float>(MenuTextHeight(description)) + 4);
    const float listY = std::max(89.0f, 39 + frameHeight + 10);

    // 89 + 115 = 204 is the fixed bottom edge, so a list that starts at 110 is 94 high.
    _playerList = TListMenuElement::Create(143, listY, frameWidth, 89 + 115 - listY, this);
    // Wide enough for a flag, two digits, "100%" and a three-digit ping.
    for (const auto& [name, width] : {std::pair<const char*, float>{" ", 0.13f}, {"lvl", 0.12f}, {"Name", 0.34f},
                                      {"HP", 0.22f}, {"Ping", 0.19f}})
        _playerList->AddColumn(name, width);
    _playerList->CanFocus = 0;
    _playerList->OnRenderItem = RenderServerListItem;
    _playerList->itemSpacing = 2;
    _playerList->itemHeight = 13;
    // One row, so that the callback runs once a frame and draws every participant.
    auto placeholder = std::make_shared<TMenuListRow>();
    // One cell for each of the five columns. The letters are not drawn, since RenderServerListItem
    // ignores the entry it is given.
    placeholder->Cells = {"A", "B", "C", "D", "E"};
    _playerList->AddItem(placeholder);

    auto frame = TCanvasMenuElement::Create(143, 39, frameWidth, frameHeight, this);
    frame->CanFocus = 0;
    TTextMenuElement::Create("Map", 148, 44, this, 180, 180, 180);
    TTextMenuElement::Create(StripAll(SessionValue(session.MapPath)), 183, 44, this, 180, 180, 180);
    TTextMenuElement::Create("Mode", 148, 55, this, 180, 180, 180);
    TTextMenuElement::Create(StripAll(SessionValue(session.GameModePath)), 183, 55, this, 180, 180, 180);
    TTextMenuElement::Create(description, 148, 66, this, 180, 180, 180);
    UseWindowResolution();
}

// Returns the texts for columns 1 to 4 in the order the constructor adds them; column 0 holds the
// flag and has no text. A participant without a player is shown as dead.
std::vector<std::string> TSubMenuScreen::RowTexts(const TMenuParticipant& participant)
{
    std::string health = "[c=255,0,0][o]DEAD[/o][/c]";
    if (participant.HasPlayer) {
        // A maximum of 0 would divide by zero: it shows 0 %.
        const int percent = participant.MaxHealth > 0
                                ? static_cast<int>(participant.Health / participant.MaxHealth * 100.0f)
                                : 0;
        // The fraction was cut off by the cast, so 2 of 3 health shows 66%.
        health = std::to_string(percent) + "%";
    }
    return {TwoDigitLevel(participant.Rank), participant.Username, health, PingTag(participant.Ping)};
}

// Called for the single placeholder row, whose position is the starting point for drawing a line
// per participant. It is static and takes its column widths and row spacing from the list passed
// in.
void TSubMenuScreen::RenderServerListItem(TListMenuElement& list, const Ref<TObject>&, int, float x, float y, float w,
                                          float h)
{
    const auto& participants = MenuSessionServices().Participants;
    if (!participants) return;
    auto& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    float rowY = y;
    for (const TMenuParticipant& participant : participants()) {
        const auto texts = RowTexts(participant);
        float before = 0;
        for (std::size_t j = 0; j < list.ColumnWidths.size(); ++j) {
            // Widths are shares of the row, and "before" is the sum of those to the left. In a row
            // 200 wide the second column starts at 0.13 * 200 = 26 and is 24 wide.
            const float cellX = x + w * before;
            if (j == 0) {
                // The flag is drawn without a clip, so one left by the cells of the row above must
                // not cut it.
                ResetMenuClip();
                if (participant.Flag) DrawImage(*participant.Flag, cellX + 1, rowY, 0);
            } else if (j - 1 < texts.size()) {
                // Texts lag the columns by one because of the flag, and the size test above leaves
                // columns without a text empty. The height of a space is used to centre the text
                // in the row.
                DrawMenuCell(texts[j - 1], cellX, rowY + h / 2 - static_cast<float>(MenuTextHeight(" ")) / 2,
                             list.ColumnWidths[j] * w, rowY, h + 10);
            }
            before += list.ColumnWidths[j];
        }
        // Has to match the list's own spacing: 13 + 2 = 15 units per participant.
        rowY += static_cast<float>(list.itemHeight) + list.itemSpacing;
    }
    // Keeps the last cell's clip from affecting what is drawn after the list.
    ResetMenuClip();
}

void TSubMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TSubMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    // Dialog results are taken off the queue and left alone.
    if (event.Id != MENU_EVENT_ACTION) return;
    // Sources are matched by identity. _voteButton is tested for null first, because it stays null
    // when a vote was running as the screen was built and would then equal a missing source.
    const TObject* source = event.Source.get();
    auto& session = MenuSessionServices();
    if (source == _joinButton.get()) {
        std::make_shared<TJoinMenuScreen>()->Activate(0);
    } else if (source == _hostButton.get()) {
        std::make_shared<THostMenuScreen>()->Activate(0);
    } else if (source == _achievementsButton.get()) {
        CallService(ProfileScreenHooks().OpenAchievements);
    } else if (source == _ircButton.get()) {
        std::make_shared<TIRCMenuScreen>()->Activate(0);
    } else if (_voteButton && source == _voteButton.get()) {
        std::make_shared<TVoteMenuScreen>()->Activate(0);
    } else if (source == _backToGameButton.get()) {
        // Leaving the menu is up to the session: this screen only asks for the toggle and does not
        // close itself here.
        CallService(session.ToggleSubMenu);
    } else if (source == _exitToMenuButton.get()) {
        // The session is told to close before the main menu state is activated, so that the new
        // state does not begin ahead of that request.
        CallService(session.CloseSession);
        std::make_shared<TMainMenuState>()->Activate();
    }
}
