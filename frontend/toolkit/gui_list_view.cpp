/*
 * Draws rows of text in columns and turns mouse presses into a selected row; the scroll value of a
 * child scroll bar links the two. Update sets the bar's range first, resolves a press with the
 * current scroll, drops an index that Items no longer reaches, and only then updates the bar.
 * Render draws the frame, headers and rows and finally the bar. Items and Headers are open to the
 * owner, so row and column positions are worked out anew on each pass.
 */
#include "frontend/toolkit/gui_list_view.h"

#include "engine/graphics/graphics_setup.h"
#include "frontend/toolkit/gui_media.h"
#include "frontend/toolkit/gui_scrollbar.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float LIST_CELL_TEXT_LEFT = 4;

struct TListViewImages {
    Ref<TImage> Border, HeaderBorder, SelectionBorder;
};

TListViewImages& ListViewImages()
{
    static TListViewImages images = [] {
        TListViewImages loaded;
        loaded.Border = LoadGUIImage("ListView\\Border.png", 3, 3);
        loaded.HeaderBorder = LoadGUIImage("ListView\\Header_Border.png", 3, 3);
        loaded.SelectionBorder = LoadGUIImage("ListView\\Selection_Border.png", 3, 3);
        GUIMedia().SmallFont = LoadFont("pak::Bin\\Fonts\\GUI\\small.ini");
        return loaded;
    }();
    return images;
}

void DrawSmallText(const std::string& text, float x, float rowTop)
{
    // Centres the text in a 16 pixel row: text 10 high starts 8 - 5 = 3 below rowTop. Headers use
    // this too, being equally high.
    if (const auto& font = GUIMedia().SmallFont)
        DrawText(text, x, rowTop + static_cast<float>(TListView::ROW_HEIGHT / 2 - TextHeight(text, *font, 1) / 2),
                 *font, 1);
}

}  // namespace

Ref<TListViewHeader> TListViewHeader::Create(const std::string& text, float width)
{
    auto header = std::make_shared<TListViewHeader>();
    header->Text = text;
    header->Width = width;
    return header;
}

Ref<TListViewItem> TListViewItem::Create(const std::vector<std::string>& text, const Ref<TObject>& metaData)
{
    auto item = std::make_shared<TListViewItem>();
    item->Text = text;
    item->MetaData = metaData;
    return item;
}

Ref<TListView> TListView::Create(float x, float y, int width, int height, const Ref<TControl>& parent)
{
    ListViewImages();
    auto list = PlaceControl(std::make_shared<TListView>(), x, y, width, height, parent);
    list->_vScroll = TScrollbar::Create(static_cast<float>(width - SCROLLBAR_WIDTH), 0, SCROLLBAR_WIDTH, height, list,
                                        TScrollbar::STYLE_VERTICAL);
    return list;
}

float TListView::ScrollValue() const { return _vScroll ? _vScroll->Value : 0; }

float TListView::RowTop(float y, int row) const
{
    // Row 3 at y 100, without headers and scrolled by 20, has its top at 100 + 2 + 48 - 20 = 130.
    return y + static_cast<float>(RowAreaTop() + row * ROW_HEIGHT) - ScrollValue();
}

void TListView::Update(float x, float y)
{
    const int rows = static_cast<int>(Items.size());
    // The range is one row more than the overflow: 20 rows in a height of 100 give 320 - 100 + 16
    // = 236, and 5 rows give 0.
    if (DoNotSetScroll != 1 && _vScroll)
        _vScroll->MaximumValue = static_cast<float>(std::max(0, rows * ROW_HEIGHT - Height + ROW_HEIGHT));
    const auto top = static_cast<float>(RowAreaTop());
    // The test is for a held button, so the selection follows a drag over the rows; the scroll
    // bar's strip is left out.
    if (GUIMouseDown() &&
        MouseInside(x, y + top, static_cast<float>(Width - SCROLLBAR_WIDTH), static_cast<float>(Height) - top)) {
        const float headers = Headers.empty() ? 0.0f : static_cast<float>(HEADER_HEIGHT);
        const auto row = static_cast<int>((static_cast<float>(MouseY()) - (y + headers) + ScrollValue()) / ROW_HEIGHT);
        // A press below the last row picks the last one: with 3 rows, row 7 becomes 2.
        SelectedIndex = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    }
    if (SelectedIndex >= rows) SelectedIndex = -1;
    UpdateChildren(x, y);
}

