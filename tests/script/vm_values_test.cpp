/*
 * Runs single operators, conditions, jumps and a list loop through the virtual machine and checks
 * the values they leave or the errors they raise. The machine tests build a tiny script, supply
 * operands through named globals or literals, let the code run and read the outcome from a cell of
 * the process's global heap. OperationRun::Run does this for the operator table, while the branch
 * and loop tests lay out their jump targets by hand. The last test needs no machine and works on
 * script value cells directly.
 */
#include "vm_test_support.h"

#include "script/script_list.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();

TRuntimeValue Int(int32_t n) { return TRuntimeValue::CreateInteger(n); }
TRuntimeValue Float(double x) { return TRuntimeValue::CreateFloat(x); }
TRuntimeValue Text(const std::string& s) { return TRuntimeValue::CreateRealString(s); }
// Each call with true makes a new object, so two of them are never the same one. With false the
// value is still of the object kind but holds no object, which the operators treat differently
// from Null().
TRuntimeValue Object(bool set) { return TRuntimeValue::CreateObject(set ? std::make_shared<TObject>() : nullptr); }
TRuntimeValue Null() { return TRuntimeValue::Cleared(); }

// Relies on the order of TOpCode: the operators from IS_EQ to LOG_OR leave their result on the
// stack, not in the first register. An opcode added inside that range is taken to do the same.
bool PushesResult(TOpCode op) { return op >= TOpCode::IS_EQ && op <= TOpCode::LOG_OR; }
// These are emitted with one operand; Run still sets y, but the operator doesn't get it.
bool IsUnary(TOpCode op)
{
    return op == TOpCode::INC || op == TOpCode::DEC || op == TOpCode::NEG || op == TOpCode::ABS ||
           op == TOpCode::BIT_NOT || op == TOpCode::LOG_NOT;
}

// Runs "op" on x (and y) as the globals 0 and 1 and gives the result, or the error's message.
class OperationRun : public VmTest {
protected:
    // Global 2 after the latest Run. When the operator raises an error, the STORE is never
    // reached, so this holds no result.
    TRuntimeValue result;

    std::string Run(TOpCode op, const TRuntimeValue& x, const TRuntimeValue& y)
    {
        // Cells 0 and 1 are the named operands; cell 2 takes the result and needs no name, as it
        // is read by index.
        TScriptBuilder b(3);
        b.Variable("x", 0);
        b.Variable("y", 1);
        b.Emit(TOpCode::RETURN);
        b.Function("test", 0, 0);
        b.Emit(TOpCode::LOAD, {R(0), V(0)});
        b.Emit(TOpCode::LOAD, {R(1), V(1)});
        if (IsUnary(op)) b.Emit(op, {R(0)});
        else b.Emit(op, {R(0), R(1)});
        // Without the POP, r0 would still hold x and the STORE would save the operand as if it
        // were the result.
        if (PushesResult(op)) b.Emit(TOpCode::POP, {R(0)});
        b.Emit(TOpCode::STORE, {R(0), V(2)});
        b.Emit(TOpCode::RETURN);

        auto process = TVirtualMachine::CreateProcess(b.Script);
        auto thread = process->CreateThread();
        // Setting the globals by name lets a case use operands of any kind, objects and nulls
        // included, which LOAD_INT could not supply.
        thread->SetVariable("x", x);
        thread->SetVariable("y", y);
        const std::string error = ErrorOf([&] { thread->Invoke("test", 0); });
        result = process->_globalHeap[2];
        // Drops everything up to and including the first ") ", so the table can hold the bare
        // message.
        return error.empty() ? "" : error.substr(error.find(") ") + 2);
    }
};

// For a unary operator y is only a filler. A kind of Null marks an expected error, so a case can't
// expect a null result.
struct OperationCase {
    TOpCode op;
    TRuntimeValue x;
    TRuntimeValue y;
    TDataType kind;    // of the result
    std::string text;  // the result's text, or the error's message
};

// As a number, so that a failed comparison prints something readable.
std::string KindText(TDataType kind) { return std::to_string(static_cast<int>(kind)); }

