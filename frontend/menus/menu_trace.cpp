/*
 * Writes log lines that name the object's actual class, whatever base type it was passed as.
 */
#include "frontend/menus/menu_trace.h"

#include "engine/log.h"
#include "frontend/menus/menu_button.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

std::string ClassName(const TObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so the name has to be released with free. If it fails,
    // the raw name is logged instead.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

}  // namespace

void LogMenuTakesKeys(const TObject& screenOrDialog) { Log("Menu " + ClassName(screenOrDialog) + " takes keys."); }

void LogMenuFocus(const TMenuElement& element)
{
    // Null for an element that is not a button, which then gets no text.
    const auto* button = dynamic_cast<const TButtonMenuElement*>(&element);
    Log("Menu focus on " + ClassName(element) + (button ? " '" + button->Text + "'" : std::string()) + ".");
}
