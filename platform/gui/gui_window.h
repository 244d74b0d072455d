#pragma once
// A top-level window of the native GUI: title bar, optional menu bar, tool bar and status
// bar, and the client area between them where its gadgets go. Its close button posts
// EVENT_WINDOWCLOSE and a change of its size once shown EVENT_WINDOWSIZE; keys that no field
// takes are offered to the hot keys and then queued as typed characters.
#include "platform/gui/gadget.h"

#include <memory>
#include <string>
#include <vector>

class TMenuBar;
class TPixmap;
class TToolBar;
class TWindowWidget;
class TLayoutGroup;

struct TWindowStyle {
    bool Resizable = true;
    bool Menu = false;
    bool Status = false;
};

class TGuiWindow : public TGadget {
public:
    // A hidden window whose client area is width x height.
    static std::shared_ptr<TGuiWindow> Create(const std::string& title, int width, int height, TWindowStyle style);
    ~TGuiWindow() override;

    Fl_Group* ClientGroup() const override;

    void SetTitle(const std::string& title);
    std::string Title() const;
    void SetStatusText(const std::string& text);
    std::string StatusText() const;
    // The client area's size; the window grows by its bars.
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void CenterOnDesktop();
    bool Visible() const;
    void Show() override;
    void Hide() override;
    void SetPointer(int shape);

    // Null for a window made without a menu bar.
    TMenuBar* MenuBar() const { return menuBar_.get(); }
    // A tool bar of icons cut from the strip (iconSize wide each) under the menu bar, one
    // button per tip; an empty tip leaves a gap instead of a button.
    TToolBar& CreateToolBar(const TPixmap& strip, int iconSize, const std::vector<std::string>& tips);
    TToolBar* ToolBar() const { return toolBar_.get(); }

private:
    TGuiWindow(TWindowWidget* widget, TWindowStyle style);
    // Stacks the bars and the client area inside the window.
    void Arrange();

    TWindowWidget* window_;
    TWindowStyle style_;
    TLayoutGroup* client_ = nullptr;
    Fl_Widget* status_ = nullptr;
    std::unique_ptr<TMenuBar> menuBar_;
    std::unique_ptr<TToolBar> toolBar_;
};
