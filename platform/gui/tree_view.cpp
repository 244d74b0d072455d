/*
 * Wraps the toolkit's tree so that the user's selections, double-clicks and Enter become queued
 * events. Create makes the widget first and the gadget around it, then links the widget back to
 * the gadget so that events have a source. Nodes are raw toolkit items: their icons are owned by
 * icons_, and their extras are kept in a map under the item's address. SelectNode and ExpandNode
 * tell the toolkit to run no callback, so changes made by the program post no selection event.
 */
#include "platform/gui/tree_view.h"

#include "platform/graphics/pixmap.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/icon_images.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tree.H>

namespace {

class TTreeWidget : public Fl_Tree {
public:
    TTreeWidget() : Fl_Tree(0, 0, 0, 0)
    {
        end();
        showroot(0);
        selectmode(FL_TREE_SELECT_SINGLE);
        item_labelsize(12);
        callback(SelectionChanged);
    }
    TGadget* Gadget = nullptr;

    int handle(int event) override
    {
        // The toolkit handles the event first, so the selection is already updated when it is
        // tested below, and a selection event is queued ahead of the action event.
        const int used = Fl_Tree::handle(event);
        const bool doubleClick = event == FL_PUSH && Fl::event_clicks() > 0 && Fl::event_button() == FL_LEFT_MOUSE;
        const bool enter = event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
        if ((doubleClick || enter) && first_selected_item()) {
            PostGuiEvent({EVENT_GADGETACTION, Gadget});
            return 1;
        }
        return used;
    }

private:
    static void SelectionChanged(Fl_Widget* widget, void*)
    {
        auto* tree = static_cast<TTreeWidget*>(widget);
        // The toolkit also runs this callback when items are deselected, opened or closed; those
        // are not reported.
        if (tree->callback_reason() == FL_TREE_REASON_SELECTED) PostGuiEvent({EVENT_GADGETSELECT, tree->Gadget});
    }
};

TTreeWidget& Tree(Fl_Widget* widget) { return *static_cast<TTreeWidget*>(widget); }

}  // namespace

std::shared_ptr<TTreeView> TTreeView::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* widget = new TTreeWidget();
    std::shared_ptr<TTreeView> tree(new TTreeView(widget, &parent, x, y, width, height));
    widget->Gadget = tree.get();
    return tree;
}

TTreeView::~TTreeView() = default;

Fl_Tree_Item* TTreeView::Root() const { return Tree(Widget()).root(); }

void TTreeView::SetIconStrip(const TPixmap& strip, int iconSize)
{
    std::vector<std::unique_ptr<Fl_RGB_Image>> icons;
    // A strip 50 wide with 16-pixel icons gives starts at 0, 16 and 32, and the last 2 columns are
    // left over. The iconSize test matters because a step of 0 would never end the loop.
    for (int x = 0; iconSize > 0 && x + iconSize <= strip.Width(); x += iconSize)
        icons.push_back(ToolkitImage(strip, x, 0, iconSize, strip.Height()));
    // Nodes keep pointing at the icons they have until they are given new ones.
    for (auto& icon : icons_) icons.push_back(std::move(icon));
    // The new icons stand before the old ones, so index 0 is the first icon of the new strip.
    icons_ = std::move(icons);
}

Fl_Tree_Item* TTreeView::AddNode(Fl_Tree_Item* parent, const std::string& text, int icon,
                                 std::shared_ptr<TObject> extra)
{
    TTreeWidget& tree = Tree(Widget());
    Fl_Tree_Item* item = tree.add(parent ? parent : tree.root(), text.c_str());
    if (!item) return nullptr;
    // An index outside the list, such as the default -1, sets no icon on the node.
    if (icon >= 0 && icon < static_cast<int>(icons_.size())) item->usericon(icons_[static_cast<std::size_t>(icon)].get());
    if (extra) extras_[item] = std::move(extra);
    tree.redraw();
    return item;
}

void TTreeView::ClearNodes()
{
    Tree(Widget()).clear_children(Root());
    // The keys are addresses of items that are now gone; a later node could get the same address
    // and would inherit the old extra.
    extras_.clear();
    Widget()->redraw();
}

int TTreeView::ChildCount(const Fl_Tree_Item* node) const { return node ? node->children() : 0; }

Fl_Tree_Item* TTreeView::Child(const Fl_Tree_Item* node, int index) const
{
    return node && index >= 0 && index < node->children() ? const_cast<Fl_Tree_Item*>(node->child(index)) : nullptr;
}

std::string TTreeView::NodeText(const Fl_Tree_Item* node) const
{
    return node && node->label() ? node->label() : "";
}

const std::shared_ptr<TObject>& TTreeView::NodeExtra(const Fl_Tree_Item* node) const
{
    // The result is a reference, so the empty value must outlive the call.
    static const std::shared_ptr<TObject> none;
    const auto found = extras_.find(node);
    return found != extras_.end() ? found->second : none;
}

void TTreeView::SelectNode(Fl_Tree_Item* node)
{
    TTreeWidget& tree = Tree(Widget());
    if (node)
        tree.select_only(node, 0);
    else
        tree.deselect_all(nullptr, 0);
}

Fl_Tree_Item* TTreeView::SelectedNode() const { return Tree(Widget()).first_selected_item(); }

void TTreeView::ExpandNode(Fl_Tree_Item* node)
{
    if (node) Tree(Widget()).open(node, 0);
}
