/*
 * Holds the command table and the factory that fills it. The table shares ownership of its
 * commands, so one stays registered even if the caller drops the returned pointer.
 */
#include "engine/console/console_function.h"

std::vector<Ref<TConsoleFunction>> ConsoleFunctionList;

Ref<TConsoleFunction> TConsoleFunction::Create(const std::string& name, const std::string& description,
                                               TConsoleCallback callback, int32_t parameterCount)
{
    auto function = std::make_shared<TConsoleFunction>();
    function->Name = name;
    function->Description = description.empty() ? name : description;
    function->Callback = std::move(callback);
    function->ParameterCount = parameterCount;
    ConsoleFunctionList.push_back(function);
    return function;
}