// Integers wrap at 32 bits: 65536 * 65536 is 2^32, which leaves 0. Division cuts towards zero, so
// -7 / 2 is -3 and the remainder of -7 by 3 is -1. An integer divided by zero gives 0, but 1.0 /
// 0.0 gives infinity. Mixed operands take a common kind, so 7 + 0.5 is a float and "x" + 1 is the
// text "x1". An object on the right of an integer counts as 1, while on the left of ADD it is an
// error.
TEST_F(OperationRun, ValueTable)
{
    const auto E = TDataType::Null;  // marks an error case
    const double inf = std::numeric_limits<double>::infinity();
    // A shift uses the count modulo 32, so 1 shifted left by 33 is 2, and a right shift fills with
    // zeros, so -1 shifted by 28 leaves the top four bits, 15. Bitwise operators cut a float to an
    // integer and give a float back: 6.7 or 1 is 6 | 1, which is 7.0. Texts compare by character
    // code, which puts "B" before "a". NaN counts as equal to 1.0, and null does not equal null.
    const OperationCase cases[] = {
        {TOpCode::ADD, Int(7), Float(0.5), TDataType::Float, Float(7.5).ToString()},
        {TOpCode::ADD, Float(1.5), Int(2), TDataType::Float, Float(3.5).ToString()},
        {TOpCode::ADD, Text("x"), Int(1), TDataType::String, "x1"},
        {TOpCode::ADD, Int(1), Text("x"), TDataType::String, "1x"},
        {TOpCode::ADD, Int(5), Object(true), TDataType::Int, "6"},
        {TOpCode::ADD, Object(true), Int(1), E, "Attempt to add unrelated data types."},
        {TOpCode::ADD, Int(IntMax), Int(1), TDataType::Int, std::to_string(IntMin)},
        {TOpCode::SUB, Text("a"), Int(1), E, "Attempt to subtract unrelated data types."},
        {TOpCode::SUB, Int(IntMin), Int(1), TDataType::Int, std::to_string(IntMax)},
        {TOpCode::MUL, Int(65536), Int(65536), TDataType::Int, "0"},
        {TOpCode::MUL, Null(), Int(2), E, "Attempt to multiply unrelated data types."},
        {TOpCode::DIV, Int(-7), Int(2), TDataType::Int, "-3"},
        {TOpCode::DIV, Int(7), Int(0), TDataType::Int, "0"},
        {TOpCode::DIV, Int(IntMin), Int(-1), TDataType::Int, std::to_string(IntMin)},
        {TOpCode::DIV, Float(1.0), Float(0.0), TDataType::Float, Float(inf).ToString()},
        {TOpCode::DIV, Text("a"), Text("b"), E, "Attempt to divide unrelated data types."},
        {TOpCode::MOD, Int(7), Float(2.0), TDataType::Float, Float(1.0).ToString()},
        {TOpCode::MOD, Float(7.5), Int(2), TDataType::Float, Float(1.5).ToString()},
        {TOpCode::MOD, Int(-7), Int(3), TDataType::Int, "-1"},
        {TOpCode::MOD, Int(5), Int(0), TDataType::Int, "0"},
        {TOpCode::MOD, Int(IntMin), Int(-1), TDataType::Int, "0"},
        {TOpCode::MOD, Text("a"), Int(1), E, "Attempt to preform modulus on unrelated data types."},
        {TOpCode::BIT_SHL, Int(1), Int(33), TDataType::Int, "2"},
        {TOpCode::BIT_SHR, Int(-1), Int(28), TDataType::Int, "15"},
        {TOpCode::BIT_OR, Float(6.7), Int(1), TDataType::Float, Float(7.0).ToString()},
        {TOpCode::BIT_XOR, Int(6), Int(3), TDataType::Int, "5"},
        {TOpCode::BIT_AND, Text("a"), Int(1), E, "Attempt to preform bitwise and on unrelated data types."},
        {TOpCode::BIT_SHR, Object(false), Int(1), E, "Attempt to preform bitwise shr on unrelated data types."},
        {TOpCode::IS_L, Text("abc"), Text("abd"), TDataType::Int, "1"},
        {TOpCode::IS_L, Text("B"), Text("a"), TDataType::Int, "1"},
        {TOpCode::IS_G, Int(3), Float(2.5), TDataType::Int, "1"},
        {TOpCode::IS_EQ, Float(1.0), Int(1), TDataType::Int, "1"},
        {TOpCode::IS_EQ, Float(NAN), Float(1.0), TDataType::Int, "1"},
        {TOpCode::IS_NE, Float(NAN), Float(1.0), TDataType::Int, "0"},
        {TOpCode::IS_EQ, Null(), Null(), TDataType::Int, "0"},
        {TOpCode::IS_EQ, Object(false), Object(false), TDataType::Int, "1"},
        {TOpCode::IS_NE, Object(true), Object(true), TDataType::Int, "1"},
        {TOpCode::IS_L, Object(true), Object(true), E, "Less that operator can't be used with object values."},
        {TOpCode::IS_G, Object(true), Int(1), E, "Greater that operator can't be used with object values."},
        {TOpCode::IS_LE, Object(true), Int(1), E, "Less or equal that operator can't be used with object values."},
        {TOpCode::IS_GE, Object(true), Int(1), E, "Greater or equal that operator can't be used with object values."},
        // CMP leaves its first operand in the common kind of the two.
        {TOpCode::CMP, Int(3), Float(0.5), TDataType::Float, Float(3.0).ToString()},
        {TOpCode::CMP, Int(3), Int(5), TDataType::Int, "3"},
        {TOpCode::CMP, Int(1), Text("a"), TDataType::String, "1"},
        {TOpCode::CMP, Float(2.5), Int(1), TDataType::Float, Float(2.5).ToString()},
        {TOpCode::LOG_AND, Int(0), Text("x"), TDataType::Int, "1"},
        {TOpCode::LOG_OR, Int(0), Float(0.0), TDataType::Int, "0"},
        {TOpCode::INC, Int(IntMax), Null(), TDataType::Int, std::to_string(IntMin)},
        {TOpCode::INC, Text("a"), Null(), E, "Attempt to increment unrelated data types."},
        {TOpCode::DEC, Float(0.5), Null(), TDataType::Float, Float(-0.5).ToString()},
        {TOpCode::DEC, Null(), Null(), E, "Attempt to decrement unrelated data types."},
        {TOpCode::NEG, Int(IntMin), Null(), TDataType::Int, std::to_string(IntMin)},
        {TOpCode::NEG, Text("a"), Null(), E, "Attempt to negatate unrelated data types."},
        {TOpCode::ABS, Int(IntMin), Null(), TDataType::Int, std::to_string(IntMin)},
        {TOpCode::ABS, Float(-2.5), Null(), TDataType::Float, Float(2.5).ToString()},
        {TOpCode::ABS, Object(true), Null(), E, "Attempt to absolute unrelated data types."},
        {TOpCode::BIT_NOT, Float(0.0), Null(), TDataType::Float, Float(-1.0).ToString()},
        {TOpCode::BIT_NOT, Text("a"), Null(), E, "Attempt to preform bitwise not on unrelated data types."},
        {TOpCode::LOG_NOT, Text(""), Null(), TDataType::Int, "1"},
        {TOpCode::LOG_NOT, Text("0"), Null(), TDataType::Int, "0"},
        {TOpCode::LOG_NOT, Object(false), Null(), TDataType::Int, "1"},
        {TOpCode::LOG_NOT, Null(), Null(), E, "Attempt to preform logical not operation on invalid data type."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OpCodeToString(static_cast<int32_t>(c.op)) + " " + c.x.ToString() + ", " + c.y.ToString());
        const std::string error = Run(c.op, c.x, c.y);
        if (c.kind == E) {
            EXPECT_EQ(error, c.text);
        } else {
            // Checked first, so an unexpected error shows its own message.
            EXPECT_EQ(error, "");
            // The text alone can't tell kinds apart: CMP of 1 with "a" must leave the text "1",
            // which prints just like the integer 1.
            EXPECT_EQ(KindText(result.DataType), KindText(c.kind));
            EXPECT_EQ(result.ToString(), c.text);
        }
    }
}

