#pragma once
// A tree of text nodes with icons from an icon strip. Each node can carry an object of the
// program's (its "extra"). Selecting a node posts EVENT_GADGETSELECT; double-clicking it or
// pressing Enter on it posts EVENT_GADGETACTION. Nodes are the toolkit's items, passed
// around as handles.
#include "platform/gui/gadget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Fl_RGB_Image;
class Fl_Tree_Item;
class TPixmap;

class TTreeView : public TGadget {
public:
    static std::shared_ptr<TTreeView> Create(int x, int y, int width, int height, TGadget& parent);
    ~TTreeView() override;

    // The hidden node every top node hangs below.
    Fl_Tree_Item* Root() const;
    // Icons iconSize wide side by side; a node's icon is an index into the strip (-1: none).
    void SetIconStrip(const TPixmap& strip, int iconSize);
    Fl_Tree_Item* AddNode(Fl_Tree_Item* parent, const std::string& text, int icon = -1,
                          std::shared_ptr<TObject> extra = nullptr);
    void ClearNodes();
    int ChildCount(const Fl_Tree_Item* node) const;
    Fl_Tree_Item* Child(const Fl_Tree_Item* node, int index) const;
    std::string NodeText(const Fl_Tree_Item* node) const;
    const std::shared_ptr<TObject>& NodeExtra(const Fl_Tree_Item* node) const;
    // Null selects nothing.
    void SelectNode(Fl_Tree_Item* node);
    Fl_Tree_Item* SelectedNode() const;
    void ExpandNode(Fl_Tree_Item* node);

private:
    using TGadget::TGadget;

    std::vector<std::unique_ptr<Fl_RGB_Image>> icons_;
    std::map<const Fl_Tree_Item*, std::shared_ptr<TObject>> extras_;
};
