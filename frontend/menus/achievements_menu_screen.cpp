#include "frontend/menus/achievements_menu_screen.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/profile/achievement.h"
#include "platform/graphics/graphics_device.h"

namespace {

constexpr int ACHIEVEMENT_CARD_GREY = 50;
constexpr float ACHIEVEMENT_CARD_MARGIN = 3;

// The card's background with the achievement's name, darkened while it is locked.
void RenderAchievementCard(const TAchievement& achievement, int x, int y, int w, int h)
{
    auto& device = CurrentGraphics();
    const float alpha = device.State().Alpha;
    device.SetColor(ACHIEVEMENT_CARD_GREY, ACHIEVEMENT_CARD_GREY, ACHIEVEMENT_CARD_GREY);
    device.DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    device.SetColor(255, 255, 255);
    DrawMenuText("[o]" + achievement.TypeName + "[/o]", static_cast<float>(x) + ACHIEVEMENT_CARD_MARGIN,
                 static_cast<float>(y) + ACHIEVEMENT_CARD_MARGIN);
    if (achievement.Completed != 1) {
        device.SetColor(ACHIEVEMENT_CARD_GREY, ACHIEVEMENT_CARD_GREY, ACHIEVEMENT_CARD_GREY);
        device.SetAlpha(alpha * 0.4f);
        device.DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        device.SetAlpha(alpha);
    }
    device.SetColor(255, 255, 255);
}

}  // namespace

TAchievementsMenuScreen::TAchievementsMenuScreen()
{
    UseMenuResolution();
    const auto w = static_cast<float>(GraphicsWidth());
    AddScreenTitle(".Achievements", this);
    _tabber = TTabberMenuElement::Create({"Unlocked", "Locked"}, 36, 26, w - 54, 16, this);
    _listbox = TListMenuElement::Create(28, 42, w - 54, 160, this);
    _listbox->itemSpacing = 5;
    _listbox->itemHeight = 49;
    _listbox->OnRenderItem = [this](TListMenuElement&, const Ref<TObject>& entry, int selected, float x, float y,
                                    float rw, float rh) { RenderItem(entry, selected, x, y, rw, rh); };
    _backButton = AddBackButton(this);
    RefreshItems();
    UseWindowResolution();
}

void TAchievementsMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        if (event.Source.get() == _backButton.get())
            ReturnToGameMenu();
        else if (event.Source.get() == _tabber.get())
            RefreshItems();
    }
    TMenuScreen::Update(amount);
}

void TAchievementsMenuScreen::RefreshItems()
{
    _listbox->Clear();
    _listbox->ItemOffset = 0;
    _listbox->SelectedIndex = 0;
    const int32_t wanted = _tabber->SelectedIndex == TAB_UNLOCKED ? 1 : 0;
    for (const auto& achievement : AchievementList.ToVector())
        if (achievement->Completed == wanted) _listbox->AddItem(achievement);
}

void TAchievementsMenuScreen::RenderItem(const Ref<TObject>& entry, int, float x, float y, float w, float h)
{
    if (const auto achievement = std::dynamic_pointer_cast<TAchievement>(entry))
        RenderAchievementCard(*achievement, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                              static_cast<int>(h));
}
