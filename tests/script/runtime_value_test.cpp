/*
 * Pins down how a script value converts, compares and changes kind. A TRuntimeValue carries a
 * DataType tag beside separate float, integer, string and object fields; the tag says which field
 * counts, and ToInt, ToFloat, ToString and ToObject convert from it. The CoerceTo functions
 * rewrite the tag and the matching field in place, and BalanceTypes does the like for a pair of
 * operands. Conversion, equality and balancing are laid out as tables, so another rule there is
 * one more row. The tests share no state and can run in any order.
 */
#include "script/number_conversion.h"
#include "script/runtime_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RuntimeValue = TRuntimeValue;

// Each call makes a new object, so the results of two calls never count as the same one.
std::shared_ptr<TObject> AnObject() { return std::make_shared<TObject>(); }

TEST(RuntimeValueTest, NewAndClearedValues)
{
    // A default value is a float zero and not Null; Null has to be asked for through Clear or
    // Cleared.
    RuntimeValue fresh;
    EXPECT_EQ(fresh.DataType, TDataType::Float);
    EXPECT_EQ(fresh.ToString(), "0.0000000000000000");
    RuntimeValue cleared = RuntimeValue::CreateRealString("text");
    cleared.Clear();
    EXPECT_EQ(cleared.DataType, TDataType::Null);
    EXPECT_EQ(cleared.ToString(), "null");
    EXPECT_EQ(cleared.ToInt(), 0);
    EXPECT_EQ(cleared.ToFloat(), 0.0);
    EXPECT_EQ(cleared.StringValue, "");
}

TEST(RuntimeValueTest, ConversionTable)
{
    const auto object = AnObject();
    struct TCase {
        RuntimeValue Value;
        double Float;
        int32_t Int;
        std::string Text;
    };
    // Floats print with 17 significant digits, so 0.1 shows as 0.10000000000000001. Float to int
    // drops the fraction towards zero: -2.7 gives -2. Text is read up to the first character that
    // does not fit, so "12abc" gives 12. The prefixes $ (hexadecimal) and % (binary) count for
    // integers alone: "  -$ff" is -255 as an int but 0.0 as a float, while "1e3" is 1000.0 as a
    // float and 1 as an int. A stack index or register converts to 0, not to its number.
    const std::vector<TCase> cases{
        {RuntimeValue::CreateFloat(1.5), 1.5, 1, "1.5000000000000000"},
        {RuntimeValue::CreateFloat(0.1), 0.1, 0, "0.10000000000000001"},
        {RuntimeValue::CreateFloat(-0.5), -0.5, 0, "-0.50000000000000000"},
        {RuntimeValue::CreateFloat(2.7), 2.7, 2, "2.7000000000000002"},
        {RuntimeValue::CreateFloat(-2.7), -2.7, -2, "-2.7000000000000002"},
        {RuntimeValue::CreateInteger(-2147483647 - 1), -2147483648.0, -2147483647 - 1, "-2147483648"},
        {RuntimeValue::CreateInteger(42), 42.0, 42, "42"},
        {RuntimeValue::CreateObject(object), 1.0, 1, "1"},
        {RuntimeValue::CreateObject(nullptr), 0.0, 0, "0"},
        {RuntimeValue::CreateRealString("12abc"), 12.0, 12, "12abc"},
        {RuntimeValue::CreateRealString("abc"), 0.0, 0, "abc"},
        {RuntimeValue::CreateRealString("  -$ff"), 0.0, -255, "  -$ff"},
        {RuntimeValue::CreateRealString("%101"), 0.0, 5, "%101"},
        {RuntimeValue::CreateRealString("1e3"), 1000.0, 1, "1e3"},
        {RuntimeValue::CreateStackIndex(-3), 0.0, 0, "0"},
        {RuntimeValue::CreateRegister(2), 0.0, 0, "0"},
        {RuntimeValue::Cleared(), 0.0, 0, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Value.ToFloat(), c.Float) << c.Text;
        EXPECT_EQ(c.Value.ToInt(), c.Int) << c.Text;
        EXPECT_EQ(c.Value.ToString(), c.Text);
        // ToObject hands out the pointer for the Object kind alone; the other kinds give null.
        EXPECT_EQ(c.Value.ToObject(), c.Value.DataType == TDataType::Object ? c.Value.ObjectValue : nullptr);
    }
}

