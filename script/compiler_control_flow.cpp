// if/else, while, do, switch, both forms of for, break and continue. Control statements
// stand only inside functions; their branches are jumps to labels of the function.
#include "script/compiler_parser.h"
#include "script/compiler_literals.h"

// Turns control statements into jumps as their tokens are read, once in each parser pass.
// Statement handlers start with their keyword already consumed, parse conditions and bodies
// through ParseExpression and ParseStatement, and place labels between the pieces. In a pass that
// emits nothing the labels are null and Bind and EmitJump do nothing, so one path serves both
// passes. Loops and switches keep a tracker pushed while their body is parsed; break, continue and
// return read that stack to find targets and the switch values still to be dropped.
bool TScriptParser::InFunction() const { return _currentScope != &_globalScope; }

// Consumes the value ParseExpression pushed, so it must directly follow the condition. Registers 0
// and 1 are overwritten, and a true condition falls through to the next instruction.
void TScriptParser::EmitConditionTest(TJumpTargetSymbol* falseTarget)
{
    // A condition is false when it compares equal to the zero that NULLIFY leaves.
    Pop(0);
    Emit(TOpCode::NULLIFY, RegisterOperand(1), TRuntimeValue::CreateInteger(1));
    Emit(TOpCode::CMP, RegisterOperand(0), RegisterOperand(1));
    EmitJump(TOpCode::JMP_EQ, falseTarget);
}

// Emits one POP per switch tracker from firstLeft inward, but keeps the trackers, since the code
// after the leaving statement is still inside those switches. With while, switch, switch on the
// stack, firstLeft 1 gives two POPs and 3 gives none.
void TScriptParser::EmitSwitchValueDrops(std::size_t firstLeft)
{
    for (std::size_t i = firstLeft; i < _loopTrackers.size(); ++i) {
        if (_loopTrackers[i].HoldsSwitchValue) Emit(TOpCode::POP, RegisterOperand(0));
    }
}

void TScriptParser::ParseIf()
{
    if (!InFunction()) ThrowError("If statements can only be declared within a functions scope.");
    TJumpTargetSymbol* elseLabel = NewLabel();
    ExpectToken(TTokenKind::OpenParenthesis);
    ParseExpression();
    ExpectToken(TTokenKind::CloseParenthesis);
    EmitConditionTest(elseLabel);
    ParseStatement();
    if (!NextIs(TTokenKind::Else)) {
        Bind(elseLabel);
        return;
    }
    NextToken();
    TJumpTargetSymbol* endLabel = NewLabel();
    // This jump has to come before elseLabel is bound; otherwise a false condition would land on
    // it and skip the else branch as well.
    EmitJump(TOpCode::JMP, endLabel);
    Bind(elseLabel);
    ParseStatement();
    Bind(endLabel);
}

void TScriptParser::ParseWhile()
{
    if (!InFunction()) ThrowError("While statements can only be declared within a functions scope.");
    // No Bind call follows for start, so the jump back relies on the label being created here,
    // ahead of the condition's code.
    TJumpTargetSymbol* start = NewLabel();
    TJumpTargetSymbol* end = NewLabel();
    ExpectToken(TTokenKind::OpenParenthesis);
    ParseExpression();
    ExpectToken(TTokenKind::CloseParenthesis);
    EmitConditionTest(end);
    PushTracker(start, end);
    ParseStatement();
    PopTracker();
    EmitJump(TOpCode::JMP, start);
    Bind(end);
}

void TScriptParser::ParseDo()
{
    if (!InFunction()) ThrowError("Do statements can only be declared within a functions scope.");
    TJumpTargetSymbol* start = NewLabel();
    TJumpTargetSymbol* end = NewLabel();
    PushTracker(start, end);
    ParseStatement();
    PopTracker();
    ExpectToken(TTokenKind::While);
    ExpectToken(TTokenKind::OpenParenthesis);
    ParseExpression();
    ExpectToken(TTokenKind::CloseParenthesis);
    EmitConditionTest(end);
    EmitJump(TOpCode::JMP, start);
    Bind(end);
}

