/*
 * Fills the engine, HUD, vote and in-game menu callback tables with small functions that forward
 * to the menu system. They capture nothing and look up the active screen or the transition when
 * called, so they can be set before a screen exists and need no rewiring when screens change.
 * WireMenuSession goes first and fills the session side.
 */
#include "frontend/menus/menu_services.h"

#include "engine/core/engine_services.h"
#include "frontend/menus/credits_menu_screen.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_session_wiring.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/start_menu_screen.h"
#include "game/hud_services.h"
#include "game/in_game_menu_services.h"
#include "net/vote_services.h"

#include <algorithm>

void WireMenuServices()
{
    WireMenuSession();
    auto& menus = EngineServices().Menus;
    menus.LoadMedia = [] { TMenuScreen::LoadMedia(); };
    menus.Update = [] { TMenuScreen::UpdateActive(); };
    menus.Render = [] { TMenuScreen::RenderActive(); };
    menus.ActivateStartScreen = ActivateFreshStartScreen;
    menus.BeginUpdate = [] {
        // Only an active title screen gets the call; with another screen or none, nothing happens.
        if (auto title = ActiveStartMenuScreen()) title->BeginUpdate();
    };
    menus.MessageBox = [](const std::string& text, const std::string& title) {
        TMessageBoxMenuDialog::Create(text, title, {}, 0);
    };
    auto& hud = HudServices();
    hud.RenderMenus = [] { TMenuScreen::RenderActive(); };
    // The game darkens behind an open menu, fading with a screen that opens or the last one
    // that closes.
    hud.MenuDarkness = [] {
        using S = TMenuScreen;
        // While one screen replaces another, the game stays fully dark. A screen opening over the
        // bare game fades in: 350 ms into the 700 ms transition gives 0.5.
        if (S::ActiveScreen) return S::PreviousScreen ? 1.0f : std::min(1.0f, S::TransitionAmount);
        // The last screen closing runs the same clock backwards, so 175 ms in gives 0.75; with no
        // screen at all the result is 0.
        return S::PreviousScreen ? 1.0f - std::min(1.0f, S::TransitionAmount) : 0.0f;
    };
    VoteServices().PlaySound = [](TVoteSound sound) {
        // The vote sounds belong to the menu media, so these are loaded before they are looked up.
        LoadMenuMedia();
        const TMenuMedia& media = MenuMedia();
        // A vote sound other than Called and Counted plays ClosePopup.
        PlayMenuSound(sound == TVoteSound::Called ? media.Popup : sound == TVoteSound::Counted ? media.Click : media.ClosePopup);
    };
    menus.BeginCredits = [] { std::make_shared<TCreditsMenuScreen>()->Activate(0); };
    menus.HostLocalGame = [](const std::string& map) { THostMenuScreen::StartLocalServer(LocalGame(map)); };
    menus.ConnectToServer = [](const std::string& address, int32_t port, const std::string& password) {
        auto server = std::make_shared<TGameInfo>();
        server->IP = address;
        server->Port = port;
        server->Password = password;
        TJoinMenuScreen::ConnectToServer(server);
    };
    menus.DownloadModPrompt = [](const std::string& name, const std::string& location, const std::string& version) {
        if (auto title = ActiveStartMenuScreen()) title->DownloadModPrompt(name, location, version);
    };
    InGameMenuServices().MenuScreenShown = [] { return TMenuScreen::ActiveScreen || TMenuScreen::PreviousScreen; };
}
