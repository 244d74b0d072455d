#pragma once
// The loadout: the user name, an animated preview of the four avatars wearing what the
// profile has equipped, the level with its progress, and one box per equipment slot that
// opens the item selection for that slot.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_canvas.h"
#include "frontend/menus/menu_progress.h"
#include "frontend/menus/menu_screen.h"
#include "frontend/menus/menu_text_box.h"

#include <cstdint>
#include <string>

class TLoadoutMenuScreen : public TMenuScreen {
public:
    static constexpr int AVATAR_INTERVAL = 4000;
    static constexpr int TURN_INTERVAL = 500;
    static constexpr float PREVIEW_SCALE = 2;

    TLoadoutMenuScreen();

    Ref<TTextBoxMenuElement> _nameTextBox;
    Ref<TCanvasMenuElement> _previewCanvas;
    Ref<TProgressMenuElement> _levelProgress;
    Ref<TCanvasMenuElement> _headCanvas, _accessoryCanvas, _weaponCanvas;
    Ref<TButtonMenuElement> _backButton;
    std::string _originalUsername;

    void Update(float amount) override;
    // The canvas painters: the turning avatars, and a slot's equipped item.
    void RenderPreview(float x, float y, float w, float h);
    void RenderItem(const TCanvasMenuElement& canvas, float x, float y, float w, float h);

    // What the preview shows at a clock time: the avatar index (0-3) and the facing, a
    // direction index turning clockwise from north.
    static int PreviewAvatar(int64_t now);
    static int PreviewFacing(int64_t now);

private:
    // The profile slot a canvas stands for; -1 for any other element.
    int SlotOfCanvas(const TObject* canvas) const;
    void TakeUsername();
    void OpenItemSelection(int slot);
    void Leave();
};
