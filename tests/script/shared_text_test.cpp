#include "script/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Copies share a buffer and appends may extend it in place: no holder may ever see another's.
TEST(SharedTextTest, AppendsNeverShowInOtherCopies)
{
    TSharedText first("ab");
    TSharedText second = first;
    first += "c";
    second += "d";
    TSharedText third = first;
    third += third.View();
    first += "e";
    EXPECT_EQ(first, "abce");
    EXPECT_EQ(second, "abd");
    EXPECT_EQ(third, "abcabc");
}

TEST(SharedTextTest, AssigningAPartOfItsOwnText)
{
    TSharedText text("abcdef");
    text = text.View().substr(2, 3);
    EXPECT_EQ(text, "cde");
    text = std::string();
    EXPECT_TRUE(text.empty());
    text += "x";
    EXPECT_EQ(text, "x");
}

// Buffers of dropped short texts serve later texts: a text made then never shares bytes with
// one still held, whether it is short or long, made from a view, a string or an append.
TEST(SharedTextTest, TextsMadeAfterOthersWereDroppedKeepTheirOwnBytes)
{
    std::vector<TSharedText> held;
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
        {
            std::vector<TSharedText> dropped;
            for (int i = 0; i < 100; ++i) dropped.emplace_back("dropped " + std::to_string(i));
        }
        const std::string tag = std::to_string(round);
        const std::string made[] = {"v" + tag, "s" + tag, std::string(40, 'l') + tag, "a" + tag};
        held.emplace_back(std::string_view(made[0]));
        held.emplace_back(std::string(made[1]));
        held.emplace_back(std::string(made[2]));
        TSharedText shared("a");
        TSharedText appended = shared;
        appended += tag;
        held.push_back(appended);
        for (const std::string& text : made) expected.push_back(text);
    }
    ASSERT_EQ(held.size(), expected.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], expected[i]) << i;
}
