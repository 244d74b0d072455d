/*
 * Keeps one chat connection: it logs in, follows one channel's members and collects messages for
 * display. Update pumps the stream into Buffer, cuts out at most one line per call and hands it to
 * ProcessPacket, which changes Users, NickName and LoggedIn or calls AddMessage. Outgoing text
 * goes through WriteCommand, and Send also adds its own text to Messages. PipeIRCMessages later
 * passes waiting messages to the game's chat. Connect comes first, then Login, then Join, as the
 * latter two return 0 without a connection.
 */
#include "net/irc_bot.h"

#include "engine/log.h"
#include "engine/text_format.h"
#include "net/pumping_wait.h"
#include "platform/random.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>

std::shared_ptr<TIRCBot> GameIRC;

namespace {

constexpr int64_t IRC_INPUT_LIMIT = 1024 * 1024;
constexpr int64_t IRC_OUTPUT_LIMIT = 1024 * 1024;
// The order is the ranking, strongest first: StatusRank gives "~" 4, "@" 3, "%" 2 and "+" 1.
constexpr std::string_view STATUS_PREFIXES = "~@%+";

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // With no blank left, min turns npos into the text's size, so the last word is taken and
        // the loop ends. Repeated blanks give no empty words.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string RandomSuffix() { return std::to_string(Rand(1000, 9000)); }

// Higher for stronger channel status; 0 for a plain member.
int StatusRank(char prefix)
{
    const std::size_t at = STATUS_PREFIXES.find(prefix);
    return at == std::string_view::npos ? 0 : static_cast<int>(STATUS_PREFIXES.size() - at);
}

}  // namespace

std::string TIRCMessage::Format() const
{
    switch (MsgType) {
    case 0: return "[c=144,238,144]" + Message + "[/c]";
    case 1: return "[c=138,43,226]" + FromUser + " " + Message + "[/c]";
    default: return "[c=255,255,255]<[c=180,207,211]" + FromUser + "[/c]> " + Message + "[/c]";
    }
}

std::string StripSpecialChars(std::string_view text)
{
    std::string out;
    // Used for login names, where "[Max]-1" would give "Max1"; Login handles a result with nothing
    // left.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') out += c;
    return out;
}

bool TIRCBot::IsConnected() const { return Socket && Socket->Connected(); }

bool TIRCBot::InChannel() const { return IsConnected() && !Channel.empty(); }

int TIRCBot::Connect(const std::string& host, int port)
{
    // An earlier connection is dropped first, which also leaves Stream null if the new one fails.
    Disconnect();
    Socket = TTcpSocket::Connect(host, port);
    if (!Socket || !Socket->Connected()) {
        Socket.reset();
        // The settings are named: the game ships no chat server, so one is set there.
        connectionProblem_ = "There is no chat server at " + host + ":" + std::to_string(port) + " (IRC:Host, IRC:Port).";
        return 0;
    }
    Stream = std::make_shared<TSocketStream>(Socket, IRC_INPUT_LIMIT, IRC_OUTPUT_LIMIT);
    Server = host;
    connectionProblem_.clear();
    return 1;
}

int TIRCBot::Disconnect()
{
    // The pump has to come before Close, as a closed socket moves no more bytes. Channel, Users
    // and NickName keep their values after a disconnect.
    if (Stream) Stream->Pump();
    if (Socket) Socket->Close();
    Socket.reset();
    Stream.reset();
    return 1;
}

void TIRCBot::WriteCommand(const std::string& command)
{
    if (!Stream) return;
    std::string line = NarrowToBytes(command);
    // A line end inside the text would finish this command and start another on the server, so
    // line ends and zero bytes become blanks.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    Stream->WriteLine(line);
    Stream->Flush();
}

