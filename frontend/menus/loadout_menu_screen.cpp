/*
 * Builds the player's loadout page, paints its moving preview and item boxes, and turns element
 * events into actions. The constructor lays out the elements and gives the canvases callbacks, so
 * drawing comes back here through RenderPreview and RenderItem. Update drains the queued events:
 * the name box stores the name, a slot canvas opens the item selection, and the back button
 * leaves. SlotOfCanvas ties a canvas to its profile slot for both events and drawing. The
 * equipment is read from the profile at each draw and not cached here.
 */
#include "frontend/menus/loadout_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/avatar_preview_images.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_navigation.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_slots.h"
#include "net/irc_bot.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/directions.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/weapons/weapon.h"

namespace {

constexpr int LOADOUT_GREY = 120;
constexpr int LOADOUT_ITEM_FRAMES = 4;

// Returns a reference, so the same call reads and assigns the configured name. Without an engine
// it refers to one static string shared by every caller, which is why TakeUsername returns before
// writing in that case.
std::string& LoadoutUsername()
{
    static std::string none;
    return GameEngine ? GameEngine->_configFile->Profile_Username : none;
}

// An image without that animation falls back to frame 0, so the figure is still drawn.
int PreviewStartFrame(const TImage& image, const std::string& animation)
{
    const auto found = image.FindAnimation(animation);
    return found ? found->StartFrame : 0;
}

}  // namespace

TLoadoutMenuScreen::TLoadoutMenuScreen()
{
    // The positions below are in the menu's virtual resolution, so GraphicsWidth has to be read
    // between this call and UseWindowResolution at the end.
    UseMenuResolution();
    const int w = GraphicsWidth();
    const Ref<TProfile>& profile = EngineProfile();
    AddScreenTitle(".Loadout", this);
    TTextMenuElement::Create("Name:", 16, 26, this, LOADOUT_GREY, LOADOUT_GREY, LOADOUT_GREY);
    _nameTextBox = TTextBoxMenuElement::Create(16, 37, 107, 14, this);
    _nameTextBox->Text = LoadoutUsername();
    _previewCanvas = TCanvasMenuElement::Create(16, 57, 107, 127, this);
    _previewCanvas->CanFocus = 0;
    // The callback captures a bare this, so the canvas must not be rendered after the screen is
    // gone. The same holds for slotRenderer below.
    _previewCanvas->OnRender = [this](TCanvasMenuElement&, float, float x, float y, float cw, float ch) {
        RenderPreview(x, y, cw, ch);
    };
    _levelProgress = TProgressMenuElement::Create(16, 200, 107, 9, this);
    const int32_t rank = profile ? profile->Rank : 0;
    if (profile) {
        // The bar covers the current rank alone: at rank 3 it runs from XPForRank(3) to
        // XPForRank(4), with the total XP as its value. Without a profile the range stays at its
        // defaults and the label shows level 0.
        _levelProgress->MinValue = static_cast<float>(TProfile::XPForRank(rank));
        _levelProgress->MaxValue = static_cast<float>(TProfile::XPForRank(rank + 1));
        _levelProgress->Value = static_cast<float>(profile->XP);
    }
    TTextMenuElement::Create("Level: [c=255,255,255]" + std::to_string(rank) + "[/c]", 50, 189, this, LOADOUT_GREY,
                             LOADOUT_GREY, LOADOUT_GREY);

    const auto slotRenderer = [this](TCanvasMenuElement& canvas, float, float x, float y, float cw, float ch) {
        RenderItem(canvas, x, y, cw, ch);
    };
    // The boxes start at 136, so subtracting 145 leaves 9 units free on the right: a width of 320
    // gives boxes of 175 that end at 311.
    const float slotWidth = static_cast<float>(w - 145);
    TTextMenuElement::Create("Head", 136, 30, this, LOADOUT_GREY, LOADOUT_GREY, LOADOUT_GREY);
    _headCanvas = TCanvasMenuElement::Create(136, 41, slotWidth, 42, this);
    TTextMenuElement::Create("Accessory", 136, 90, this, LOADOUT_GREY, LOADOUT_GREY, LOADOUT_GREY);
    _accessoryCanvas = TCanvasMenuElement::Create(136, 101, slotWidth, 42, this);
    TTextMenuElement::Create("Weapon", 136, 150, this, LOADOUT_GREY, LOADOUT_GREY, LOADOUT_GREY);
    _weaponCanvas = TCanvasMenuElement::Create(136, 161, slotWidth, 42, this);
    for (const auto& canvas : {_headCanvas, _accessoryCanvas, _weaponCanvas}) canvas->OnRender = slotRenderer;

    _backButton = AddBackButton(this);
    // TakeUsername overwrites the configured name, so this copy is what lets Leave tell whether it
    // changed.
    _originalUsername = LoadoutUsername();
    UseWindowResolution();
}

int TLoadoutMenuScreen::SlotOfCanvas(const TObject* canvas) const
{
    if (canvas == _headCanvas.get()) return PROFILE_SLOT_HEAD;
    if (canvas == _accessoryCanvas.get()) return PROFILE_SLOT_ACCESSORY;
    if (canvas == _weaponCanvas.get()) return PROFILE_SLOT_WEAPON;
    return -1;
}

void TLoadoutMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) {
        if (event.Id != MENU_EVENT_ACTION) continue;
        const TObject* source = event.Source.get();
        if (source == _nameTextBox.get()) {
            TakeUsername();
        } else if (const int slot = SlotOfCanvas(source); slot >= 0) {
            OpenItemSelection(slot);
        } else if (source == _backButton.get()) {
            Leave();
        }
    }
    TMenuScreen::Update(amount);
}

