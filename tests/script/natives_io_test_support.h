#pragma once
// Runs script source against the natives: compiles it behind an empty header, makes its
// process and one thread, and calls its functions as a host would, with a hand-stepped clock.
#include "compiler_test_support.h"
#include "platform/clock.h"
#include "script/script_process.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

#include <memory>
#include <string>

class NativesIoTest : public CompilerTest {
protected:
    int64_t now = 1000;

    void SetUp() override
    {
        CompilerTest::SetUp();
        SetClockSource([this] { return now; });
    }
    void TearDown() override
    {
        while (!TVirtualMachine::Processes().empty()) TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        SetClockSource({});
        CompilerTest::TearDown();
    }

    std::shared_ptr<TScriptThread> Load(const std::string& source)
    {
        auto script = TCompiler::CompileString(source);
        EXPECT_TRUE(script) << TCompiler::GetError();
        if (!script) return nullptr;
        return TVirtualMachine::CreateProcess(script)->CreateThread();
    }

    // Invokes the function synchronously; the text of the error it raised, or "".
    static std::string Call(TScriptThread& thread, const std::string& function)
    {
        try {
            thread.Invoke(function, 0);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // Runs "function test() { <body> }" and gives its return value as text, or the error.
    std::string Run(const std::string& body)
    {
        auto thread = Load("function test() {\n" + body + "\n}\n");
        if (!thread) return "(no compile)";
        const std::string error = Call(*thread, "test");
        return error.empty() ? thread->GetReturnValueString() : error;
    }
};

// True when the error text holds the fragment; for EXPECT_PRED2.
inline bool Mentions(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }
