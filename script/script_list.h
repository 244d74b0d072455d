#pragma once
// The list object that scripts enumerate: its elements are runtime values, never bare objects.
#include "script/runtime_value.h"

#include <vector>

class TScriptList : public TObject {
public:
    std::vector<TRuntimeValue> Values;
};
