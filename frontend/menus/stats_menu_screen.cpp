/*
 * Shows a row for each entry of STAT_ROWS and turns a click on its plus button into a spent point.
 * The table's member pointers tie a profile field to its button and bar, so building, clicking and
 * refreshing all loop over the same rows. SpendStat changes and saves the profile, then
 * RefreshButtons reads the values back into the bars and the points label and drops the buttons
 * that can no longer be used.
 */
#include "frontend/menus/stats_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"

namespace {

constexpr float STATS_FIRST_ROW_Y = 45;
constexpr float STATS_ROW_SPACING = 27;
constexpr int STATS_CAPTION_GREY = 180;
constexpr float STATS_POINTS_Y = 27;

std::string StatPointsText(const TProfile* profile)
{
    return "Points Available: " + std::to_string(profile ? profile->StatPoints() : 0);
}

}  // namespace

// The order here is the order on screen, from 45 for the first row down to 45 + 5 * 27 = 180 for
// the sixth.
const TStatsMenuScreen::TStatRow TStatsMenuScreen::STAT_ROWS[6] = {
    {&TProfile::StatHealth, &TStatsMenuScreen::_healthButton, &TStatsMenuScreen::_healthProgBar, "Health:"},
    {&TProfile::StatSpeed, &TStatsMenuScreen::_speedButton, &TStatsMenuScreen::_speedProgBar, "Speed:"},
    {&TProfile::StatDamage, &TStatsMenuScreen::_damageButton, &TStatsMenuScreen::_damageProgBar, "Damage:"},
    {&TProfile::StatAmmoCapacity, &TStatsMenuScreen::_ammoCapButton, &TStatsMenuScreen::_ammoCapProgBar,
     "Ammo Capacity:"},
    {&TProfile::StatRateOfFire, &TStatsMenuScreen::_rofButton, &TStatsMenuScreen::_rofProgBar, "Rate of Fire:"},
    {&TProfile::StatReloadSpeed, &TStatsMenuScreen::_reloadButton, &TStatsMenuScreen::_reloadProgBar,
     "Reload Speed:"},
};

TStatsMenuScreen::TStatsMenuScreen()
{
    UseMenuResolution();
    const int w = GraphicsWidth();
    const auto column = static_cast<float>(w / 2 - 72);
    AddScreenTitle(".Stat Modification", this);
    const std::string points = StatPointsText(EngineProfile().get());
    _pointsLabel = TTextMenuElement::Create(points, static_cast<float>(w / 2 - MenuTextWidth(points) / 2),
                                            STATS_POINTS_Y, this, STATS_CAPTION_GREY, STATS_CAPTION_GREY,
                                            STATS_CAPTION_GREY);
    float y = STATS_FIRST_ROW_Y;
    for (const TStatRow& row : STAT_ROWS) {
        TTextMenuElement::Create(row.Caption, column, y, this, STATS_CAPTION_GREY, STATS_CAPTION_GREY,
                                 STATS_CAPTION_GREY);
        this->*row.Bar = TProgressMenuElement::Create(column, y + 10, 145, 11, this);
        this->*row.Button = TButtonMenuElement::Create("", column - 16, y + 10, 11, 11, this, MenuMedia().PlusButton);
        y += STATS_ROW_SPACING;
    }
    _backButton = AddBackButton(this);
    // Comes last because it writes to the bars, buttons and points label made above. It also
    // removes buttons that are unusable from the start.
    RefreshButtons();
    UseWindowResolution();
}

void TStatsMenuScreen::Update(float amount)
{
    // Held for the whole loop, so the field reference passed to SpendStat stays valid while it is
    // used.
    const Ref<TProfile> profile = EngineProfile();
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        const TObject* source = event.Source.get();
        if (source == _backButton.get()) {
            ReturnToGameHub();
            continue;
        }
        for (const TStatRow& row : STAT_ROWS) {
            auto& button = this->*row.Button;
            // The button test matters: RefreshButton sets removed buttons to null, and an event
            // without a source would otherwise match one.
            if (profile && button && source == button.get()) SpendStat((*profile).*row.Stat);
        }
    }
    TMenuScreen::Update(amount);
}

// Expects a field of the current profile. It tests neither STAT_LIMIT nor the points left; that
// rests on RefreshButton having removed the button. The raised value and the spent point are both
// in place before the save.
void TStatsMenuScreen::SpendStat(int32_t& stat)
{
    const Ref<TProfile>& profile = EngineProfile();
    if (!profile) return;
    ++stat;
    profile->SpendStat(1);
    profile->AutoSave();
    RefreshButtons();
}

void TStatsMenuScreen::RefreshButtons()
{
    const Ref<TProfile>& profile = EngineProfile();
    if (profile)
        for (const TStatRow& row : STAT_ROWS) RefreshButton((*profile).*row.Stat, this->*row.Button, this->*row.Bar);
    _pointsLabel->Text = StatPointsText(profile.get());
    // Centred again because the text's width changes with the number, as from 10 to 9.
    _pointsLabel->X = static_cast<float>(GraphicsWidth() / 2 - MenuTextWidth(_pointsLabel->Text) / 2);
}

// Takes the button by reference so that clearing it clears the screen's own member. The bar is set
// before the button goes, since later calls return at once for that row: going from 99 to 100, it
// still receives 100.
void TStatsMenuScreen::RefreshButton(int32_t& stat, Ref<TButtonMenuElement>& button, Ref<TProgressMenuElement>& bar)
{
    if (!button) return;
    bar->Value = static_cast<float>(stat);
    bar->MaxValue = STAT_LIMIT;
    const Ref<TProfile>& profile = EngineProfile();
    if (stat >= STAT_LIMIT || !profile || profile->StatPoints() <= 0) {
        button->Dispose();
        button = nullptr;
    }
}
