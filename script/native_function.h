#pragma once
// A host function that scripts call by name.
#include "platform/object.h"

#include <functional>
#include <memory>
#include <string>

class TScriptThread;

class TNativeFunction : public TObject {
public:
    std::function<void(TScriptThread&)> Callback;
    // The callback when it is a plain function, called without the std::function in between.
    void (*Handler)(TScriptThread&) = nullptr;
    std::string Name;  // as registered, letter case kept

    static std::shared_ptr<TNativeFunction> Create(std::string name, std::function<void(TScriptThread&)> callback);
};
