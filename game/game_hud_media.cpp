/*
 * Loads the pictures and fonts of a client's HUD into one object shared by the whole process, and
 * builds the paths of its sounds. LoadMedia fills the object once, and HudMedia hands out the same
 * one before and after, so code that draws too early finds null pictures. The loading screen calls
 * LoadMedia itself before it picks an image.
 */
#include "game/game_hud_media.h"

#include "game/game_state.h"
#include "game/host_role.h"

THudMedia& HudMedia()
{
    static THudMedia media;
    return media;
}

std::string HudSoundPath(const std::string& file) { return "pak::Bin\\Audio\\SFX\\HUD\\" + file; }
std::string MessageBoxSoundPath(const std::string& file) { return HudSoundPath("MessageBox\\" + file); }

namespace {

// Set up during static initialisation, so LoadMedia must not run from another file's static
// initialiser.
const std::string HUD = "pak::Bin\\Graphics\\HUD\\";

Ref<TImage> Frames(const std::string& path, int width, int height) { return LoadAnimImage(path, width, height, 0, 0, 0); }

// Moves the handle to the middle, so the picture is placed, turned and scaled about its centre.
// Null passes through.
Ref<TImage> Centred(Ref<TImage> image)
{
    if (image) MidHandleImage(*image);
    return image;
}

}  // namespace

void TGameState::LoadMedia()
{
    THudMedia& media = HudMedia();
    if (media.Loaded || IsHost()) return;
    // Set before the loading, so a file that fails is not tried again on later calls.
    media.Loaded = true;
    media.HealthBar = Frames(HUD + "health_bar.png", 4, 9);
    media.HealthBarBorder = Frames(HUD + "health_bar_border.png", 4, 3);
    media.InfiniteSymbol = LoadImage(HUD + "infinite_symbol.png", 0);
    media.CompassPip = Centred(LoadImage(HUD + "player_compass_pip.png", 0));
    media.PlayerIcons = Frames(HUD + "player_icons.png", 25, 25);
    media.PlayerIconsLarge = Frames(HUD + "player_icons_large.png", 48, 48);
    media.HudIcons = Frames(HUD + "hud_icons.png", 9, 9);
    media.DeadText = LoadImage(HUD + "dead_text.png", 0);
    media.EmptyWeaponIcon = Centred(LoadINIImage(HUD + "Weapon Icons\\none.ini"));
    media.ScorePanel = Frames(HUD + "score_bg.png", 3, 3);
    media.ScorePanelFull = Frames(HUD + "score_bg_full.png", 3, 3);
    media.MessageBoxBackground = LoadImage(HUD + "Message Box\\Background.png", 0);
    // The handle goes to the left edge at half height, because RenderMessageBox stretches the box
    // vertically about its middle and draws it at that y.
    if (media.MessageBoxBackground)
        SetImageHandle(*media.MessageBoxBackground, 0, static_cast<float>(media.MessageBoxBackground->Height / 2));
    media.MessageBoxNextPip = Centred(LoadImage(HUD + "Message Box\\Next_Pip.png", 0));
    media.MessageBoxClosePip = Centred(LoadImage(HUD + "Message Box\\Close_Pip.png", 0));
    media.MessageBoxIcons = Frames(HUD + "Message Box\\Icons.png", 48, 48);
    media.Title = Centred(LoadImage("pak::Bin\\Graphics\\Menus\\Main\\Title.png", 0));
    media.SubMenuBackground = LoadImage("pak::Bin\\Graphics\\Menus\\Sub\\Background.png", 0);
    media.ScoreFont = LoadFont("pak::bin\\fonts\\HUD\\score.ini");
    media.GeneralFont = LoadFont("pak::bin\\fonts\\HUD\\general.ini");
    // The file names count from 1: index 0 loads loading_1.png and index 3 loads loading_4.png.
    for (std::size_t n = 0; n < media.LoadingImages.size(); ++n)
        media.LoadingImages[n] = LoadImage("pak::Bin\\Graphics\\Menus\\Loading\\loading_" + std::to_string(n + 1) + ".png", 0);
    media.ChatBorder = LoadINIImage(HUD + "Chat\\chat_border.ini");
    media.ChatScrollBar = LoadINIImage(HUD + "Chat\\scroll_bar.ini");
    media.TickBox = LoadAnimImage("pak::Bin\\graphics\\menus\\main\\tickbox.png", 20, 20, 1, 1, -1);
}
