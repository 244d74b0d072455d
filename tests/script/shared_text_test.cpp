#include "script/shared_text.h"

#include <gtest/gtest.h>

#include <string>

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
