// What the tests that run servers in a namespace of their own rely on: whatever the inner run
// leaves behind ends with it.
#include "support/namespace_rerun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TestNamespace, ABackgroundProcessEndsWithTheRunThatStartedIt)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    // The background child shares the run's output: outside a namespace of its own it would
    // hold the output open and write its line two seconds after the run ended.
    std::vector<std::string> command = TestNamespaceCommand();
    command.insert(command.end(), {"sh", "-c", "(sleep 2; echo left behind) & echo started"});
    auto run = TProcess::Create(command);
    ASSERT_NE(run, nullptr);
    std::string output;
    for (std::string line; run->ReadOutputLine(line);) output += line + "\n";
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(output, "started\n");
}
