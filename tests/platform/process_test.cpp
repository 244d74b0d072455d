#include "platform/process.h"
#include "support/deadlines.h"
#include "support/reaped_child.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Whether a process id names a process that has not ended (a zombie has ended).
bool ProcessAlive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state)) return false;
    return state != "Z" && state != "X";
}

bool EndsWithin(int pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (!ProcessAlive(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !ProcessAlive(pid);
}

TEST(ProcessTest, EchoesThroughCatWithAnArgumentVector)
{
    auto cat = TProcess::Create({"cat"});
    ASSERT_TRUE(cat);
    EXPECT_TRUE(cat->Running());
    ASSERT_TRUE(cat->WriteInput("first line\r\nsecond; $(rm -rf /)\n"));
    std::string line;
    ASSERT_TRUE(cat->ReadOutputLine(line));
    EXPECT_EQ(line, "first line");
    ASSERT_TRUE(cat->ReadOutputLine(line));
    EXPECT_EQ(line, "second; $(rm -rf /)") << "no shell ever reads the text";
    cat->WriteInput("tail");
    cat->CloseInput();
    EXPECT_EQ(cat->Wait(), 0);
    EXPECT_EQ(cat->ReadAvailableOutput(), "tail");
    EXPECT_FALSE(cat->ReadOutputLine(line));
    EXPECT_FALSE(cat->WriteInput("after the end"));
}

TEST(ProcessTest, ArgumentsArriveWholeAndTheExitStatusComesBack)
{
    auto shell = TProcess::Create({"sh", "-c", "printf '%s|' \"$@\"; exit 3", "sh", "a b", "*", "'"});
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->Wait(), 3);
    EXPECT_EQ(shell->ReadAvailableOutput(), "a b|*|'|");
    EXPECT_FALSE(shell->Running());
}

TEST(ProcessTest, MissingProgramGivesNullAndTerminateEndsAChild)
{
    EXPECT_EQ(TProcess::Create({"/nonexistent/program"}), nullptr);
    EXPECT_EQ(TProcess::Create({}), nullptr);

    auto sleeper = TProcess::Create({"sleep", "30"});
    ASSERT_TRUE(sleeper);
    EXPECT_EQ(sleeper->ReadAvailableOutput(), "") << "reading never blocks";
    sleeper->Terminate();
    EXPECT_FALSE(sleeper->Running());
    EXPECT_EQ(sleeper->Wait(), -1) << "ended by a signal";
}

TEST(ProcessTest, WritingToAChildThatStoppedReadingFailsWithoutKillingUs)
{
    auto quitter = TProcess::Create({"true"});
    ASSERT_TRUE(quitter);
    EXPECT_EQ(quitter->Wait(), 0);
    EXPECT_FALSE(quitter->WriteInput(std::string(1 << 20, 'x')));
}

TEST(ProcessTest, GroupLeaderTakesWhatItStartedAlongWhenItsGroupIsTerminated)
{
    auto leader = TProcess::CreateGroupLeader({"sh", "-c", "sleep 30 & echo $!; wait"});
    ASSERT_TRUE(leader);
    std::string line;
    ASSERT_TRUE(leader->ReadOutputLine(line));
    const int grandchild = std::stoi(line);
    EXPECT_EQ(getpgid(grandchild), leader->Pid()) << "one group, led by the child";
    leader->TerminateGroup();
    EXPECT_FALSE(leader->Running());
    EXPECT_TRUE(EndsWithin(grandchild, 3000));
}

// A group leader's standard error reaches its owner even after its pipes are closed: all of
// it once the child has ended, the last RECENT_ERROR_BYTES of a long one. Other children's
// standard error is ours, so nothing of it is kept.
TEST(ProcessTest, AGroupLeadersStandardErrorIsKeptForItsOwner)
{
    auto leader = TProcess::CreateGroupLeader(
        {"sh", "-c", "echo out; read go; echo first >&2; head -c 5000 /dev/zero | tr '\\0' x >&2; echo ' last' >&2; exit 2"});
    ASSERT_TRUE(leader);
    std::string line;
    ASSERT_TRUE(leader->ReadOutputLine(line));
    EXPECT_EQ(line, "out");
    leader->WriteInput("go\n");
    leader->ClosePipes();
    EXPECT_EQ(leader->Wait(), 2);
    const std::string errors = leader->RecentErrors();
    EXPECT_EQ(errors.size(), TProcess::RECENT_ERROR_BYTES);
    EXPECT_TRUE(errors.ends_with("xx last\n")) << errors.substr(errors.size() > 20 ? errors.size() - 20 : 0);

    auto plain = TProcess::Create({"sh", "-c", "echo mine >&2"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Wait(), 0);
    EXPECT_EQ(plain->RecentErrors(), "");
}

// Variables of this process for as long as the object lives.
class TOwnVariables {
public:
    explicit TOwnVariables(std::map<std::string, std::string> variables) : variables_(std::move(variables))
    {
        for (const auto& [name, value] : variables_) setenv(name.c_str(), value.c_str(), 1);
    }
    ~TOwnVariables()
    {
        for (const auto& [name, value] : variables_) unsetenv(name.c_str());
    }
    TOwnVariables(const TOwnVariables&) = delete;
    TOwnVariables& operator=(const TOwnVariables&) = delete;

private:
    std::map<std::string, std::string> variables_;
};

// A variable handed to a child stands in for ours of that name: the child sees the name once,
// with the handed value (a hosted server's password travels this way), and the rest of ours.
TEST(ProcessTest, AVariableHandedToAChildReplacesOursOfTheSameName)
{
    const TOwnVariables ours({{"PROCESS_TEST_HANDED", "ours"},
                              {"PROCESS_TEST_HANDED_LONGER", "ours, longer"},
                              {"PROCESS_TEST_EMPTIED", "ours"},
                              {"PROCESS_TEST_KEPT", "ours"}});
    auto env = TProcess::CreateGroupLeader(
        {"/usr/bin/env"}, {"PROCESS_TEST_HANDED=handed = value", "PROCESS_TEST_EMPTIED=", "PROCESS_TEST_NEW=new"});
    ASSERT_TRUE(env);
    std::map<std::string, std::vector<std::string>> seen;
    for (std::string line; env->ReadOutputLine(line);) {
        const std::size_t equals = line.find('=');
        if (line.starts_with("PROCESS_TEST_") && equals != std::string::npos)
            seen[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
    EXPECT_EQ(env->Wait(), 0);
    const std::map<std::string, std::vector<std::string>> expected = {
        {"PROCESS_TEST_HANDED", {"handed = value"}},
        {"PROCESS_TEST_HANDED_LONGER", {"ours, longer"}},  // another name that begins as the handed one
        {"PROCESS_TEST_EMPTIED", {""}},
        {"PROCESS_TEST_KEPT", {"ours"}},
        {"PROCESS_TEST_NEW", {"new"}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(ProcessTest, ReleasedChildOutlivesItsObjectAndClosedPipes)
{
    int pid = 0;
    {
        auto child = TProcess::CreateGroupLeader({"sh", "-c", "trap '' PIPE; echo ready; sleep 0.2; echo more; sleep 30"});
        ASSERT_TRUE(child);
        std::string line;
        ASSERT_TRUE(child->ReadOutputLine(line));
        pid = child->Pid();
        child->Release();
        child->ClosePipes();
        EXPECT_EQ(child->ReadAvailableOutput(), "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(ProcessAlive(pid)) << "neither the object's end nor writing to a closed pipe ended it";
    kill(-pid, SIGKILL);
    EXPECT_TRUE(EndsWithin(pid, 3000));
}

// A child handed over, at its start (detached) or later (released, as a hosted game's server
// is), is reaped as soon as it ends with nobody asking after it, so it lingers as no zombie
// however long its object is kept. Its owner still learns how it ended, also when it waits
// for the end itself at once.
TEST(ProcessTest, AChildHandedOverIsReapedWhenItEndsAndItsOwnerLearnsHow)
{
    const auto released = [] {
        auto child = TProcess::CreateGroupLeader({"sh", "-c", "exit 3"});
        if (child) child->Release();
        return child;
    };
    const struct {
        const char* way;
        std::function<std::shared_ptr<TProcess>()> start;
        bool ownerWaits;
    } cases[] = {
        {"detached", [] { return TProcess::Create({"sh", "-c", "exit 3"}, true); }, false},
        {"released", released, false},
        {"released, its owner waiting at once", released, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const auto child = c.start();
        ASSERT_TRUE(child);
        if (c.ownerWaits) EXPECT_EQ(child->Wait(), 3);
        EXPECT_TRUE(ChildReapedWithin(child->Pid(), 10000)) << "no zombie left while the object lives";
        EXPECT_FALSE(child->Running());
        EXPECT_EQ(child->Wait(), 3);
    }
}

// What a process's descriptors above its standard streams are open on ("self" for ours).
std::set<std::string> FilesOpenAboveStandardStreams(const std::string& process)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + process + "/fd")) {
        std::error_code closedMeanwhile;
        const auto file = std::filesystem::read_symlink(entry.path(), closedMeanwhile);
        if (!closedMeanwhile && std::stoi(entry.path().filename().string()) > STDERR_FILENO) files.insert(file.string());
    }
    return files;
}

// A child, however it is started, gets its standard streams and none of our other files: not
// one opened close-on-exec, and not one opened without it (as a library may), which a server
// that outlives its game would otherwise keep open. (What the child opens itself while its
// program loads is its own.)
TEST(ProcessTest, AChildGetsNoneOfOurFilesBesideItsStandardStreams)
{
    TTempDir dir;
    const int ours = open("ours.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(ours, 0);
    const struct {
        const char* way;
        std::function<std::shared_ptr<TProcess>()> start;
    } cases[] = {
        {"with pipes", [] { return TProcess::Create({"sleep", "600"}); }},
        {"leading a group", [] { return TProcess::CreateGroupLeader({"sleep", "600"}); }},
        {"detached", [] { return TProcess::Create({"sleep", "600"}, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const auto child = c.start();
        ASSERT_TRUE(child);
        // The start returns once the child runs its program, with the files it was given.
        const auto ourFiles = FilesOpenAboveStandardStreams("self");
        ASSERT_TRUE(ourFiles.contains(std::filesystem::canonical("ours.txt").string()));
        for (const auto& file : FilesOpenAboveStandardStreams(std::to_string(child->Pid())))
            EXPECT_FALSE(ourFiles.contains(file)) << "the child has " << file << " open";
        child->Terminate();
    }
    close(ours);
}

// The state a thread is in ('S' while it sleeps in a call), from /proc.
char ThreadState(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Running never waits, also while another thread waits for the end of a child whose output
// pipe is closed (that thread then sleeps until the end).
TEST(ProcessTest, RunningAnswersAtOnceWhileAnotherThreadWaitsForTheEnd)
{
    const auto child = TProcess::Create({"sleep", "600"});
    ASSERT_TRUE(child);
    child->ClosePipes();
    std::atomic<pid_t> waiter{0};
    auto waited = std::async(std::launch::async, [&] {
        waiter = gettid();
        return child->Wait();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(REACTION_DEADLINE_MS);
    while ((waiter == 0 || ThreadState(waiter) != 'S') && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ThreadState(waiter), 'S') << "the waiting thread sleeps in Wait";

    auto running = std::async(std::launch::async, [&] { return child->Running(); });
    const bool answered =
        running.wait_for(std::chrono::milliseconds(REACTION_DEADLINE_MS)) == std::future_status::ready;
    // Ends the child whatever Running did, so both threads come back.
    kill(child->Pid(), SIGKILL);
    EXPECT_TRUE(answered) << "Running waited for the child's end";
    if (answered) EXPECT_TRUE(running.get());
    EXPECT_EQ(waited.get(), -1);
    EXPECT_FALSE(child->Running());
}

}  // namespace
