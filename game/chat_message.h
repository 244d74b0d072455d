#pragma once
// The in-game chat: the recent lines the HUD's chat window shows (newest first), the commands
// a typed line may hold, and the tagged text of each line. A player's words and name are shown
// as written, brackets included; only the host's own lines (from -1) carry tags of their own.
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class TChatMessage : public TObject {
public:
    static constexpr int32_t ACTION_NORMAL = 0;
    static constexpr int32_t ACTION_ACTION = 1;
    static constexpr int32_t ACTION_PLAIN = 2;
    static constexpr int32_t CHAT_FADE_DELAY = 7000;
    static constexpr int32_t CHAT_LIFETIME = 8000;
    static constexpr std::size_t MAX_CHAT_MESSAGES = 20;
    static constexpr int32_t CHARACTER_REVEAL_SPEED = 10;

    struct TColour {
        int Red, Green, Blue;
    };
    // By sender id + 1: the server's grey, then participants 0 to 3.
    static constexpr std::array<TColour, 5> PlayerColours = {
        {{128, 128, 128}, {248, 0, 0}, {24, 128, 248}, {16, 168, 64}, {255, 240, 25}}};

    std::string Message;   // the line, participants' names already in their colours
    std::string Username;  // the sender's name; "Server" when no participant has the sender id
    int32_t ToID = -1;
    int32_t FromID = -1;
    int64_t RecieveTime = 0;
    float Alpha = 1.0f;
    int32_t Action = ACTION_NORMAL;

    // Newest first, at most MAX_CHAT_MESSAGES.
    static std::deque<std::shared_ptr<TChatMessage>> Messages;
    // Set whenever a message is made; the chat window clears it after rebuilding its lines.
    static int32_t Changed;
    // The last line given to ParseChat.
    static std::string InputText;

    // Makes and lists a message (a received line, a line sent from here, a local notice).
    static std::shared_ptr<TChatMessage> Create(const std::string& text, int32_t to, int32_t from, int32_t action);
    // A submitted chat input line: a chat line, or one of the commands irc, msg, nick, me/action.
    static void ParseChat(const std::string& text);
    static void UpdateOnScreen();

    // The message as one tagged line of the chat window.
    std::string GetDisplayText() const;
    // The fade after CHAT_FADE_DELAY.
    void Update();
    void Dispose();

    // The tag that colours a participant's name: each component doubled.
    static std::string NameColourTag(int32_t id);
};
