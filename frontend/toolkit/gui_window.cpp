/*
 * Draws a framed window and turns the mouse state into closing and dragging. Update first gives
 * way to another modal window, then tries the close icon, then the drag, and last the children.
 * Render places the frame, title, icon and children from the same offsets that Update uses for hit
 * tests, so the two must change together. GUIModalWindow is the state shared between windows.
 */
#include "frontend/toolkit/gui_window.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

namespace {

constexpr float WINDOW_OFF_SCREEN = -10000;
constexpr float WINDOW_CLOSE_ICON_RIGHT_MARGIN = 12;
constexpr float WINDOW_CLOSE_ICON_TOP = 14;
constexpr float WINDOW_TITLE_X = 12;
constexpr float WINDOW_TITLE_Y = 10;

struct TWindowImages {
    Ref<TImage> Border, Close;
};

TWindowImages& WindowImages()
{
    // Loaded on the first call and kept; Create calls this early so that the first Render does not
    // have to load.
    static TWindowImages images = [] {
        TWindowImages loaded;
        loaded.Border = LoadGUIImage("Window\\Border.png", 7, 7);
        loaded.Close = LoadGUIPicture("Window\\Close.png");
        return loaded;
    }();
    return images;
}

// A missing icon image counts as 0 wide and 0 high.
int CloseIconWidth() { return WindowImages().Close ? WindowImages().Close->Width : 0; }
int CloseIconHeight() { return WindowImages().Close ? WindowImages().Close->Height : 0; }

}  // namespace

Ref<TWindow> TWindow::Create(const std::string& title, float x, float y, int width, int height,
                             const Ref<TControl>& parent)
{
    WindowImages();
    auto window = std::make_shared<TWindow>();
    window->Title = title;
    return PlaceControl(window, x, y, width, height, parent);
}

float TWindow::ClientLeft() { return 7; }
float TWindow::ClientTop() { return static_cast<float>(ControlLineHeight() + 17); }
// With Width 200 and an icon 16 wide this gives x + 172, which leaves the 12 margin on the right.
float TWindow::CloseIconX(float x) const { return x + static_cast<float>(Width - CloseIconWidth()) - WINDOW_CLOSE_ICON_RIGHT_MARGIN; }
float TWindow::CloseIconY(float y) const { return y + WINDOW_CLOSE_ICON_TOP; }

void TWindow::Update(float x, float y)
{
    if (GUIModalWindow && GUIModalWindow.get() != this) return;
    const bool down = GUIMouseDown();
    // Compared before the field is overwritten, so a button held since an earlier update is not a
    // fresh press and cannot start a drag.
    const bool freshPress = down && _mouseDownLastFrame == 0;
    _mouseDownLastFrame = down ? 1 : 0;
    // A disposed window must not go on to drag or update its children.
    if (UpdateCloseIcon(x, y) == 1) return;
    UpdateDragging(x, y, freshPress);
    if (FakeInvisible == 0) UpdateChildren(x + ClientLeft(), y + ClientTop());
}

int TWindow::UpdateCloseIcon(float x, float y)
{
    if (CanClose != 1 || FakeInvisible != 0 || !GUIMouseDown()) return 0;
    if (!MouseInside(CloseIconX(x), CloseIconY(y), static_cast<float>(CloseIconWidth()),
                     static_cast<float>(CloseIconHeight())))
        return 0;
    if (CloseToggleVisible == 1) {
        FakeInvisible = 1;
        DiscardTypedCharacters();
        // Hiding returns 0 because the window still exists; Update then skips the children through
        // FakeInvisible.
        return 0;
    }
    Dispose();
    Closed = 1;
    return 1;
}

void TWindow::UpdateDragging(float x, float y, bool freshPress)
{
    const float titleHeight = static_cast<float>(ControlLineHeight() + 15);
    if (freshPress && MouseInside(x, y, static_cast<float>(Width), titleHeight)) {
        _moving = 1;
        // Keeps the grip point, the mouse's distance from the window's corner, for the whole drag.
        _moveOffsetX = static_cast<float>(MouseX()) - x;
        _moveOffsetY = static_cast<float>(MouseY()) - y;
    }
    if (_moving == 0) return;
    if (!GUIMouseDown()) {
        _moving = 0;
        return;
    }
    // Adds only the change, since x may include a parent's position while X is the window's own.
    // Gripped at 130 with x 100, the offset is 30; a mouse at 135 adds 135 - 30 - 100 = 5.
    X += static_cast<float>(MouseX()) - _moveOffsetX - x;
    Y += static_cast<float>(MouseY()) - _moveOffsetY - y;
}

void TWindow::Render(float x, float y)
{
    // Shifting x and y here carries the frame, title, icon and children away together.
    if (FakeInvisible == 1) x += WINDOW_OFF_SCREEN, y += WINDOW_OFF_SCREEN;
    DrawGUIBorder(WindowImages().Border, x, y, static_cast<float>(Width), static_cast<float>(Height), Red, Green,
                  Blue, Alpha);
    auto& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);
    DrawControlText("[b]" + ToUpper(Title) + "[/b]", x + WINDOW_TITLE_X, y + WINDOW_TITLE_Y);
    if (CanClose == 1 && WindowImages().Close) DrawImage(*WindowImages().Close, CloseIconX(x), CloseIconY(y), 0);
    RenderChildren(x + ClientLeft(), y + ClientTop());
}

void TWindow::Dispose()
{
    // Left set, the modal pointer would keep the disposed window alive and make every other
    // window's Update return at once.
    if (GUIModalWindow.get() == this) GUIModalWindow = nullptr;
    TControl::Dispose();
}

void TWindow::BeginModel()
{
    TGUIManager::Update();
    // shared_from_this needs a window already owned by a shared pointer, as Create makes it.
    GUIModalWindow = std::static_pointer_cast<TWindow>(shared_from_this());
}