int TIRCBot::Login(const std::string& name)
{
    if (!IsConnected()) return 0;
    std::string nick = StripSpecialChars(StripBBCode(name));
    if (nick.empty()) nick = "NoName_" + RandomSuffix();
    WriteCommand("USER " + nick + " " + HOST_NAME + " " + Server + " :" + nick);
    WriteCommand("NICK " + nick);
    // Set before the wait, because a 433 reply handled by Update during it builds the replacement
    // nick from NickName.
    NickName = nick;
    // Each round handles at most one server line; numeric 251 sets LoggedIn and so ends the wait.
    const auto result = WaitWithPumping(
        [this] {
            Update();
            return LoggedIn == 1;
        },
        LOGIN_TIMEOUT);
    if (result == TWaitResult::Done) return 1;
    // A reason recorded during the wait, such as a closed connection or an ERROR line, says more
    // than the timeout text and is kept.
    if (connectionProblem_.empty())
        connectionProblem_ = "The chat server " + Server + " did not let the game in within " +
                             std::to_string(LOGIN_TIMEOUT / 1000) + " seconds.";
    return 0;
}

int TIRCBot::Join(const std::string& channel)
{
    if (!IsConnected()) return 0;
    WriteCommand("JOIN " + channel);
    // Recorded at once, without waiting for the server's answer; Send addresses this channel and
    // ApplyModes compares against it.
    Channel = channel;
    return 1;
}

void TIRCBot::Update()
{
    if (IsConnected()) {
        Stream->Pump();
        if (!Socket->Connected()) connectionProblem_ = "The chat server " + Server + " closed the connection.";
        // Taking no more than the backlog holds keeps every whole line: what does not fit waits
        // in the stream, and a long line is dropped below piece by piece up to its end.
        const int64_t room = static_cast<int64_t>(MAX_BACKLOG) - static_cast<int64_t>(Buffer.size());
        // With the backlog full, room is zero or less and nothing is read in this call.
        const int64_t taken = std::min(Stream->Available(), room);
        if (taken > 0) Buffer += BytesToText(Stream->ReadString(taken));
    }
    if (discardingLine_) {
        // The rest of a line already dropped goes up to its end.
        const std::size_t end = Buffer.find_first_of("\r\n");
        if (end == std::string::npos) {
            Buffer.clear();
            return;
        }
        // The line end itself stays in Buffer, and the skip below removes it.
        Buffer.erase(0, end);
        discardingLine_ = false;
    }
    // A line end split over two reads leaves its second half in front: it ends nothing.
    const std::size_t start = Buffer.find_first_not_of("\r\n");
    Buffer.erase(0, start == std::string::npos ? Buffer.size() : start);
    if (Buffer.empty()) return;
    const std::size_t end = Buffer.find_first_of("\r\n");
    if (end == std::string::npos) {
        // A line without its end yet stays in Buffer for later calls. Only one already over the
        // limit is thrown away, and discardingLine_ then swallows its remainder.
        if (Buffer.size() > MAX_LINE_LENGTH) {
            Log("IRC: dropped a line from the server longer than " + std::to_string(MAX_LINE_LENGTH) + " bytes.", 2);
            Buffer.clear();
            discardingLine_ = true;
        }
        return;
    }
    std::string line = Buffer.substr(0, end);
    // Only one end character goes: after "PING :a\r\n" the "\n" remains, and the next call skips
    // it.
    Buffer.erase(0, end + 1);
    if (line.size() > MAX_LINE_LENGTH) {
        Log("IRC: dropped a line from the server longer than " + std::to_string(MAX_LINE_LENGTH) + " bytes.", 2);
        return;
    }
    // Kept as the last step, because an ERROR line disconnects and resets Socket and Stream.
    ProcessPacket(line);
}

void TIRCBot::RemoveUser(const std::string& nick)
{
    std::erase_if(Users, [&](const std::string& user) {
        // Matches the nick bare or behind one status character: for "Ann" both "Ann" and "@Ann"
        // go, while "Anna" stays. Letter case counts.
        return user == nick || (user.size() == nick.size() + 1 && StatusRank(user[0]) > 0 && user.compare(1, nick.size(), nick) == 0);
    });
}