// Sections form a chain of compares in source order. A mismatch jumps to the next test; a match
// runs its section and then jumps to end, so nothing falls through: in "case 1: case 2: f();" the
// value 1 runs nothing. Default has to be the last section.
void TScriptParser::ParseSwitch()
{
    if (!InFunction()) ThrowError("Switch statements can only be declared within a functions scope.");
    TJumpTargetSymbol* end = NewLabel();
    ExpectToken(TTokenKind::OpenParenthesis);
    ParseExpression();
    ExpectToken(TTokenKind::CloseParenthesis);
    ExpectToken(TTokenKind::OpenBrace);
    // The switch value stays on the stack while the sections run; continue has no target.
    PushTracker(nullptr, end, true);
    bool defaultSeen = false;
    for (;;) {
        if (EndOfTokens()) ThrowError("Encountered end of file but expected block end.");
        const TTokenKind section = NextToken()->ID;
        if (section == TTokenKind::CloseBrace) break;
        if (section == TTokenKind::Case && !defaultSeen) {
            TJumpTargetSymbol* next = NewLabel();
            ParseExpression();
            ExpectToken(TTokenKind::Colon);
            // The case value lies on top of the switch value, so it comes off first. The switch
            // value is pushed back before the branch, so that the next compare or the final pop
            // finds it on either path. For switch value 3 and case 5, register 1 holds 3, register
            // 0 holds 5, and JMP_NE goes to next.
            Pop(0);
            Pop(1);
            Emit(TOpCode::CMP, RegisterOperand(1), RegisterOperand(0));
            Push(1);
            EmitJump(TOpCode::JMP_NE, next);
            ParseSwitchSection(true);
            EmitJump(TOpCode::JMP, end);
            Bind(next);
        } else if (section == TTokenKind::Default && !defaultSeen) {
            ExpectToken(TTokenKind::Colon);
            ParseSwitchSection(false);
            defaultSeen = true;
        } else {
            // A stray token where a section should begin; reading on would never end.
            ThrowUnexpectedToken();
        }
    }
    PopTracker();
    // Breaks, finished cases and unmatched values all arrive here with the switch value still
    // pushed; the one Pop after the label removes it for them all.
    Bind(end);
    Pop(0);
}

void TScriptParser::ParseSwitchSection(bool endsAtCase)
{
    for (;;) {
        if (EndOfTokens()) ThrowError("Encountered end of file but expected block end.");
        if (NextIs(TTokenKind::CloseBrace)) return;
        if (endsAtCase && (NextIs(TTokenKind::Case) || NextIs(TTokenKind::Default))) return;
        ParseStatement();
    }
}

void TScriptParser::ParseFor()
{
    if (!InFunction()) ThrowError("For statements can only be declared within a functions scope.");
    ExpectToken(TTokenKind::OpenParenthesis);
    // At the end of the tokens "(" stays current and the look-ahead below reports the end.
    NextToken();
    const TToken& first = Current();
    const bool declares = first.ID == TTokenKind::Var;
    // Counted from the current token, EachIn is third in "var x ; EachIn list" and second in "x ;
    // EachIn list", where x itself is current.
    if (LookAheadToken(declares ? 3 : 2).ID == TTokenKind::EachIn) {
        TVariableSymbol* element = nullptr;
        if (declares) {
            const std::string& name = ExpectToken(TTokenKind::Identifier).Identifier;
            // The loop's own element variable may repeat a name: it is simply another local.
            element = _pass == 1 ? DeclareVariable(name, TVariableType::Local, 0, 0, 0) : FindVariable(name);
        } else if (Emitting()) {
            element = FindVariable(first.Identifier);
            if (!element) ThrowError("Attempt to assign value to undeclared variable \"" + first.Identifier + "\".");
        }
        ExpectToken(TTokenKind::Semicolon);
        ExpectToken(TTokenKind::EachIn);
        TJumpTargetSymbol* start = NewLabel();
        TJumpTargetSymbol* end = NewLabel();
        NewLabel();
        NewLabel();
        ParseEachIn(element, start, end);
        Bind(end);
        return;
    }

    if (declares) {
        ParseVariable();
    } else {
        ParseAssignment();
    }
    ExpectToken(TTokenKind::Semicolon);
    TJumpTargetSymbol* start = NewLabel();
    TJumpTargetSymbol* end = NewLabel();
    TJumpTargetSymbol* step = NewLabel();
    TJumpTargetSymbol* body = NewLabel();
    ParseThreePartFor(start, end, step, body);
    Bind(end);
}