TEST(RuntimeValueTest, TextReadsAsANumberAtFloatPrecision)
{
    // Text passes through single precision: "0.1" becomes 0.1f, about 0.10000000149, which is why
    // the next line expects it to differ from the double 0.1.
    EXPECT_EQ(RuntimeValue::CreateRealString("0.1").ToFloat(), static_cast<double>(0.1f));
    EXPECT_NE(RuntimeValue::CreateRealString("0.1").ToFloat(), 0.1);
    EXPECT_EQ(RuntimeValue::CreateRealString("  +2.5xyz").ToFloat(), 2.5);
    EXPECT_EQ(RuntimeValue::CreateRealString("-.5").ToFloat(), -0.5);
    // One sign is accepted; the second stops the reading before a digit is found, so the result is
    // 0.
    EXPECT_EQ(RuntimeValue::CreateRealString("+-1").ToFloat(), 0.0);
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it becomes
    // infinity.
    EXPECT_EQ(RuntimeValue::CreateRealString("1e300").ToFloat(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(RuntimeValue::CreateRealString("-1e999").ToFloat(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(RuntimeValue::CreateRealString("1e-999").ToFloat(), 0.0);
    // Plain digits must underflow and overflow like the exponent forms: 400 zeros put the 1 far
    // outside the float range on either side.
    EXPECT_EQ(RuntimeValue::CreateRealString("0." + std::string(400, '0') + "1").ToFloat(), 0.0);
    EXPECT_EQ(RuntimeValue::CreateRealString("1" + std::string(400, '0')).ToFloat(), std::numeric_limits<double>::infinity());
}

TEST(RuntimeValueTest, OutOfRangeConversionsHaveDefinedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // A plain C++ cast of NaN or an out-of-range double to int32_t is undefined, so
    // FloatToScriptInt has to settle these itself: NaN becomes 0 and the rest stop at the nearest
    // limit.
    EXPECT_EQ(FloatToScriptInt(nan), 0);
    EXPECT_EQ(FloatToScriptInt(inf), max);
    EXPECT_EQ(FloatToScriptInt(-inf), min);
    EXPECT_EQ(FloatToScriptInt(3e9), max);
    EXPECT_EQ(FloatToScriptInt(-3e9), min);
    // Still in range, so the fraction is cut off and not rounded up to 2147483647.
    EXPECT_EQ(FloatToScriptInt(2147483646.9), 2147483646);
    EXPECT_EQ(ScriptTextToInt("99999999999"), max);
    EXPECT_EQ(ScriptTextToInt("-99999999999"), min);
    // The lowest value has no positive counterpart: clamping the digits at 2147483647 before
    // applying the sign would give -2147483647.
    EXPECT_EQ(ScriptTextToInt("-2147483648"), min);
    EXPECT_EQ(ScriptTextToInt("123456789012345678901234567890"), max);
    // Hex digits fill the 32 bits as a pattern, so eight Fs are -1; $1FFFFFFFF needs 33 bits and
    // stops at the maximum instead.
    EXPECT_EQ(ScriptTextToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(ScriptTextToInt("$7fffffff"), max);
    EXPECT_EQ(ScriptTextToInt("$1FFFFFFFF"), max);
    EXPECT_EQ(ScriptTextToInt(""), 0);
    // A sign or prefix without digits reads as 0 and raises no error.
    EXPECT_EQ(ScriptTextToInt("-"), 0);
    EXPECT_EQ(ScriptTextToInt("$"), 0);
    EXPECT_EQ(ScriptTextToInt("+7"), 7);
    EXPECT_EQ(RuntimeValue::CreateFloat(nan).ToInt(), 0);
}

TEST(RuntimeValueTest, CoercionChangesTheKindAndOneField)
{
    RuntimeValue value = RuntimeValue::CreateFloat(2.0);
    value.CoerceToString();
    EXPECT_EQ(value.DataType, TDataType::String);
    EXPECT_EQ(value.StringValue, "2.0000000000000000");
    // The old field is left as it was; the tag alone decides which one is used.
    EXPECT_EQ(value.FloatValue, 2.0);

    RuntimeValue text = RuntimeValue::CreateRealString("7");
    text.CoerceToInt();
    EXPECT_EQ(text.DataType, TDataType::Int);
    EXPECT_EQ(text.IntegerValue, 7);
    EXPECT_EQ(text.StringValue, "7");

    RuntimeValue number = RuntimeValue::CreateInteger(3);
    number.CoerceToFloat();
    EXPECT_EQ(number.DataType, TDataType::Float);
    EXPECT_EQ(number.FloatValue, 3.0);
    number.CoerceToObject();
    EXPECT_EQ(number.DataType, TDataType::Object);
    // A number has no object to offer, so the result is of the Object kind but holds null.
    EXPECT_EQ(number.ObjectValue, nullptr);
}

TEST(RuntimeValueTest, Equality)
{
    const auto object = AnObject();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        RuntimeValue Left;
        RuntimeValue Right;
        bool Equal;
    };
    // Kinds must match before contents are compared, so Int 1 and Float 1.0 differ; nothing is
    // balanced first. NaN against 5.0 counts as equal, unlike with the C++ operator. Objects
    // compare by identity, which is why a second AnObject() is unequal, and text is compared with
    // regard to case.
    const std::vector<TCase> cases{
        {RuntimeValue::CreateInteger(1), RuntimeValue::CreateFloat(1.0), false},
        {RuntimeValue::CreateInteger(1), RuntimeValue::CreateInteger(1), true},
        {RuntimeValue::CreateFloat(1.0), RuntimeValue::CreateFloat(1.0), true},
        {RuntimeValue::CreateFloat(nan), RuntimeValue::CreateFloat(5.0), true},
        {RuntimeValue::Cleared(), RuntimeValue::Cleared(), true},
        {RuntimeValue::CreateObject(object), RuntimeValue::CreateObject(object), true},
        {RuntimeValue::CreateObject(object), RuntimeValue::CreateObject(AnObject()), false},
        {RuntimeValue::CreateObject(nullptr), RuntimeValue::CreateObject(nullptr), true},
        {RuntimeValue::CreateRealString("a"), RuntimeValue::CreateRealString("a"), true},
        {RuntimeValue::CreateRealString("a"), RuntimeValue::CreateRealString("A"), false},
        {RuntimeValue::CreateRegister(2), RuntimeValue::CreateRegister(2), true},
        {RuntimeValue::CreateStackIndex(-2), RuntimeValue::CreateStackIndex(-3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Left.EqualTo(c.Right), c.Equal) << c.Left.ToString() << " vs " << c.Right.ToString();
    }
    // A SyncBoundary value is unequal even to itself, so EqualTo cannot be used to look for one.
    RuntimeValue boundary;
    boundary.DataType = TDataType::SyncBoundary;
    EXPECT_FALSE(boundary.EqualTo(boundary));
}

TEST(RuntimeValueTest, Truth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(RuntimeValue::CreateFloat(0.5).IsTrue());
    EXPECT_FALSE(RuntimeValue::CreateFloat(0.0).IsTrue());
    EXPECT_FALSE(RuntimeValue::CreateFloat(nan).IsTrue());
    EXPECT_TRUE(RuntimeValue::CreateInteger(-1).IsTrue());
    EXPECT_FALSE(RuntimeValue::CreateInteger(0).IsTrue());
    // Text is not judged by its number: "0" is true although it converts to 0.
    EXPECT_TRUE(RuntimeValue::CreateRealString("0").IsTrue());
    EXPECT_FALSE(RuntimeValue::CreateRealString("").IsTrue());
    EXPECT_TRUE(RuntimeValue::CreateObject(AnObject()).IsTrue());
    EXPECT_FALSE(RuntimeValue::CreateObject(nullptr).IsTrue());
    EXPECT_FALSE(RuntimeValue::Cleared().IsTrue());
    // The 1 is the register's number and not a value to test, so it does not make the result true.
    EXPECT_FALSE(RuntimeValue::CreateRegister(1).IsTrue());
}

TEST(RuntimeValueTest, Balancing)
{
    const auto object = AnObject();
    struct TCase {
        RuntimeValue Left;
        RuntimeValue Right;
        TDataType LeftAfter;
        TDataType RightAfter;
    };
    // The left operand steers the result. Int on the left becomes Float beside a Float, but Float
    // on the left leaves a right-hand Int alone. A number on the left turns to String beside text,
    // and text on the left turns an object or Null on the right into text. An Object or Null on
    // the left changes neither side in these rows.
    const std::vector<TCase> cases{
        {RuntimeValue::CreateFloat(1.5), RuntimeValue::CreateInteger(2), TDataType::Float, TDataType::Int},
        {RuntimeValue::CreateInteger(2), RuntimeValue::CreateFloat(1.5), TDataType::Float, TDataType::Float},
        {RuntimeValue::CreateInteger(2), RuntimeValue::CreateRealString("x"), TDataType::String, TDataType::String},
        {RuntimeValue::CreateFloat(2.0), RuntimeValue::CreateRealString("x"), TDataType::String, TDataType::String},
        {RuntimeValue::CreateInteger(2), RuntimeValue::CreateObject(object), TDataType::Int, TDataType::Object},
        {RuntimeValue::CreateObject(object), RuntimeValue::CreateRealString("x"), TDataType::Object, TDataType::String},
        {RuntimeValue::CreateRealString("x"), RuntimeValue::CreateObject(object), TDataType::String, TDataType::String},
        {RuntimeValue::CreateRealString("x"), RuntimeValue::Cleared(), TDataType::String, TDataType::String},
        {RuntimeValue::Cleared(), RuntimeValue::CreateInteger(1), TDataType::Null, TDataType::Int},
    };
    // Copies each row, because BalanceTypes changes both arguments in place and the table is
    // const.
    for (auto c : cases) {
        BalanceTypes(c.Left, c.Right);
        EXPECT_EQ(c.Left.DataType, c.LeftAfter);
        EXPECT_EQ(c.Right.DataType, c.RightAfter);
    }

    // The table checks kinds alone; from here on the converted contents are checked too.
    RuntimeValue left = RuntimeValue::CreateInteger(2);
    RuntimeValue right = RuntimeValue::CreateFloat(0.5);
    BalanceTypes(left, right);
    EXPECT_EQ(left.FloatValue, 2.0);

    RuntimeValue text = RuntimeValue::CreateRealString("a");
    RuntimeValue set = RuntimeValue::CreateObject(object);
    BalanceTypes(text, set);
    // Beside text an object turns into "1" when set and "0" when null, and a Null value into
    // "null". The left operand is already a String, so it can be reused for each pair.
    EXPECT_EQ(set.StringValue, "1");
    RuntimeValue unset = RuntimeValue::CreateObject(nullptr);
    BalanceTypes(text, unset);
    EXPECT_EQ(unset.StringValue, "0");
    RuntimeValue cleared = RuntimeValue::Cleared();
    BalanceTypes(text, cleared);
    EXPECT_EQ(cleared.StringValue, "null");
    RuntimeValue number = RuntimeValue::CreateFloat(0.25);
    BalanceTypes(text, number);
    EXPECT_EQ(number.StringValue, "0.25000000000000000");
}

TEST(RuntimeValueTest, TextOrderIsByCharacterCode)
{
    // Capitals come before small letters: "B" is 66 and "a" is 97.
    EXPECT_LT(CompareScriptText("B", "a"), 0);
    EXPECT_LT(CompareScriptText("a", "ab"), 0);
    EXPECT_LT(CompareScriptText("abc", "abd"), 0);
    EXPECT_EQ(CompareScriptText("x", "x"), 0);
    // Needs bytes compared as unsigned: 0xC3 is 195 and so above "z" at 122, but would be negative
    // as a signed char.
    EXPECT_LT(CompareScriptText("z", "\xC3\xA9"), 0);  // U+00E9 sorts after every ASCII letter
}

}  // namespace
