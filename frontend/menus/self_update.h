#pragma once
// A running self-update as the title screen drives it: one step per frame, and the status
// line and progress (0 to 1) it shows meanwhile. The updater reports its errors and its
// final notice in menu message boxes and ends the program itself.
#include "platform/object.h"

#include <string>

class TSelfUpdate : public TObject {
public:
    virtual void MainLoop() = 0;
    virtual std::string CurrentStatus() const = 0;
    virtual float CurrentProgress() const = 0;
};