// A condition as the compiler tests it: CMP against a NULLIFY-ed register, JMP_EQ to false.
TEST_F(OperationRun, ConditionsTakeTheirBranches)
{
    // A float is judged by its whole part, so 0.5 and -0.5 are false and 1.5 is true. Any text
    // here is true, even an empty one, unlike under LOG_NOT, which gives 1 for the empty text.
    const std::pair<TRuntimeValue, int32_t> cases[] = {
        {Float(0.5), 0}, {Float(1.5), 1}, {Float(-0.5), 0}, {Text(""), 1}, {Text("0"), 1},  {Null(), 0},
        {Int(0), 0},     {Int(-3), 1},    {Object(false), 0}, {Object(true), 1},
    };
    for (const auto& [condition, taken] : cases) {
        SCOPED_TRACE(condition.ToString());
        TScriptBuilder b(2);
        b.Variable("x", 0);
        b.Emit(TOpCode::RETURN);
        b.Function("test", 0, 0);
        b.Emit(TOpCode::LOAD, {R(0), V(0)});
        b.Emit(TOpCode::NULLIFY, {R(1)});
        b.Emit(TOpCode::CMP, {R(0), R(1)});
        // Here() is the jump's own number, 4, so the target is 8: past the LOAD_INT, STORE and
        // RETURN of the true branch at 5 to 7, onto the LOAD_INT of the false one.
        b.Emit(TOpCode::JMP_EQ, {J(b.Here() + 4)});
        b.Emit(TOpCode::LOAD_INT, {R(2), I(1)});
        b.Emit(TOpCode::STORE, {R(2), V(1)});
        b.Emit(TOpCode::RETURN);
        b.Emit(TOpCode::LOAD_INT, {R(2), I(0)});
        b.Emit(TOpCode::STORE, {R(2), V(1)});
        b.Emit(TOpCode::RETURN);
        auto process = TVirtualMachine::CreateProcess(b.Script);
        auto thread = process->CreateThread();
        thread->SetVariable("x", condition);
        thread->Invoke("test", 0);
        EXPECT_EQ(process->_globalHeap[1].Int(), taken);
    }
}