// Stores the trimmed name and saves the configuration at once: "  Bob " is stored as "Bob", and a
// box holding only blanks as "Untitled".
void TLoadoutMenuScreen::TakeUsername()
{
    if (!GameEngine) return;
    // The box keeps what is typed (a blank between two words comes before the second word).
    const std::string name = Trim(_nameTextBox->Text);
    LoadoutUsername() = name.empty() ? "Untitled" : name;
    GameEngine->SaveConfig();
}

void TLoadoutMenuScreen::OpenItemSelection(int slot)
{
    auto selection = std::make_shared<TSelectItemMenuScreen>();
    selection->ItemSlot = slot;
    // The name from before any edit is handed on, not the current one, which TakeUsername may
    // already have replaced.
    selection->LoadoutOriginalUsername = _originalUsername;
    selection->RefreshItems(1);
    selection->Activate(0);
}

// Compares the stored name, not the text in the box, and changes the IRC nick only if it differs
// and the bot exists. The way back to the hub is taken in either case.
void TLoadoutMenuScreen::Leave()
{
    if (LoadoutUsername() != _originalUsername && GameIRC) GameIRC->ChangeNick(LoadoutUsername());
    ReturnToGameHub();
}

// Each avatar stays for 4000 ms and the cycle takes 16 seconds: at 9000 ms, 9000 / 4000 = 2 shows
// avatar 2.
int TLoadoutMenuScreen::PreviewAvatar(int64_t now) { return static_cast<int>(now / AVATAR_INTERVAL % 4); }

// Eight steps of 500 ms make a full turn in 4000 ms, exactly the time one avatar is shown. At 9000
// ms the step is 18 % 8 = 2, and the table turns that step into a direction index.
int TLoadoutMenuScreen::PreviewFacing(int64_t now)
{
    return DirectionCompassOrder[static_cast<std::size_t>(now / TURN_INTERVAL % 8)];
}

void TLoadoutMenuScreen::RenderPreview(float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    // The transition alpha is already set when a canvas paints. The figure is drawn opaque
    // regardless, and the old value is put back at the end for whatever is drawn next.
    const float savedAlpha = device.State().Alpha;
    device.SetAlpha(1);
    // The clock is read once, so avatar and facing belong to the same moment.
    const int64_t now = MilliSecs();
    const int avatar = PreviewAvatar(now);
    const int facing = PreviewFacing(now);
    const std::string& facingName = DirectionNames[static_cast<std::size_t>(facing)];
    const TAvatarPreviewImages images = AvatarPreviewImages(avatar);
    const Ref<TProfile>& profile = EngineProfile();
    if (images.Head && profile) {
        // The integer halving comes before the doubling, so an image 33 wide is moved left by 2 *
        // 16 = 32. The literal 2 stands for PREVIEW_SCALE and has to change with it, or the figure
        // is no longer centred.
        const float drawX = x + w / 2 - static_cast<float>(2 * (images.Head->Width / 2));
        const float drawY = y + h / 2 - 20 - static_cast<float>(2 * (images.Head->Height / 2));
        device.SetColor(255, 255, 255);
        device.SetScale(PREVIEW_SCALE, PREVIEW_SCALE);
        if (images.Legs) images.Legs->Draw(drawX, drawY, PreviewStartFrame(*images.Legs, "walk_" + facingName));
        const auto weapon = profile->GetStartingWeapon();
        // The starting weapon chooses the pose of the head image; without one the pistol pose is
        // used.
        const std::string headAnimation = (weapon ? weapon->Animations_Avatar_Walk : std::string("pistol_")) + facingName;
        images.Head->Draw(drawX, drawY, PreviewStartFrame(*images.Head, headAnimation));
        // Drawn after legs and head, so the overlays lie on top of them, in slot order.
        for (int32_t slot = 0; slot < PROFILE_SLOT_COUNT; ++slot) {
            int red = 255, green = 255, blue = 255;
            std::shared_ptr<TItem> item;
            const auto& equipped = profile->Items[static_cast<std::size_t>(slot)];
            // An equipped item is tinted by its own equipped entry. An empty slot falls back to
            // the default item for this slot and avatar, tinted by the item itself; if there is
            // none, the slot draws nothing.
            if (equipped->Item) {
                item = equipped->Item;
                equipped->GetTintForIndex(avatar, red, green, blue);
            } else if ((item = TItem::GetDefaultItem(slot, avatar))) {
                item->GetTintForIndex(avatar, red, green, blue);
            }
            if (item && item->Settings_Render_Overlay == 1) item->DrawPlayerOverlay(drawX, drawY, facing, red, green, blue);
        }
        // Scale and colour are device state and would otherwise carry over into the elements drawn
        // later.
        device.SetScale(1, 1);
        device.SetColor(255, 255, 255);
    }
    device.SetAlpha(savedAlpha);
}

void TLoadoutMenuScreen::RenderItem(const TCanvasMenuElement& canvas, float x, float y, float w, float h)
{
    const Ref<TProfile>& profile = EngineProfile();
    const int slot = SlotOfCanvas(&canvas);
    if (!profile || slot < 0) return;
    const auto& equipped = profile->Items[static_cast<std::size_t>(slot)];
    if (!equipped->Item) return;
    // Four frames of 500 ms repeat every 2 seconds: 3500 ms gives 7 % 4 = frame 3.
    const int frame = static_cast<int>(MilliSecs() / TURN_INTERVAL % LOADOUT_ITEM_FRAMES);
    equipped->Item->RenderListItem(x + 5, y + 2, w - 10, h - 4, 0, frame, equipped.get(), 1);
}
