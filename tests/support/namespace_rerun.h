#pragma once
// Runs some of this test program's own tests again, in a new process inside a network
// namespace of its own (`unshare -rn`) that holds only loopback: servers started there, their
// discovery multicasts and firewall rules set there touch nothing outside. The inner tests
// find the variable set and run; anywhere else they skip.
//
// The namespace also has its own process ids, with the shell as its first process: when the
// inner run ends, however it ends (a sanitizer's abort skips every destructor), the kernel ends
// every server it started, and none of them keeps the test's output open for ctest to wait on.
// The namespace in turn ends with the outer test program.
#include "platform/process.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline bool CommandSucceeds(const std::vector<std::string>& command)
{
    auto process = TProcess::Create(command);
    return process && process->Wait() == 0;
}

// The start of a command that runs the rest in a new test namespace. Where the process ids
// cannot have a namespace of their own (a container may refuse the new /proc), the network
// namespace alone.
inline std::vector<std::string> TestNamespaceCommand()
{
    static const std::vector<std::string> command = [] {
        const std::vector<std::string> withProcesses = {"setpriv", "--pdeathsig", "KILL", "--",     "unshare",
                                                        "-rn",     "--pid",       "--fork", "--kill-child", "--mount-proc"};
        std::vector<std::string> probe = withProcesses;
        probe.push_back("true");
        return OnPath("setpriv") && CommandSucceeds(probe) ? withProcesses : std::vector<std::string>{"unshare", "-rn"};
    }();
    return command;
}

inline bool TestNamespaceHasItsOwnProcesses() { return TestNamespaceCommand().front() == "setpriv"; }

inline bool NetworkNamespacesAvailable()
{
    if (!OnPath("unshare") || !OnPath("ip")) return false;
    // The command with its own process ids was chosen only once it ran.
    return TestNamespaceHasItsOwnProcesses() || CommandSucceeds({"unshare", "-rn", "true"});
}

inline bool InsideTestNamespace(const char* variable) { return std::getenv(variable) != nullptr; }

// The inner run's exit status (-1 when it could not start); its output goes to output.
inline int RerunInTestNamespace(const char* variable, const std::string& filter, std::string& output,
                                std::vector<std::string> command = {})
{
    // CTest does not list suites named so (cmake/ListTestGroups.cmake): anywhere but inside
    // their namespace they would only skip.
    const std::string suite = filter.substr(0, filter.find('.'));
    if (!suite.ends_with("InNamespace")) ADD_FAILURE() << "an inner suite's name ends in InNamespace: " << suite;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The shell stays the namespace's first process: the test program, as its child, keeps
    // the usual handling of signals.
    if (command.empty()) {
        command = TestNamespaceCommand();
        command.insert(command.end(), {"sh", "-c", "ip link set lo up && \"$0\" \"$@\""});
    }
    command.insert(command.end(), {self, "--gtest_filter=" + filter, "--gtest_brief=1"});
    setenv(variable, "1", 1);
    auto process = TProcess::Create(command);
    unsetenv(variable);
    if (!process) return -1;
    for (std::string line; process->ReadOutputLine(line);) output += line + "\n";
    return process->Wait();
}

// The outer half of a namespace test: the inner tests of the filter ran inside, none skipped,
// and that many passed.
inline void ExpectInnerTestsPass(const char* variable, const std::string& filter, int count)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    EXPECT_EQ(RerunInTestNamespace(variable, filter, output), 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(count) + " test"), std::string::npos) << output;
}
