// Script lists: created, filled, searched and reordered by scripts. Elements are runtime
// values copied in and out, so a later change of a script variable never reaches a list.
#include "script/natives/native_arguments.h"
#include "script/natives/native_library.h"
#include "script/script_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Implements the list operations of scripts on the Values container of a TScriptList. The full
// natives check the argument count, resolve the list through ListArgument and work on its Values
// in place; the searching ones share FindEqual, which gives the first element that EqualTo
// accepts, or end(). Three operations also have a Short form that works on bare argument pointers
// without a thread and returns false when it cannot serve the call, which leaves the case to the
// full native. The two forms of an operation must therefore give the same result.
TListValues::iterator FindEqual(TScriptList& list, const TScriptValue& value)
{
    return std::find_if(list.Values.begin(), list.Values.end(),
                        [&](const TScriptValue& element) { return element.EqualTo(value); });
}

void sf_CreateList(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueObject(NewScriptList());
}

void sf_ListAddLast(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    ListArgument(thread, 0).Values.push_back(thread.GetParameter(1));
}

// Must decide before it changes anything: a first argument that is no list returns false with
// nothing appended, so the full native can then run without adding the element twice.
bool ShortListAddLast(const TScriptValue* const* arguments, TScriptValue&)
{
    TScriptList* const list = arguments[0]->List();
    if (!list) return false;
    list->Values.push_back(*arguments[1]);
    return true;
}

void sf_ListAddFirst(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto& values = ListArgument(thread, 0).Values;
    // Moves the present elements up by one index: the element that ListAtIndex gave for 0 is now
    // at 1.
    values.push_front(thread.GetParameter(1));
}

void sf_ClearList(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    ListArgument(thread, 0).Values.clear();
}

void sf_CountList(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(static_cast<int32_t>(ListArgument(thread, 0).Values.size()));
}

bool ShortCountList(const TScriptValue* const* arguments, TScriptValue& result)
{
    const TScriptList* const list = arguments[0]->List();
    if (!list) return false;
    // The result is written only on the successful path; a false return leaves it untouched.
    result.SetInt(static_cast<int32_t>(list->Values.size()));
    return true;
}

void sf_ListContains(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TScriptList& list = ListArgument(thread, 0);
    thread.SetReturnValueInteger(FindEqual(list, thread.GetParameter(1)) != list.Values.end() ? 1 : 0);
}

void sf_ListIsEmpty(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(ListArgument(thread, 0).Values.empty() ? 1 : 0);
}

void sf_ListRemove(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TScriptList& list = ListArgument(thread, 0);
    const auto found = FindEqual(list, thread.GetParameter(1));
    // Only the first equal element goes: removing 5 from 5, 7, 5 leaves 7, 5. A value that is not
    // in the list changes nothing, and erase must not be given end().
    if (found != list.Values.end()) list.Values.erase(found);
}

// An empty list has no last or first element: the result is null.
void sf_ListLast(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TScriptList& list = ListArgument(thread, 0);
    // Has to come before back(), which is undefined on an empty container.
    if (list.Values.empty()) return thread.SetReturnValueObject(nullptr);
    thread.SetReturnValue(list.Values.back());
}

void sf_ListFirst(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    TScriptList& list = ListArgument(thread, 0);
    if (list.Values.empty()) return thread.SetReturnValueObject(nullptr);
    thread.SetReturnValue(list.Values.front());
}

void sf_ListAtIndex(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TScriptList& list = ListArgument(thread, 0);
    const int32_t index = thread.GetParameterInteger(1);
    // Signed, so that it compares with the index without turning a negative one into a large
    // number. With 3 elements the indexes 0 to 2 pass, while -1 and 3 throw.
    const auto count = static_cast<int32_t>(list.Values.size());
    if (index < 0 || index >= count)
        throw std::out_of_range("List index " + std::to_string(index) + " is out of range (the list holds " +
                                std::to_string(count) + ").");
    thread.SetReturnValue(list.Values[index]);
}

// An index of another kind than an int converts, and one out of range is an error: the native.
bool ShortListAtIndex(const TScriptValue* const* arguments, TScriptValue& result)
{
    const TScriptList* const list = arguments[0]->List();
    if (!list || !arguments[1]->Is(TDataType::Int)) return false;
    const int32_t index = arguments[1]->Int();
    // No error is raised here; sf_ListAtIndex does that with a message naming the index and the
    // count.
    if (index < 0 || index >= static_cast<int32_t>(list->Values.size())) return false;
    result = list->Values[static_cast<size_t>(index)];
    return true;
}

void sf_ListIndexOf(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TScriptList& list = ListArgument(thread, 0);
    const auto found = FindEqual(list, thread.GetParameter(1));
    // The distance from begin() is the zero-based position of the first match: looking for 7 in 4,
    // 7, 7 gives 1, and looking for 9 gives -1.
    thread.SetReturnValueInteger(found == list.Values.end() ? -1
                                                            : static_cast<int32_t>(found - list.Values.begin()));
}

void sf_ListCopy(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    auto copy = NewScriptList();
    // The new list has its own container, so adding to or removing from one list leaves the other
    // as it was.
    copy->Values = ListArgument(thread, 0).Values;
    thread.SetReturnValueObject(std::move(copy));
}

void sf_SwapLists(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    TScriptList& first = ListArgument(thread, 0);
    TScriptList& second = ListArgument(thread, 1);
    // Exchanges the contents, not the list objects: a variable that refers to the first list still
    // does, and now finds the second list's elements in it.
    first.Values.swap(second.Values);
}

void sf_ReverseList(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    auto& values = ListArgument(thread, 0).Values;
    // Reverses in place and returns nothing, so whoever refers to this list sees the new order.
    // ListCopy beforehand keeps the old one.
    std::reverse(values.begin(), values.end());
}

}  // namespace

void RegisterListNatives()
{
    // The number beside each Short function equals the count of arguments it reads. The functions
    // do not check that count themselves, so keep the two in step.
    RegisterNatives({
        {"CreateList", sf_CreateList},
        {"ListAddLast", sf_ListAddLast, {ShortListAddLast, 2}},
        {"ListAddFirst", sf_ListAddFirst},
        {"ClearList", sf_ClearList},
        {"CountList", sf_CountList, {ShortCountList, 1, true, TNativeShortcut::TListRead::Count}},
        {"ListContains", sf_ListContains},
        {"ListIsEmpty", sf_ListIsEmpty},
        {"ListRemove", sf_ListRemove},
        {"ListLast", sf_ListLast},
        {"ListFirst", sf_ListFirst},
        {"ListAtIndex", sf_ListAtIndex, {ShortListAtIndex, 2, true, TNativeShortcut::TListRead::Element}},
        {"ListIndexOf", sf_ListIndexOf},
        {"ListCopy", sf_ListCopy},
        {"SwapLists", sf_SwapLists},
        {"ReverseList", sf_ReverseList},
    });
}
