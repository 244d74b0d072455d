#pragma once
// The chat client every player's game runs: one IRC connection, one channel, the newest
// lines kept for the chat screen and the in-game chat. Two in-band prefixes of the game's
// own ride on ordinary channel lines: "__DVINTERNAL__ " (a game's notice about its own
// player, listed but never piped into the game) and "__DVNOTICE__ " (a channel operator's
// notice that every game shows).
#include "net/socket_stream.h"
#include "platform/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIRCMessage : public TObject {
public:
    std::string FromUser;  // "Server" for lines the client makes itself, "" for internal ones
    std::string ToUser;
    std::string Message;
    int32_t MsgType = 0;  // 0 server or notice line, 1 action, 2 chat line
    int32_t PipedIn = 0;
    int32_t ForcePipe = 0;

    // The line as the chat screen shows it, with colour tags.
    virtual std::string Format() const;
};

// Only 0-9, a-z, A-Z and "_", in order.
std::string StripSpecialChars(std::string_view text);

class TIRCBot : public TObject {
public:
    static constexpr std::size_t MAX_MESSAGE_COUNT = 19;
    static constexpr int LOGIN_TIMEOUT = 5000;
    // A received line longer than this is dropped; unhandled lines are held up to MAX_BACKLOG
    // bytes and the rest waits in the stream: a server cannot make the client hold more.
    static constexpr std::size_t MAX_LINE_LENGTH = 4096;
    static constexpr std::size_t MAX_BACKLOG = 256 * 1024;
    static constexpr const char* INTERNAL_PREFIX = "__DVINTERNAL__ ";
    static constexpr const char* NOTICE_PREFIX = "__DVNOTICE__ ";
    // The USER command's host-name field, sent as it is.
    static constexpr const char* HOST_NAME = "drovask";

    std::shared_ptr<TTcpSocket> Socket;
    std::shared_ptr<TSocketStream> Stream;
    std::vector<std::shared_ptr<TIRCMessage>> Messages;  // oldest first
    int32_t Connected = 0;
    int32_t LoggedIn = 0;
    int32_t JoinedChannel = 0;
    std::string Server;
    std::string Buffer;
    std::string NickName;
    std::string Channel;
    std::vector<std::string> Users;  // with a status prefix where a member has one
    int32_t UsernameInUse = 0;

    virtual int Connect(const std::string& host, int port);
    virtual int Disconnect();
    // Sends the user and nick, then waits up to LOGIN_TIMEOUT for the server's welcome (251).
    virtual int Login(const std::string& name);
    virtual int Join(const std::string& channel);
    // Reads what arrived and handles at most one line.
    virtual void Update();
    virtual void ProcessPacket(const std::string& line);
    virtual int IsOp(const std::string& name) const;
    virtual void ChangeNick(const std::string& name);
    virtual void Send(const std::string& text);
    virtual void SendInternal(const std::string& text);
    virtual void AddMessage(std::string message, const std::string& from, const std::string& to, int type, int piped,
                            int force);

    bool IsConnected() const;
    // Connected and in a channel: lines typed reach other players.
    bool InChannel() const;
    // Why the client is not in its channel, as a sentence for the player ("" when nothing
    // went wrong, also before any connection was tried).
    const std::string& ConnectionProblem() const { return connectionProblem_; }

private:
    // One command line; CR, LF and NUL never reach the socket, so a text cannot add commands.
    void WriteCommand(const std::string& command);
    void RemoveUser(const std::string& nick);
    void ApplyModes(const std::vector<std::string>& words);
    bool discardingLine_ = false;
    bool namesComplete_ = true;
    std::string connectionProblem_;
};

// The game's one chat client (the engine's IRC); null in server mode and before start-up makes it.
extern std::shared_ptr<TIRCBot> GameIRC;

// Copies the messages the in-game chat should show into it, each once: those not yet piped
// for which pipeSetting (IRC:Pipe) is 1 or that force it. chatLine gets the shown user name
// ("IRC" or "IRC - " + sender), the text and 1 for an action.
void PipeIRCMessages(TIRCBot& irc, int pipeSetting,
                     const std::function<void(const std::string& username, const std::string& text, int action)>& chatLine);
