#pragma once
// A modal window's loop: while the scope lives the parent window takes no input, so only the
// dialog answers; the parent is enabled again when the scope ends, however it ends.
#include "platform/gui/gadget.h"

class TModalScope {
public:
    explicit TModalScope(TGadget& parent) : parent_(parent) { parent_.SetEnabled(false); }
    ~TModalScope() { parent_.SetEnabled(true); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    TGadget& parent_;
};
