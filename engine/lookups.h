#pragma once
// Position lookups by identity in object lists and arrays, and membership in int arrays.
#include "platform/object_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The position of object among the list's members, counting from 0; -1 when absent.
template <class T>
int32_t ListIndexOf(const TObjectList<T>& list, const T* object)
{
    const auto members = list.ToVector();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].get() == object) return static_cast<int32_t>(i);
    return -1;
}

// The index of object in the array; -1 when absent.
template <class T>
int32_t ArrayIndexOf(const std::vector<std::shared_ptr<T>>& array, const T* object)
{
    if (!object) return -1;
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i].get() == object) return static_cast<int32_t>(i);
    return -1;
}

// 1 when the array holds value, else 0.
inline int32_t InArrayInt(const std::vector<int32_t>& array, int32_t value)
{
    return std::find(array.begin(), array.end(), value) != array.end() ? 1 : 0;
}
