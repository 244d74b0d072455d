/*
 * Compares the text helpers with literal results, mostly in tables whose rows sit on the
 * boundaries: group edges, unit limits, ties, wrapping and empty pieces. The tests share no state,
 * and a failing table row is identified by the input streamed after the assertion.
 */
#include "engine/text_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TextFormatTest, FormatNumberGroupsThousands)
{
    // The sign must not count as a digit, or -999 and -123456 would gain a comma after it.
    // INT64_MIN has no positive counterpart in int64_t, so plain negation would overflow.
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-999, "-999"},
        {-123456, "-123,456"}, {-1000, "-1,000"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.n), c.text) << c.n;
}

TEST(TextFormatTest, FormatBytesPicksTheUnit)
{
    // A value moves to the next unit only above 1024, so 1024 stays in bytes and 1025 becomes
    // 1.0KB. The last row is exactly 1.25MB, a tie that goes up to 1.3.
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0.0B"}, {500, "500.0B"}, {1024, "1024.0B"}, {1025, "1.0KB"}, {1536, "1.5KB"},
        {3 * 1024 * 1024, "3.0MB"}, {5LL * 1024 * 1024 * 1024, "5.0GB"}, {1024 * 1024 + 1024 * 1024 / 4, "1.3MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatBytes(c.n), c.text) << c.n;
}

TEST(TextFormatTest, RoundGoesToTheNearestStepWithHalvesAwayFromZero)
{
    // Works on value / step: 7 / 2 = 3.5 goes to 4, giving 8, and -1.25 / 0.5 = -2.5 goes to -3,
    // giving -1.5. The tolerance is for steps such as 0.1 that binary cannot hold exactly.
    const struct {
        double value, step, result;
    } cases[] = {
        {7, 2, 8}, {-7, 2, -8}, {6.9, 2, 6}, {0, 5, 0}, {6, 4, 8}, {1.04, 0.1, 1.0}, {-1.25, 0.5, -1.5},
    };
    for (const auto& c : cases) EXPECT_NEAR(Round(c.value, c.step), c.result, 1e-9) << c.value << " by " << c.step;
}

TEST(TextFormatTest, FloatToStringCutsWithoutRounding)
{
    // Digits after the point are cut from the full text, so 2.99 gives 2.9, and zero decimals
    // still leave the point.
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {3.14159f, 2, "3.14"}, {2.5f, 0, "2."}, {2.99f, 1, "2.9"}, {-1.75f, 1, "-1.7"},
        {1.5f, 20, "1.50000000"},   // already shorter: stays whole
        {1e10f, 2, "1.00e+10"},     // the exponent survives the cut
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToString(c.value, c.decimals), c.text) << c.value;
}

TEST(TextFormatTest, StringToHashCodeIsBitExactOverUtf16)
{
    // Each UTF-16 unit is added to 31 times the hash so far: "ab" is 97 * 31 + 98 = 3105. Hashing
    // UTF-8 bytes would change the last two rows.
    const struct {
        const char* text;
        int32_t hash;
    } cases[] = {
        {"", 0}, {"ab", 3105}, {"hello", 99162322}, {"polygenelubricants", INT32_MIN},  // wraps
        {"\xC3\xA9", 233},                                                               // one code unit
        {"\xF0\x9F\x98\x80", 1772899},                                                   // a surrogate pair
    };
    for (const auto& c : cases) EXPECT_EQ(StringToHashCode(c.text), c.hash) << c.text;
}

TEST(TextFormatTest, SplitStringTrimsAndDropsOnlyTheEmptyTail)
{
    using Parts = std::vector<std::string>;
    // Pieces are trimmed before the emptiness test. Without skipEmpty just one empty piece at the
    // end is dropped, so "a,," still yields two parts.
    const struct {
        const char* text;
        bool skipEmpty;
        Parts parts;
    } cases[] = {
        {"a, ,b", true, {"a", "b"}},
        {"a, ,b", false, {"a", "", "b"}},
        {"a,b,", false, {"a", "b"}},
        {"a,b, \t", false, {"a", "b"}},
        {",a", false, {"", "a"}},
        {",a", true, {"a"}},
        {"a,,", false, {"a", ""}},
        {"", false, {}},
        {"  key  ", false, {"key"}},
        {"\tx\r\n,  y z ", false, {"x", "y z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, ',', c.skipEmpty), c.parts) << '"' << c.text << '"';
}

TEST(TextFormatTest, StripBBCodeDropsTags)
{
    EXPECT_EQ(StripBBCode("[b]Hello[/b] world"), "Hello world");
    EXPECT_EQ(StripBBCode("[color=#ff0000]red[/color]"), "red");
    // Unpaired brackets count too: a lone closing one vanishes, and an unclosed opening one
    // swallows the rest of the text.
    EXPECT_EQ(StripBBCode("a] b"), "a b");
    EXPECT_EQ(StripBBCode("keep [unclosed tag"), "keep ");
    EXPECT_EQ(StripBBCode(""), "");
}

}  // namespace
