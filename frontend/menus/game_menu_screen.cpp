/*
 * Builds the game hub and turns its queued menu events into actions. Update drains the queue into
 * HandleMenuEvent: focus rewrites the description box through DescriptionOf, an action opens what
 * stands behind the button, and a dialog result answers the hosting warning. Hosting takes one of
 * two paths, chosen by the NAT result from start-up: straight to the host screen, or through a
 * Yes/No dialog held in _hostGameDialog until its answer arrives. Events are matched to buttons by
 * object identity, so a label can change without touching the logic.
 */
#include "frontend/menus/game_menu_screen.h"

#include "engine/core/engine_services.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/text_format.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/irc_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/profile_screen_hooks.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "net/irc_bot.h"
#include "net/nat_result.h"
#include "platform/text.h"

namespace {

constexpr float HUB_BUTTON_X = 43;

// False also when there is no start-up result, so false alone does not mean closed ports; both
// callers pair it with NatUnknown for that reason.
bool NatCanHost() { return StartupNatResult() && StartupNatResult()->CanHost() == 1; }
// A test that reached no STUN server learned nothing: no reason to warn anyone.
bool NatUnknown() { return !StartupNatResult() || StartupNatResult()->NatType == NAT_UNKNOWN; }
std::string NatText() { return StartupNatResult() ? StartupNatResult()->GetText() : std::string(); }

}  // namespace

std::string AchievementsButtonText()
{
    int64_t completed = 0;
    const auto all = AchievementList.ToVector();
    for (const auto& achievement : all) completed += achievement->Completed == 1 ? 1 : 0;
    // Multiplied before dividing, since integer division first would give 0 for every unfinished
    // list: 5 of 12 is 500 / 12 = 41. The test for an empty list keeps the division from having a
    // zero divisor.
    const int64_t percent = all.empty() ? 0 : completed * 100 / static_cast<int64_t>(all.size());
    return "Achievements (" + std::to_string(percent) + "%)";
}

