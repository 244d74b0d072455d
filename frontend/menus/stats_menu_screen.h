#pragma once
// "Stat Modification": six player statistics, each a bar up to 100 with a plus button that
// spends one stat point on it. A row's button leaves for good once its statistic reaches
// 100 or no points are left.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_progress.h"
#include "frontend/menus/menu_screen.h"

#include <cstdint>

class TProfile;

class TStatsMenuScreen : public TMenuScreen {
public:
    static constexpr int32_t STAT_LIMIT = 100;

    TStatsMenuScreen();

    Ref<TButtonMenuElement> _backButton;
    Ref<TProgressMenuElement> _healthProgBar;
    Ref<TButtonMenuElement> _healthButton;
    Ref<TProgressMenuElement> _speedProgBar;
    Ref<TButtonMenuElement> _speedButton;
    Ref<TProgressMenuElement> _damageProgBar;
    Ref<TButtonMenuElement> _damageButton;
    Ref<TProgressMenuElement> _ammoCapProgBar;
    Ref<TButtonMenuElement> _ammoCapButton;
    Ref<TProgressMenuElement> _rofProgBar;
    Ref<TButtonMenuElement> _rofButton;
    Ref<TProgressMenuElement> _reloadProgBar;
    Ref<TButtonMenuElement> _reloadButton;
    Ref<TTextMenuElement> _pointsLabel;

    void Update(float amount) override;
    // One point on the statistic; autosaves.
    void SpendStat(int32_t& stat);
    void RefreshButtons();
    void RefreshButton(int32_t& stat, Ref<TButtonMenuElement>& button, Ref<TProgressMenuElement>& bar);

private:
    struct TStatRow {
        int32_t TProfile::*Stat;
        Ref<TButtonMenuElement> TStatsMenuScreen::*Button;
        Ref<TProgressMenuElement> TStatsMenuScreen::*Bar;
        const char* Caption;
    };
    static const TStatRow STAT_ROWS[6];
};
