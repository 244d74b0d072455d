#pragma once
// The toolkit group behind every gadget that holds others: it places its children by their
// edge modes when it is resized. Children it has no modes for (a splitter's handle) keep
// their top-left corner and size.
#include "platform/gui/gadget_edges.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <unordered_map>

class TLayoutGroup : public Fl_Group {
public:
    TLayoutGroup(int x, int y, int width, int height);
    void SetEdges(const Fl_Widget* child, TGadgetEdges edges) { edges_[child] = edges; }
    void ForgetEdges(const Fl_Widget* child) { edges_.erase(child); }
    void resize(int x, int y, int width, int height) override;

    // Where the children's coordinates start: a window's own corner, else the group's.
    int OriginX() const { return type() >= FL_WINDOW ? 0 : x(); }
    int OriginY() const { return type() >= FL_WINDOW ? 0 : y(); }

private:
    std::unordered_map<const Fl_Widget*, TGadgetEdges> edges_;
};
