#pragma once
// The pictures, fonts and sounds of a client's HUD, loaded once per process (LoadHudMedia).
// Anything that failed to load is null and skipped where it would be drawn.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"

#include <array>
#include <string>

struct THudMedia {
    Ref<TImage> HealthBar, HealthBarBorder, InfiniteSymbol, CompassPip, PlayerIcons, PlayerIconsLarge, HudIcons,
        DeadText, EmptyWeaponIcon, ScorePanel, ScorePanelFull;
    Ref<TImage> MessageBoxBackground, MessageBoxNextPip, MessageBoxClosePip, MessageBoxIcons;
    Ref<TImage> Title, SubMenuBackground;
    Ref<TImage> ChatBorder, ChatScrollBar;
    Ref<TImage> TickBox;  // the menus' tick box, for the vote panel's pips
    std::array<Ref<TImage>, 4> LoadingImages;
    Ref<TBitmapFont> ScoreFont, GeneralFont;
    bool Loaded = false;
};

THudMedia& HudMedia();

// The HUD sounds by file name, under "pak::Bin\Audio\SFX\HUD\".
std::string HudSoundPath(const std::string& file);
std::string MessageBoxSoundPath(const std::string& file);
