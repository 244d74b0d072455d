#pragma once
// What the in-game state needs of the front end's menus during play: the in-game sub menu,
// the open in-game panel, and closing whatever menu screen is open when a game starts. The
// front end fills these in at start-up; until then no menu or panel opens.
#include <functional>

struct TInGameMenuServices {
    std::function<void()> OpenSubMenu;
    std::function<void()> CloseSubMenu;
    // Closes the active menu screen, with no screen after it.
    std::function<void()> CloseMenuScreens;
    // The open in-game panel, if any: its update, and whether one is open.
    std::function<void()> UpdateInGameUI;
    std::function<bool()> InGameUIOpen;
    // Closes the open in-game panel (the own avatar was hurt).
    std::function<void()> CloseInGameUI;
    // A menu screen is shown, or still fading out: the player's keys are not for the avatar.
    std::function<bool()> MenuScreenShown;
};

TInGameMenuServices& InGameMenuServices();
