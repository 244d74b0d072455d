#pragma once
// A list of rows 16 pixels high with optional column headers and a vertical scroll bar. A
// press on the row area selects the row under the mouse; SelectedIndex is -1 when no row is
// selected (always so when the list is empty).
#include "frontend/toolkit/gui_control.h"

#include <functional>
#include <string>
#include <vector>

class TScrollbar;

class TListViewHeader : public TObject {
public:
    std::string Text;
    float Width = 0;  // a share of the width: each column gets Width / the sum of all

    static Ref<TListViewHeader> Create(const std::string& text, float width);
};

class TListViewItem : public TObject {
public:
    std::vector<std::string> Text;  // one text per column
    std::weak_ptr<TObject> MetaData;

    static Ref<TListViewItem> Create(const std::vector<std::string>& text, const Ref<TObject>& metaData);
};

class TListView : public TControl {
public:
    using TRenderCallback = std::function<void(float x, float y, float width, float height)>;

    static constexpr int ROW_HEIGHT = 16;
    static constexpr int HEADER_HEIGHT = 16;
    static constexpr int SCROLLBAR_WIDTH = 16;

    int _borderSize = 5;
    Ref<TScrollbar> _vScroll;
    std::vector<Ref<TListViewItem>> Items;
    std::vector<Ref<TListViewHeader>> Headers;
    int SelectedIndex = -1;
    float controlRenderX = 0, controlRenderY = 0;  // where it was last drawn
    TRenderCallback OnRender;  // called with the row area after the rows are drawn
    // 1: the owner sets the scroll bar's range itself.
    int DoNotSetScroll = 0;

    static Ref<TListView> Create(float x, float y, int width, int height, const Ref<TControl>& parent);
    void Update(float x, float y) override;
    void Render(float x, float y) override;

    // The row area's distance from the list's top.
    int RowAreaTop() const { return Headers.empty() ? 2 : HEADER_HEIGHT + 2; }

private:
    float ScrollValue() const;
    float RowTop(float y, int row) const;
    void RenderHeaders(float x, float y);
    void RenderRows(float x, float y);
    void RenderRowTexts(const TListViewItem& item, float x, float top) const;
    // Left edge and width of each column for a list at x.
    std::vector<std::pair<float, float>> Columns(float x) const;
};