// "MODE #channel +o-v nick other": channel status changes move the members' prefixes, so
// that IsOp follows who holds operator rights now.
void TIRCBot::ApplyModes(const std::vector<std::string>& words)
{
    // words[0] is the prefix and words[1] the command, so the channel is words[2], the mode
    // letters words[3] and their parameters start at words[4].
    if (words.size() < 4 || !EqualsIgnoreCase(words[2], Channel)) return;
    bool adding = true;
    std::size_t parameter = 4;
    for (char mode : words[3]) {
        if (mode == '+' || mode == '-') {
            adding = mode == '+';
            continue;
        }
        // Modes that do not touch member status must still use up their parameter, or the later
        // ones would shift. In "+bo mask Ann", b takes "mask" and o takes "Ann". A limit (l) has a
        // parameter only when set.
        const bool takesParameter = std::string_view("ohvqabeIk").find(mode) != std::string_view::npos ||
                                    (mode == 'l' && adding);
        if (!takesParameter) continue;
        if (parameter >= words.size()) return;
        const std::string& target = words[parameter++];
        const char prefix = mode == 'o' ? '@' : mode == 'h' ? '%' : mode == 'v' ? '+' : 0;
        if (prefix == 0) continue;
        for (auto& user : Users) {
            const bool hasPrefix = !user.empty() && StatusRank(user[0]) > 0;
            const std::string plain = hasPrefix ? user.substr(1) : user;
            if (plain != target) continue;
            const char current = hasPrefix ? user[0] : 0;
            // Each member keeps a single prefix, the strongest seen: "+Ann" given o becomes
            // "@Ann", while "@Ann" given v stays as it is. Removal acts only on the prefix shown,
            // so "-v" leaves "@Ann" alone.
            if (adding && StatusRank(prefix) > StatusRank(current)) user = std::string(1, prefix) + plain;
            if (!adding && current == prefix) user = plain;
        }
    }
}

