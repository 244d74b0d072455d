// IRC lines as the chat client reads them: a client that has joined its channel, connected
// through its own Connect to a server played by the fuzzer, updated as each frame does until
// every line is handled; then the lines go to the in-game chat and the chat screen.
#include "fuzz_support.h"
#include "net/irc_bot.h"
#include "net/tcp_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    RegisterGameClassesForFuzzing();
    TIRCBot bot;
    FUZZ_CHECK(bot.Connect("127.0.0.1", FuzzListener().LocalPort()) == 1);
    const auto server = AcceptFromListener(FuzzListener());
    FUZZ_CHECK(server);
    bot.NickName = "Player";
    bot.Channel = "#drovask";
    bot.Users = {"@Boss", "Player", "+Voiced"};
    bot.LoggedIn = 1;
    bot.JoinedChannel = 1;

    FeedThenHangUp(*server, data, size, [&] { bot.Update(); });
    // One line an update: no more updates than there can be lines.
    for (std::size_t steps = 0; steps <= size + 1 && !bot.Buffer.empty(); ++steps) bot.Update();

    PipeIRCMessages(bot, 1, [](const std::string&, const std::string&, int) {});
    for (const auto& message : bot.Messages) message->Format();
    bot.IsOp("Player");
    bot.Disconnect();
    return 0;
}
