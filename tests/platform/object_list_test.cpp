/*
 * Checks that a TObjectList can be changed from inside its own ForEach callback: by removing the
 * visited item or others, by adding at both ends, and by clearing it.
 */
#include "platform/object_list.h"

#include "platform/object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TItem : TObject {
    explicit TItem(int id) : Id(id) {}
    int Id;
};

TEST(ObjectListTest, RemovingAndAppendingDuringAWalk)
{
    TObjectList<TItem> list;
    // These references keep the items alive, so the raw pointers passed to Remove stay valid
    // whatever the list has dropped.
    std::vector<std::shared_ptr<TItem>> items;
    for (int id = 0; id < 5; ++id) {
        items.push_back(std::make_shared<TItem>(id));
        list.AddLast(items.back());
    }
    std::string visits;
    // Item 3 is gone before its turn, 5 is appended in time to be reached, and 9 goes in front,
    // behind the walk.
    list.ForEach([&](const std::shared_ptr<TItem>& item) {
        visits += std::to_string(item->Id);
        if (item->Id == 0) list.Remove(item.get());           // itself
        if (item->Id == 1) list.Remove(items[3].get());       // one ahead
        if (item->Id == 2) list.Remove(items[1].get());       // one behind
        if (item->Id == 2) list.AddLast(std::make_shared<TItem>(5));
        if (item->Id == 4) list.AddFirst(std::make_shared<TItem>(9));
    });
    EXPECT_EQ(visits, "01245") << "no member twice, none after its removal, appended ones too";
    EXPECT_EQ(list.Count(), 4u);
    std::string left;
    for (const auto& item : list.ToVector()) left += std::to_string(item->Id);
    EXPECT_EQ(left, "9245");

    int walked = 0;
    list.ForEach([&](const std::shared_ptr<TItem>&) {
        list.Clear();
        return ++walked < 10;
    });
    // The callback returned true (1 < 10), so it was the emptied list that ended the walk.
    EXPECT_EQ(walked, 1);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