void TIRCBot::ProcessPacket(const std::string& received)
{
    const std::string line = Trim(received);
    if (!IsConnected() || line.empty()) return;

    // ":prefix command params :trailing". The prefix ends at the first blank, so a ":" in
    // a host name (an IPv6 address) never starts the trailing text.
    std::string prefix, rest = line;
    if (line[0] == ':') {
        const std::size_t blank = line.find(' ');
        prefix = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    // For ":Ann!u@h PRIVMSG #c :hi there" the prefix is "Ann!u@h", the head "PRIVMSG #c" and the
    // trailing text "hi there".
    std::string head = rest, trailing;
    if (StartsWith(rest, ":")) {
        head.clear();
        trailing = rest.substr(1);
    } else if (const std::size_t at = rest.find(" :"); at != std::string::npos) {
        head = rest.substr(0, at);
        trailing = rest.substr(at + 2);
    }
    std::vector<std::string> words = Words(head);
    if (words.empty()) return;
    // Inserted even when empty, so the command is at index 1 and its first parameter at 2 with or
    // without a prefix. The reference to words[1] is taken afterwards because inserting moves the
    // elements.
    words.insert(words.begin(), prefix);
    const std::string& command = words[1];
    const std::size_t bang = prefix.find('!');
    // A server's own prefix has no "!", so its lines give an empty nick.
    const std::string nick = bang == std::string::npos ? "" : Trim(prefix.substr(0, bang));
    const bool us = EqualsIgnoreCase(nick, NickName);

    if (command == "NOTICE") {
        if (words.size() >= 3 && words[2] == "AUTH") return;
        AddMessage(trailing, nick, "", 0, 0, 0);
    } else if (command == "PRIVMSG") {
        const std::string target = words.size() >= 3 ? words[2] : "";
        const std::string sender = nick.empty() ? NickName : nick;
        const std::string action = std::string(1, '\1') + "ACTION ";
        // An action travels between two \1 characters: "\1ACTION waves\1" becomes the text "waves"
        // with type 1.
        if (StartsWith(trailing, action)) {
            std::string text = trailing.substr(action.size());
            if (const std::size_t close = text.find('\1'); close != std::string::npos) text.erase(close);
            AddMessage(text, sender, target, 1, 0, 0);
        } else if (StartsWith(trailing, INTERNAL_PREFIX)) {
            // Stored as already piped, so PipeIRCMessages does not send it on to the game's chat.
            AddMessage(trailing.substr(std::string_view(INTERNAL_PREFIX).size()), "Server", "", 0, 1, 0);
        } else if (StartsWith(trailing, NOTICE_PREFIX)) {
            // A forced notice reaches the game's chat even with piping switched off, so it is
            // accepted only from a sender IsOp recognises, and otherwise dropped.
            if (IsOp(sender)) AddMessage(trailing.substr(std::string_view(NOTICE_PREFIX).size()), "Server", "", 0, 0, 1);
        } else {
            AddMessage(trailing, sender, target, 2, 0, 0);
        }
    } else if (command == "PART" || command == "QUIT") {
        if (!us) RemoveUser(nick);
        AddMessage(nick + " has left.", "Server", "", 0, 0, 0);
    } else if (command == "JOIN") {
        if (!us) {
            // Removing first keeps a nick that is still listed from appearing twice.
            RemoveUser(nick);
            Users.push_back(nick);
        }
        AddMessage(nick + " has joined.", "Server", "", 0, 0, 0);
    } else if (command == "KICK") {
        if (words.size() < 4) return;
        const std::string& kicked = words[3];
        if (EqualsIgnoreCase(kicked, NickName))
            AddMessage("You were kicked.", "Server", "", 2, 0, 0);
        else
            AddMessage(kicked + " was kicked.", "Server", "", 2, 0, 0);
        RemoveUser(kicked);
    } else if (command == "433") {
        AddMessage("Username is already in use, you have been assigned a random name!", "Server", "", 0, 0, 0);
        UsernameInUse = 1;
        ChangeNick("");
    } else if (command == "PING") {
        // Servers drop clients that leave a PING unanswered, and the reply repeats the text they
        // sent.
        WriteCommand("PONG " + trailing);
    } else if (command == "ERROR") {
        // Disconnect leaves this reason in place, so it can still be shown once the connection is
        // gone.
        connectionProblem_ =
            "The chat server " + Server + " ended the connection" + (trailing.empty() ? "." : ": " + trailing);
        Disconnect();
    } else if (command == "NICK") {
        // The new nick may come as trailing text or as a plain parameter, and both forms are read.
        const std::string renamed = Trim(trailing.empty() && words.size() >= 3 ? words[2] : trailing);
        if (us || NickName.empty()) {
            NickName = renamed;
            AddMessage("Changed name to " + renamed + ".", "Server", "", 0, 0, 0);
        } else {
            AddMessage(nick + " has changed name to " + renamed + ".", "Server", "", 0, 0, 0);
        }
        // The member keeps its channel status under the new nick.
        for (auto& user : Users) {
            const bool hasPrefix = !user.empty() && StatusRank(user[0]) > 0;
            if ((hasPrefix ? user.substr(1) : user) == nick) user = (hasPrefix ? user.substr(0, 1) : "") + renamed;
        }
    } else if (command == "MODE") {
        ApplyModes(words);
    } else if (command == "332") {
        AddMessage(trailing, "Server", "", 0, 0, 0);
    } else if (command == "353") {
        // A long member list comes in several lines; the first after the last list's end starts anew.
        if (namesComplete_) Users.clear();
        namesComplete_ = false;
        for (auto& name : Words(trailing)) Users.push_back(name);
    } else if (command == "366") {
        namesComplete_ = true;
    } else if (command == "251") {
        // The server sends 251 in its greeting once it has accepted the nick and user, so it marks
        // the login as complete.
        LoggedIn = 1;
    }
}

int TIRCBot::IsOp(const std::string& name) const
{
    for (char prefix : STATUS_PREFIXES)
        if (std::find(Users.begin(), Users.end(), std::string(1, prefix) + name) != Users.end()) return 1;
    return 0;
}

void TIRCBot::ChangeNick(const std::string& name)
{
    if (!IsConnected()) return;
    std::string nick = StripBBCode(name);
    // An empty name asks for a generated one: "Ann" becomes "Ann_" and a random number, and
    // "NoName" stands in when there is no nick yet.
    if (nick.empty()) nick = (NickName.empty() ? std::string("NoName") : NickName) + "_" + RandomSuffix();
    WriteCommand("NICK " + nick);
    UsernameInUse = 0;
    NickName = nick;
}

void TIRCBot::Send(const std::string& text)
{
    if (!IsConnected()) return;
    int type = 2;
    std::string body = text;
    if (StartsWith(text, "/")) {
        const std::string rest = text.substr(1);
        const std::size_t blank = rest.find(' ');
        // "/me waves" gives the word "me" and the body "waves". Any other word before a blank is
        // dropped and the rest sent as talk; "/hello" alone sends "hello".
        const std::string word = blank == std::string::npos ? "" : rest.substr(0, blank);
        body = blank == std::string::npos ? rest : rest.substr(blank + 1);
        if (EqualsIgnoreCase(word, "me") || EqualsIgnoreCase(word, "action")) type = 1;
    }
    if (type == 1)
        WriteCommand("PRIVMSG " + Channel + " :" + std::string(1, '\1') + "ACTION " + body + std::string(1, '\1'));
    else
        WriteCommand("PRIVMSG " + Channel + " :" + body);
    // The server does not send a client's channel messages back to it, so the sent text is added
    // here.
    AddMessage(body, NickName, "", type, 0, 0);
}

void TIRCBot::SendInternal(const std::string& text)
{
    Send(INTERNAL_PREFIX + ReplaceAll(text, "{username}", NickName));
}

void TIRCBot::AddMessage(std::string message, const std::string& from, const std::string& to, int type, int piped,
                         int force)
{
    // Text sent through SendInternal comes back here from Send with its prefix on. It is stripped
    // and marked as piped, which also clears the sender and sets type 0 below.
    if (StartsWith(message, INTERNAL_PREFIX)) {
        message.erase(0, std::string_view(INTERNAL_PREFIX).size());
        piped = 1;
    }
    auto entry = std::make_shared<TIRCMessage>();
    entry->FromUser = piped == 1 ? "" : from;
    entry->ToUser = to;
    entry->MsgType = piped == 1 ? 0 : type;
    entry->Message = message;
    entry->PipedIn = piped;
    entry->ForcePipe = force;
    // Beyond MAX_MESSAGE_COUNT the oldest entries go, whether or not they were piped.
    Messages.push_back(entry);
    while (Messages.size() > MAX_MESSAGE_COUNT) Messages.erase(Messages.begin());
}

void PipeIRCMessages(TIRCBot& irc, int pipeSetting,
                     const std::function<void(const std::string& username, const std::string& text, int action)>& chatLine)
{
    // Runs from oldest to newest. chatLine must not add to or remove from irc.Messages, as that
    // would invalidate this loop.
    for (const auto& message : irc.Messages) {
        // Messages held back by the setting keep PipedIn at 0, so those still stored go out in
        // order once the setting becomes 1.
        if (message->PipedIn != 0 || (pipeSetting != 1 && message->ForcePipe != 1)) continue;
        if (!message->Format().empty()) {
            const bool named = !message->FromUser.empty() && message->FromUser != "Server";
            chatLine(named ? "IRC - " + message->FromUser : "IRC", message->Message, message->MsgType == 1 ? 1 : 0);
        }
        // Marks the entry as delivered, so the next call does not repeat it.
        message->PipedIn = 1;
    }
}