std::vector<std::pair<float, float>> TListView::Columns(float x) const
{
    float total = 0;
    for (const auto& header : Headers) total += header->Width;
    std::vector<std::pair<float, float>> columns;
    float left = x;
    for (const auto& header : Headers) {
        // Header widths 1 and 3 in a list 216 wide share 200 pixels as 50 and 150. A total of 0
        // gives columns without width instead of a division by zero.
        const float width = total > 0 ? header->Width * static_cast<float>(Width - SCROLLBAR_WIDTH) / total : 0;
        columns.emplace_back(left, width);
        left += width;
    }
    return columns;
}

void TListView::Render(float x, float y)
{
    controlRenderX = x;
    controlRenderY = y;
    DrawGUIBorder(ListViewImages().Border, x, y, static_cast<float>(Width), static_cast<float>(Height), Red, Green,
                  Blue, Alpha);
    RenderHeaders(x, y);
    RenderRows(x, y);
    CurrentGraphics().SetColor(255, 255, 255);
    RenderChildren(x, y);
}

void TListView::RenderHeaders(float x, float y)
{
    const auto columns = Columns(x);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        DrawGUIBorder(ListViewImages().HeaderBorder, columns[i].first, y, columns[i].second,
                      static_cast<float>(HEADER_HEIGHT), Red, Green, Blue, Alpha);
        // DrawGUIBorder left the list's colour and alpha set, which would tint the text.
        CurrentGraphics().SetColor(255, 255, 255);
        CurrentGraphics().SetAlpha(1);
        DrawSmallText(Headers[i]->Text, columns[i].first + LIST_CELL_TEXT_LEFT, y);
    }
}

void TListView::RenderRows(float x, float y)
{
    auto& device = CurrentGraphics();
    const auto top = static_cast<float>(RowAreaTop());
    const auto areaWidth = static_cast<float>(Width - SCROLLBAR_WIDTH), areaHeight = static_cast<float>(Height) - top;
    TGUIClip clip(x, y + top, areaWidth, areaHeight);
    for (int row = 0; row < static_cast<int>(Items.size()); ++row) {
        const float rowTop = RowTop(y, row);
        // Skips rows wholly outside the area; a row partly in view is drawn and cut by the clip.
        if (rowTop + ROW_HEIGHT < y + top || rowTop > y + static_cast<float>(Height)) continue;
        device.SetColor(255, 255, 255);
        device.SetAlpha(1);
        RenderRowTexts(*Items[static_cast<std::size_t>(row)], x, rowTop);
    }
    const auto& selection = ListViewImages().SelectionBorder;
    if (SelectedIndex >= 0 && SelectedIndex < static_cast<int>(Items.size()))
        DrawGUIBorder(selection, x, RowTop(y, SelectedIndex), areaWidth, ROW_HEIGHT, Red, Green, Blue, Alpha);
    if (MouseInside(x, y + top, areaWidth, areaHeight)) {
        // The floor keeps a point above the first row negative: -5 / 16 gives -1, where a plain
        // cast would give row 0.
        const auto hovered = static_cast<int>(std::floor((static_cast<float>(MouseY()) - RowTop(y, 0)) / ROW_HEIGHT));
        if (hovered >= 0 && hovered < static_cast<int>(Items.size()))
            DrawGUIBorder(selection, x, RowTop(y, hovered), areaWidth, ROW_HEIGHT, Red, Green, Blue, Alpha * 0.75f);
    }
    // The clip is still in force here, so the owner's drawing is cut to the row area.
    if (OnRender) OnRender(x, y + top, areaWidth, areaHeight);
}

void TListView::RenderRowTexts(const TListViewItem& item, float x, float top) const
{
    // Without headers there are no columns, so only an item's first text is shown.
    if (Headers.empty()) {
        if (!item.Text.empty()) DrawSmallText(item.Text[0], x + LIST_CELL_TEXT_LEFT, top);
        return;
    }
    const auto columns = Columns(x);
    // Texts beyond the last column are dropped, and each cell's clip stops a long text from
    // running into the next column.
    for (std::size_t i = 0; i < item.Text.size() && i < columns.size(); ++i) {
        TGUIClip cell(columns[i].first, top, columns[i].second, ROW_HEIGHT);
        DrawSmallText(item.Text[i], columns[i].first + LIST_CELL_TEXT_LEFT, top);
    }
}
