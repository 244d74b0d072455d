#pragma once
// A framed window with a title strip to drag it by and a close icon. While another window
// is the modal window it ignores the mouse. Its children sit below the title strip.
#include "frontend/toolkit/gui_control.h"

#include <string>

class TWindow : public TControl {
public:
    std::string Title;
    int Closed = 0;
    int _moving = 0;
    float _moveOffsetX = 0, _moveOffsetY = 0;
    int CanClose = 1;
    // 1: the close icon only hides the window (FakeInvisible); 0: it disposes of it.
    int CloseToggleVisible = 1;
    int CloseToggleFakeVisible = 1;
    // 1: drawn off the screen and its children not updated, though it stays in the tree.
    int FakeInvisible = 0;
    int _mouseDownLastFrame = 0;

    static Ref<TWindow> Create(const std::string& title, float x, float y, int width, int height,
                               const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;
    void Dispose() override;
    // Runs one toolkit pass, then makes this the modal window.
    void BeginModel();

    // Offsets of the client area from the window's corner.
    static float ClientLeft();
    static float ClientTop();
    // The close icon's top-left corner for a window at x, y.
    float CloseIconX(float x) const;
    float CloseIconY(float y) const;

private:
    // 1 when the press closed the window.
    int UpdateCloseIcon(float x, float y);
    void UpdateDragging(float x, float y, bool freshPress);
};
