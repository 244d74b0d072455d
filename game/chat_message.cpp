/*
 * Turns a submitted line into chat, a command or a local notice, and builds and ages the lines
 * that the chat window shows. ParseChat hands plain text to the network's SendChat and gives a
 * slash line, split into words, to RunChatCommand, which answers mistakes with Notice. Create
 * makes the stored form of a line, with names coloured, and puts it at the front of the shared
 * Messages list; GetDisplayText later adds the sender and the tags that depend on the action.
 * NameColourTag serves names inside a text, and the same colour table serves the sender in front
 * of it.
 */
#include "game/chat_message.h"

#include "engine/graphics/text_tags.h"
#include "net/irc_bot.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

std::deque<std::shared_ptr<TChatMessage>> TChatMessage::Messages;
int32_t TChatMessage::Changed = 0;
std::string TChatMessage::InputText;

namespace {

constexpr std::size_t MAX_NICKNAME_CHARACTERS = 15;

const TChatMessage::TColour& SenderColour(int32_t from)
{
    // Widened before the addition so that the largest int32_t can't overflow. The server's -1
    // gives entry 0 and participant 3 gives entry 4, the last; an id of 4 gives 5, which is past
    // the table.
    const int64_t entry = static_cast<int64_t>(from) + 1;
    // A sender id beyond the table (only a faulty host names one) shows in the server's grey.
    if (entry < 0 || entry >= static_cast<int64_t>(TChatMessage::PlayerColours.size()))
        return TChatMessage::PlayerColours[0];
    return TChatMessage::PlayerColours[static_cast<std::size_t>(entry)];
}

std::string DoubledComponents(const TChatMessage::TColour& colour)
{
    // Participant 1's colour, 24, 128, 248, becomes "48,256,496": the doubled values may pass 255
    // and are not clamped here.
    return std::to_string(colour.Red * 2) + "," + std::to_string(colour.Green * 2) + "," +
           std::to_string(colour.Blue * 2);
}

// Every participant's name in its colour, in one pass over the text: a tag put in is never
// searched again, nor is a tag of the host's own line, an empty name matches nothing, and the
// longest name wins at a position.
std::string ColourParticipantNames(const std::string& text)
{
    // This list must outlive the loop, as match points at a participant taken from it.
    const auto participants = CurrentNetwork().ClientList.ToVector();
    std::string coloured;
    std::size_t at = 0;
    while (at < text.size()) {
        // A bracket that is closed somewhere later is copied whole up to the first closing one; a
        // bracket with no close counts as an ordinary character.
        const std::size_t tagEnd = text[at] == '[' ? text.find(']', at) : std::string::npos;
        if (tagEnd != std::string::npos) {
            coloured.append(text, at, tagEnd + 1 - at);
            at = tagEnd + 1;
            continue;
        }
        const TNetworkClient* match = nullptr;
        for (const auto& participant : participants) {
            const std::string& name = participant->_username;
            // The comparison is case-sensitive and takes no account of word ends, so a name is
            // also coloured inside a longer word.
            if (name.empty() || text.compare(at, name.size(), name) != 0) continue;
            // With Bob and Bobby present, "Bobby!" matches Bobby whichever is listed first. For
            // two equal names the earlier participant's colour stays.
            if (!match || name.size() > match->_username.size()) match = participant.get();
        }
        if (!match) {
            coloured += text[at++];
            continue;
        }
        coloured += TChatMessage::NameColourTag(match->_id) + match->_username + "[/c]";
        at += match->_username.size();
    }
    return coloured;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            // A run of blanks ends one word and adds no empty ones, so the word counts tested by
            // the commands hold real words.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string JoinWords(const std::vector<std::string>& words, std::size_t first)
{
    std::string joined;
    // One space goes between words whatever was typed: the command "/me waves   twice" passes on
    // "waves twice". A first index past the end gives an empty string.
    for (std::size_t i = first; i < words.size(); ++i) joined += (i > first ? " " : "") + words[i];
    return joined;
}

// Shown on this machine without SendChat. The sender -1 leaves any tags in the text working and
// gives the line the name Server.
void Notice(const std::string& text) { TChatMessage::Create(text, -1, -1, TChatMessage::ACTION_NORMAL); }

int32_t LocalID()
{
    const auto& local = CurrentNetwork().LocalClient;
    return local ? local->_id : -1;
}

// The caller has checked for at least three words: the command, the name and some text.
void PrivateMessage(const std::vector<std::string>& words)
{
    const std::string& name = words[1];
    const std::string text = JoinWords(words, 2);
    const auto& local = CurrentNetwork().LocalClient;
    if (local && EqualsIgnoreCase(local->_username, name)) {
        Notice("You can't pm yourself, stupid!");
        return;
    }
    bool found = false;
    // The search goes on after a match, so participants whose names differ only in case each get
    // the text.
    for (const auto& participant : CurrentNetwork().ClientList.ToVector()) {
        if (!EqualsIgnoreCase(participant->_username, name)) continue;
        found = true;
        CurrentNetwork().SendChat(text, participant->_id, LocalID(), TChatMessage::ACTION_NORMAL);
    }
    if (!found) Notice("Username not found.");
}

void RunChatCommand(const std::vector<std::string>& words)
{
    const std::string command = ToLower(words[0]);
    // The count includes the command word, so "/msg Bob hi" is three. It shows the notice itself;
    // the caller has only to stop.
    const auto needs = [&](std::size_t count) {
        if (words.size() >= count) return true;
        Notice("Invalid number of parameters.");
        return false;
    };
    if (command == "irc") {
        if (!needs(2)) return;
        if (GameIRC)
            GameIRC->Send(JoinWords(words, 1));
        else
            Notice("Not connected to IRC.");
    } else if (command == "msg") {
        if (needs(3)) PrivateMessage(words);
    } else if (command == "nick") {
        if (!needs(2)) return;
        const std::string name = Trim(words[1]);
        // Counted in code points, not bytes, so an accented letter that takes two bytes in UTF-8
        // can count as one.
        if (Utf8ToCodePoints(name).size() > MAX_NICKNAME_CHARACTERS)
            Notice("Nickname must be less than 15 chracters.");
        else
            CurrentNetwork().ChangeName(name);
    } else if (command == "action" || command == "me") {
        if (needs(2)) CurrentNetwork().SendChat(JoinWords(words, 1), -1, LocalID(), TChatMessage::ACTION_ACTION);
    } else {
        Notice("Unknown command.");
    }
}

}  // namespace

// Opens the colour only; the caller adds the closing tag. Id 0 gives "[c=496,0,0]".
std::string TChatMessage::NameColourTag(int32_t id) { return "[c=" + DoubledComponents(SenderColour(id)) + "]"; }

std::shared_ptr<TChatMessage> TChatMessage::Create(const std::string& text, int32_t to, int32_t from, int32_t action)
{
    auto message = std::make_shared<TChatMessage>();
    // Only the host's own lines may carry tags; a player's brackets are drawn as written.
    message->Message = ColourParticipantNames(from == -1 ? text : EscapeBBCode(text));
    message->RecieveTime = MilliSecs();
    message->ToID = to;
    message->FromID = from;
    message->Action = action;
    // Newest goes in front, so trimming at the back drops the oldest: a 21st line pushes out the
    // first.
    Messages.push_front(message);
    while (Messages.size() > MAX_CHAT_MESSAGES) Messages.pop_back();
    Changed = 1;

    // The name is copied into the message, so a later change of nickname leaves this line as it
    // is.
    for (const auto& participant : CurrentNetwork().ClientList.ToVector())
        if (participant->_id == from) message->Username = EscapeBBCode(participant->_username);
    if (message->Username.empty()) message->Username = "Server";
    return message;
}

void TChatMessage::ParseChat(const std::string& text)
{
    // Kept as typed, before trimming, even when the line turns out to be blank.
    InputText = text;
    const std::string line = Trim(text);
    if (line.empty()) return;
    if (line[0] != '/') {
        CurrentNetwork().SendChat(line, -1, LocalID(), ACTION_NORMAL);
        return;
    }
    const auto words = SplitWords(line.substr(1));
    // A lone slash leaves no words, and RunChatCommand reads the first one without a check.
    if (words.empty()) {
        Notice("Unknown command.");
        return;
    }
    RunChatCommand(words);
}

void TChatMessage::UpdateOnScreen()
{
    // Runs over a copy that shares ownership, so a change to Messages during the loop can't upset
    // it.
    for (const auto& message : std::vector<std::shared_ptr<TChatMessage>>(Messages.begin(), Messages.end()))
        message->Update();
}

std::string TChatMessage::GetDisplayText() const
{
    // The fixed IRC colour is already in its final form and is not doubled like the table's.
    const std::string colour = StartsWith(Username, "IRC") ? "144,238,144" : DoubledComponents(SenderColour(FromID));
    const std::string pm = ToID != -1 ? "(PM) " : "";
    std::string shown;
    // From participant 0 named Bob to everyone, "hi" becomes "<[c=496,0,0]Bob[/c]> hi". The
    // private mark appears only in the normal form, and an unknown action shows nothing.
    switch (Action) {
    case ACTION_NORMAL: shown = "<[c=" + colour + "]" + pm + Username + "[/c]> " + Message; break;
    case ACTION_ACTION: shown = "[c=" + colour + "]* " + Username + " " + Message + " *[/c]"; break;
    case ACTION_PLAIN: shown = "[c=" + colour + "]* " + Message + " *[/c]"; break;
    default: return "";
    }
    // Closes a last bracket left open by the message, such as "see [1". The two starred forms end
    // in a whole tag, so this changes only the normal one.
    const std::size_t open = shown.rfind('[');
    if (open != std::string::npos && shown.find(']', open) == std::string::npos) shown += "]";
    return shown;
}

void TChatMessage::Update()
{
    const int64_t elapsed = MilliSecs() - RecieveTime;
    // Alpha stays 1 up to 7000 ms, is 0.5 at 7500 and 0 at 8000, and goes on below 0 after that.
    // The message stays in the list.
    if (elapsed > CHAT_FADE_DELAY)
        Alpha = 1.0f - static_cast<float>(elapsed - CHAT_FADE_DELAY) / static_cast<float>(CHAT_LIFETIME - CHAT_FADE_DELAY);
}

void TChatMessage::Dispose()
{
    // Found by identity, not content. Erasing may release the last reference to this object, so no
    // member may be touched afterwards.
    const auto at = std::find_if(Messages.begin(), Messages.end(),
                                 [this](const std::shared_ptr<TChatMessage>& each) { return each.get() == this; });
    if (at != Messages.end()) Messages.erase(at);
}
