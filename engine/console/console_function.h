#pragma once
// One console command and the table of every command, in registration order.
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TConsoleCallback = std::function<int(const std::vector<std::string>& arguments)>;

class TConsoleFunction : public TObject {
public:
    std::string Name;
    // Usage, " - " and one sentence; shown in the completion list.
    std::string Description;
    // May be unset: the command is then accepted and does nothing.
    TConsoleCallback Callback;
    // The exact number of arguments accepted; -1 accepts any number.
    int32_t ParameterCount = 0;

    // Appends a new command to ConsoleFunctionList; an empty description becomes the name.
    static Ref<TConsoleFunction> Create(const std::string& name, const std::string& description,
                                        TConsoleCallback callback, int32_t parameterCount);
};

// Never shrinks; duplicate names are kept and all of them run.
extern std::vector<Ref<TConsoleFunction>> ConsoleFunctionList;
