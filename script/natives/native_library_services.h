#pragma once
// What the object, drawing, sound and input natives need of the gameplay layer, which fills
// it in at start-up; until then the answers are "nothing there".
#include "platform/object.h"

#include <functional>

class TBitmapFont;

struct TNativeLibraryServices {
    // The in-game score font, null until the in-game state has loaded its media.
    std::function<Ref<TBitmapFont>()> ScoreFont;
};

TNativeLibraryServices& NativeLibraryServices();