void TScriptParser::ParseEachIn(TVariableSymbol* element, TJumpTargetSymbol* start, TJumpTargetSymbol* end)
{
    // One hidden variable is used up per loop, even when the script names its own index, which
    // then takes over as counter. Both passes must make this call, or later hidden names would not
    // match.
    TVariableSymbol* counter = GetInternalVariable();
    const std::string& listName = ExpectToken(TTokenKind::Identifier).Identifier;
    TVariableSymbol* list = FindVariable(listName);
    if (Emitting() && !list) ThrowError("Attempt to enumerate an undeclared variable \"" + listName + "\".");
    if (NextIs(TTokenKind::Semicolon)) {
        NextToken();
        if (NextIs(TTokenKind::Var)) {
            NextToken();
            counter = ParseVariable();
        } else {
            const std::string& indexName = ExpectToken(TTokenKind::Identifier).Identifier;
            counter = FindVariable(indexName);
            if (Emitting() && !counter) {
                ThrowError("Attempt to use undeclared variable \"" + indexName + "\" as a loop index.");
            }
        }
    }
    ExpectToken(TTokenKind::CloseParenthesis);

    if (Emitting()) {
        Emit(TOpCode::LOAD_INT, RegisterOperand(1), TRuntimeValue::CreateInteger(0));
        Emit(TOpCode::STORE, RegisterOperand(1), SlotOperand(*counter));
        // The list and its count are read again each round, so the test follows a list that the
        // body changes. With 3 items the counters 0, 1 and 2 run the body and 3 leaves at JMP_GE;
        // an empty list leaves at once, as 0 >= 0.
        Bind(start);
        Emit(TOpCode::LOAD, RegisterOperand(2), SlotOperand(*list));
        Emit(TOpCode::ENUM_CNT, RegisterOperand(2), RegisterOperand(0));
        Emit(TOpCode::LOAD, RegisterOperand(1), SlotOperand(*counter));
        Emit(TOpCode::CMP, RegisterOperand(1), RegisterOperand(0));
        EmitJump(TOpCode::JMP_GE, end);
        Emit(TOpCode::ENUM_ITM, RegisterOperand(2), RegisterOperand(1), SlotOperand(*element));
    }
    // Continue must land in front of the increment; jumping to start instead would fetch the same
    // item again without end.
    TJumpTargetSymbol* next = NewLabel();
    PushTracker(next, end);
    ParseStatement();
    PopTracker();
    Bind(next);
    if (Emitting()) EmitIncrement(TTokenKind::Increment, *counter);
    EmitJump(TOpCode::JMP, start);
}

// The step is read before the body but must run after it, so jumps reorder them: condition, JMP
// body, step, JMP start, body, JMP step. In "for (i = 0; i < 3; i = i + 1)" each round runs test,
// body, step, and at i = 3 the test jumps to end. Continue targets the step, so i still advances.
void TScriptParser::ParseThreePartFor(TJumpTargetSymbol* start, TJumpTargetSymbol* end, TJumpTargetSymbol* step,
                                      TJumpTargetSymbol* body)
{
    ParseExpression();
    EmitConditionTest(end);
    EmitJump(TOpCode::JMP, body);
    Bind(step);
    if (NextIs(TTokenKind::Semicolon)) {
        NextToken();
        ExpectToken(TTokenKind::Identifier);
        ParseAssignment();
    }
    EmitJump(TOpCode::JMP, start);
    Bind(body);
    ExpectToken(TTokenKind::CloseParenthesis);
    PushTracker(step, end);
    ParseStatement();
    PopTracker();
    EmitJump(TOpCode::JMP, step);
}

void TScriptParser::ParseBreakOrContinue(bool isBreak)
{
    if (Emitting() && _loopTrackers.empty()) {
        ThrowError(std::string(isBreak ? "Break" : "Continue") + " statements can only be declared within loops.");
    }
    int32_t depth = 1;
    if (NextIs(TTokenKind::IntegerLiteral)) {
        std::string error;
        if (!ReadIntegerLiteral(NextToken()->Identifier, depth, error)) ThrowError(error);
    }
    if (Emitting()) {
        const auto count = static_cast<int32_t>(_loopTrackers.size());
        if (depth < 1 || depth > count) ThrowError("Loop index \"" + std::to_string(depth) + "\" is invalid.");
        // With 3 trackers, depth 1 gives index 2, the innermost, and depth 3 gives index 0.
        // Switches count as levels: in a switch inside a while, plain continue meets the switch's
        // null start and is refused, while "continue 2" gives index 0, pops the switch value and
        // jumps to the while's start.
        const std::size_t target = static_cast<std::size_t>(count - depth);
        const TLoopTracker& tracker = _loopTrackers[target];
        TJumpTargetSymbol* label = isBreak ? tracker.EndJumpTarget : tracker.StartJumpTarget;
        if (!label) ThrowError(std::string("This loop dosen't support ") + (isBreak ? "break" : "continue") + " statements.");
        // Switches jumped out of leave their value on the stack; the target's own end drops its.
        EmitSwitchValueDrops(target + 1);
        EmitJump(TOpCode::JMP, label);
    }
    ExpectToken(TTokenKind::Semicolon);
}
