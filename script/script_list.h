#pragma once
// The list object that scripts enumerate: its elements are runtime values, never bare objects.
#include "script/runtime_value.h"

#include <deque>

class TScriptList : public TObject {
public:
    std::deque<TRuntimeValue> Values;
};