TEST_F(OperationRun, JumpsTestRegisterFive)
{
    // For each jump: the CMP result it is tested with, and whether it jumps.
    struct Case {
        TOpCode jump;
        int32_t compared;
        bool taken;
    };
    // The number is compared with 0, so its sign decides. Values at or beside the boundary tell
    // similar jumps apart: JMP_L must not jump at 0, while JMP_JE and JMP_GE must.
    const Case cases[] = {{TOpCode::JMP_NE, 0, false}, {TOpCode::JMP_NE, 2, true}, {TOpCode::JMP_L, -1, true},
                          {TOpCode::JMP_L, 0, false},  {TOpCode::JMP_G, 1, true},  {TOpCode::JMP_JE, 0, true},
                          {TOpCode::JMP_JE, 1, false}, {TOpCode::JMP_GE, 0, true}, {TOpCode::JMP_GE, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(OpCodeToString(static_cast<int32_t>(c.jump)) + " " + std::to_string(c.compared));
        // No function is added, so all of this is global code, which runs inside CreateProcess;
        // that is why no thread is made and nothing is invoked.
        TScriptBuilder b(1);
        b.Emit(TOpCode::LOAD_INT, {R(0), I(c.compared)});
        b.Emit(TOpCode::LOAD_INT, {R(1), I(0)});
        b.Emit(TOpCode::CMP, {R(0), R(1)});
        // This jump is instruction 3 and goes to 6, which loads 1. When it isn't taken, 4 loads 0
        // and the JMP at 5 goes to 7, so both paths meet at the STORE.
        b.Emit(c.jump, {J(b.Here() + 3)});
        b.Emit(TOpCode::LOAD_INT, {R(2), I(0)});
        b.Emit(TOpCode::JMP, {J(b.Here() + 2)});
        b.Emit(TOpCode::LOAD_INT, {R(2), I(1)});
        b.Emit(TOpCode::STORE, {R(2), V(0)});
        b.Emit(TOpCode::RETURN);
        auto process = TVirtualMachine::CreateProcess(b.Script);
        EXPECT_EQ(process->_globalHeap[0].Int(), c.taken ? 1 : 0);
    }
}

TEST_F(OperationRun, EnumeratesAListOfValues)
{
    TScriptBuilder b(3);
    b.Variable("list", 0);
    b.Emit(TOpCode::RETURN);
    b.Function("sum", 0, 0);
    b.Emit(TOpCode::LOAD, {R(0), V(0)});
    // Reads the list in r0 and puts its number of values in r1.
    b.Emit(TOpCode::ENUM_CNT, {R(0), R(1)});
    b.Emit(TOpCode::LOAD_INT, {R(2), I(0)});  // position
    b.Emit(TOpCode::LOAD_INT, {R(3), I(0)});  // total
    const int32_t loop = b.Emit(TOpCode::CMP, {R(2), R(1)});
    // Leaves the loop once the position reaches the count. The loop starts at 5, so the target is
    // 12, the STORE of the total; an empty list would go there at once with 0.
    b.Emit(TOpCode::JMP_GE, {J(loop + 7)});
    // ENUM_ITM takes the position in r1, where the count is, so the count waits in r4 meanwhile.
    // If it were not put back, the second round would compare position 1 with 0 and stop with a
    // total of 4.
    b.Emit(TOpCode::MOV, {R(4), R(1)});
    b.Emit(TOpCode::MOV, {R(1), R(2)});
    // Writes the value at that position to global 1, from where the loop body loads it.
    b.Emit(TOpCode::ENUM_ITM, {R(0), R(1), V(1)});
    b.Emit(TOpCode::MOV, {R(1), R(4)});
    b.Emit(TOpCode::JMP, {J(loop + 9)});
    b.Emit(TOpCode::STORE, {R(3), V(2)});
    b.Emit(TOpCode::RETURN);
    // Using r5, which also holds the comparison, does no harm here: the CMP at the loop's start
    // sets it again before the next conditional jump.
    b.Emit(TOpCode::LOAD, {R(5), V(1)});  // loop + 9
    b.Emit(TOpCode::ADD, {R(3), R(5)});
    b.Emit(TOpCode::INC, {R(2)});
    b.Emit(TOpCode::JMP, {J(loop)});

    auto process = TVirtualMachine::CreateProcess(b.Script);
    auto thread = process->CreateThread();
    auto list = std::make_shared<TScriptList>();
    for (int n : {4, 5, 6}) list->Values.push_back(TRuntimeValue::CreateInteger(n));
    thread->SetVariableObject("list", list);
    ASSERT_EQ(ErrorOf([&] { thread->Invoke("sum", 0); }), "");
    EXPECT_EQ(process->_globalHeap[2].ToString(), "15");

    // A missing object has its own message, while an object that isn't a list is refused in the
    // same words as a plain integer.
    const std::pair<TRuntimeValue, std::string> refused[] = {
        {Int(3), "Attempt to enumerate through non-list variable."},
        {Object(false), "Attempt to enumerate through null object."},
        {Object(true), "Attempt to enumerate through non-list variable."},
    };
    for (const auto& [value, message] : refused) {
        thread->SetVariable("list", value);
        // The variable is set through one thread and read by another, which works because globals
        // belong to the process. A new thread also starts each case without anything the previous
        // error left on its stack.
        const std::string error = ErrorOf([&] { process->CreateThread()->Invoke("sum", 0); });
        EXPECT_EQ(error.substr(error.find(") ") + 2), message);
    }
}

// A returning frame lets go of the texts and objects among its cells, wherever they lie and
// however many cells it has, and leaves its numbers and the cell past its end alone.
TEST(ScriptValueCells, ReleasingAFrameLetsGoOfItsObjectsOnly)
{
    const auto object = std::make_shared<TObject>();
    // Covers an empty frame and then up to nine cells, with the object at each position in turn;
    // -1 means the frame holds none. Length 3, for example, is run with held at -1, 0, 1 and 2.
    for (int32_t length = 0; length <= 9; ++length) {
        for (int32_t held = -1; held < length; ++held) {
            SCOPED_TRACE("length " + std::to_string(length) + ", object at " + std::to_string(held));
            // The extra cell stands just past the frame and holds the same object, to show that
            // the release stops at the end it is given.
            std::vector<TScriptValue> cells(static_cast<size_t>(length) + 1);
            for (int32_t i = 0; i < length; ++i)
                cells[static_cast<size_t>(i)] = i == held ? TScriptValue::FromObject(object) : TScriptValue::FromInt(i);
            cells.back() = TScriptValue::FromObject(object);
            TScriptValue::ReleaseTextsAndObjects(cells.data(), cells.data() + length);
            // Before the call the count is 3 when the frame holds the object, so a missed release
            // would leave 3 and one that ran too far would leave 1.
            EXPECT_EQ(object.use_count(), 2);  // here and past the end
            for (int32_t i = 0; i < length; ++i) {
                const TScriptValue& cell = cells[static_cast<size_t>(i)];
                // A released cell must read as null, not merely drop its reference, while a number
                // keeps its value.
                if (i == held) EXPECT_EQ(cell.Kind(), TDataType::Null);
                else EXPECT_EQ(cell.ToString(), std::to_string(i));
            }
        }
    }
}

}  // namespace
