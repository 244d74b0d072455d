#pragma once
// A host function that scripts call by name.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TScriptThread;
class TScriptValue;

// A native's common case done without a call, which the machine runs in straight code: it reads
// its Parameters arguments (and what they refer to), may change what they refer to and sets at
// most the result, seeing nothing else of the thread. False when it cannot, having changed
// nothing: the whole native then runs and does what it does, its errors included.
struct TNativeShortcut {
    bool (*Run)(const TScriptValue* const* arguments, TScriptValue& result) = nullptr;
    int32_t Parameters = 0;
    // It changes nothing at all, so straight code may run it among its own operations and run
    // the whole native again should anything after it not be as that code assumed.
    bool Pure = false;
    // What a pure shortcut of a list reads, which straight code then reads itself, sparing the
    // call: a list's element at an int index in range (declining otherwise), or its count. Both
    // decline for anything but a list.
    enum class TListRead : uint8_t { None, Element, Count };
    TListRead Reads = TListRead::None;
};

class TNativeFunction : public TObject {
public:
    std::function<void(TScriptThread&)> Callback;
    // The callback when it is a plain function, called without the std::function in between.
    void (*Handler)(TScriptThread&) = nullptr;
    std::string Name;  // as registered, letter case kept
    TNativeShortcut Shortcut;

    static std::shared_ptr<TNativeFunction> Create(std::string name, std::function<void(TScriptThread&)> callback);
};