TGameMenuScreen::TGameMenuScreen()
{
    // The width is read and the elements are created between this call and UseWindowResolution at
    // the end; keep new elements inside that pair.
    UseMenuResolution();
    const float gw = static_cast<float>(GraphicsWidth());
    auto button = [this](const std::string& text, float y) {
        return TButtonMenuElement::Create(text, HUB_BUTTON_X, y, SCREEN_BUTTON_WIDTH, SCREEN_BUTTON_HEIGHT, this);
    };
    AddScreenTitle(".Game Start", this);
    _joinButton = button("Join Game", 39);
    _hostButton = button("Host Game", 57);
    _ircButton = button("IRC Chatroom", 85);
    _loadoutButton = button("Loadout", 113);
    _statsButton = button("Stats", 131);
    _shopButton = button("Shop", 149);
    // The percentage is worked out once, as the screen is built; nothing in this class refreshes
    // it afterwards.
    _achievementsButton = button(AchievementsButtonText(), 177);
    // Starting at 153 and gw - 167 wide, the box ends 14 short of the right edge whatever the
    // width.
    _descriptionTextBox = TTextBlockMenuElement::Create("", 153, 38, gw - 167, 163, this, 180, 180, 180);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

std::string TGameMenuScreen::NatDescription()
{
    const std::string type = ToUpper(NatText());
    // Tested first: without a result NatCanHost is false too, and the text would fall through to
    // the closed-ports warning.
    if (NatUnknown())
        return "Your NAT is: [c=255,255,0]" + type +
               "[/c]\n\nNo NAT test server answered, so whether other players can join games you host is not known.";
    if (NatCanHost())
        return "Your NAT is: [c=0,255,0]" + type +
               "[/c]\n\nYour computers ports are open, games you host should be joinable by other players.";
    return "Your NAT is: [c=255,0,0]" + type +
           "[/c]\n\nYour computers ports are closed, games you host WILL Not be joinable by other players. (Single "
           "Player)";
}

std::string TGameMenuScreen::DescriptionOf(const TObject* button) const
{
    // May be empty, in which case points and coins read 0. The numbers are taken when a button
    // gains focus and stay as they were until the next focus event.
    const auto& profile = EngineProfile();
    if (button == _joinButton.get()) return "Browse for and join games already in progress.";
    if (button == _hostButton.get())
        return "Host a new game for your friends and public players to join.\n\n" + NatDescription();
    if (button == _ircButton.get())
        return "Chat with other people playing the game, in the IRC chatroom!\n\nActive Users: [c=0,255,0]" +
               std::to_string(GameIRC ? GameIRC->Users.size() : 0) + "[/c]";
    if (button == _loadoutButton.get())
        return "Customize your characters default loadout that is equipped when joining games.";
    if (button == _statsButton.get())
        return "Spend stat points gained from leveling up on improving your player.\n\nYou have [c=0,255,0]" +
               FormatNumber(profile ? profile->StatPoints() : 0) + "[/c] points to spend!";
    if (button == _shopButton.get())
        return "Spend coins obtained from playing on cool new items to equip your player with.\n\nYou have "
               "[c=255,255,255]$[/c][c=0,255,0]" +
               FormatNumber(profile ? profile->Coins() : 0) + "[/c] coins to spend!";
    if (button == _achievementsButton.get())
        return "View all unlocked achievements and your progress towards locked ones.";
    if (button == _backButton.get()) return "Go back to title screen.";
    // Focus on anything else keeps the text already shown.
    return _descriptionTextBox->Text;
}

void TGameMenuScreen::Update(float amount)
{
    // An event that activates another screen does not end the loop: the remaining events and the
    // base update still run on this one.
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TGameMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    // Used only for comparison. The dialog branch also checks that _hostGameDialog is set, or an
    // event without a source would equal the empty pointer and the branch would dereference null.
    const TObject* source = event.Source.get();
    if (event.Id == MENU_EVENT_FOCUS) {
        _descriptionTextBox->Text = DescriptionOf(source);
    } else if (event.Id == MENU_EVENT_ACTION) {
        const auto& hooks = ProfileScreenHooks();
        if (source == _joinButton.get())
            std::make_shared<TJoinMenuScreen>()->Activate(0);
        else if (source == _hostButton.get())
            HostGame();
        else if (source == _ircButton.get())
            std::make_shared<TIRCMenuScreen>()->Activate(0);
        else if (source == _loadoutButton.get())
            CallService(hooks.OpenLoadout);
        else if (source == _statsButton.get())
            CallService(hooks.OpenStats);
        else if (source == _achievementsButton.get())
            CallService(hooks.OpenAchievements);
        else if (source == _shopButton.get())
            CallService(hooks.OpenShop);
        else if (source == _backButton.get())
            std::make_shared<TStartMenuScreen>()->Activate(0);
    } else if (event.Id == MENU_EVENT_DIALOG_RESULT && _hostGameDialog && source == _hostGameDialog.get()) {
        // Index 0 is "Yes", by the order of the list given in HostGame; any other result just
        // drops the dialog.
        if (_hostGameDialog->SelectedIndex == 0) std::make_shared<THostMenuScreen>()->Activate(0);
        _hostGameDialog = nullptr;
    }
}

void TGameMenuScreen::HostGame()
{
    // The warning is left for a NAT that was tested and found closed. It does not wait for an
    // answer: the dialog is stored, and HandleMenuEvent goes on when its result event comes.
    if (NatCanHost() || NatUnknown()) {
        std::make_shared<THostMenuScreen>()->Activate(0);
        return;
    }
    _hostGameDialog = TMessageBoxMenuDialog::Create(
        "Your NAT type is currently [c=255,0,0]" + NatText() +
            "[/c]. Unless you forward this games ports And whitelist it with any AV's / Firewall's then no others "
            "users will be able to connect to you!\n\nAre you sure you want to host a game?\n\n(tl;dr Do you want to "
            "play singleplayer?)",
        "", {"Yes", "No"}, 0);
}
