/*
 * Isolates console tests from the real engine, session and player. Creating TConsoleServiceFakes
 * installs three fakes and resets the console's static state; destroying it takes them out again.
 * The fakes answer from public fields that a test sets, and record calls in fields that it reads.
 * TConsoleLogCapture separately turns the program log into a list of lines.
 */
#pragma once
// Shared pieces of the console and input tests: the program log captured line by line,
// and fakes of the services the console reads.
#include "engine/console/console.h"
#include "engine/console/console_services.h"
#include "engine/log.h"
#include "platform/stream.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

// Opens the program log on a file in the working directory; Lines() gives what was logged
// since the capture began (the log's own header and closing line left out).
class TConsoleLogCapture {
public:
    // The marker is logged straight after opening, so whatever stands up to it can later be
    // dropped as header.
    TConsoleLogCapture()
    {
        InitializeLog(path_);
        Log(MARK);
    }
    ~TConsoleLogCapture()
    {
        // Lines() may already have closed the log.
        if (LogIsOpen()) DeinitializeLog();
    }
    TConsoleLogCapture(const TConsoleLogCapture&) = delete;
    TConsoleLogCapture& operator=(const TConsoleLogCapture&) = delete;

    // Ends the capture: the log is closed first so that the file is complete when it is read.
    // Messages logged afterwards are not part of the result.
    std::vector<std::string> Lines()
    {
        DeinitializeLog();
        std::istringstream in(LoadText(path_));
        std::vector<std::string> lines;
        bool marked = false;
        for (std::string line; std::getline(in, line);) {
            // getline splits at the line feed, which leaves the carriage return of a CRLF ending
            // on the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Testing the flag before updating it keeps the marker itself out of the result.
            if (marked) lines.push_back(line);
            marked = marked || line == MARK;
        }
        // Only a final closing line is dropped; the same text earlier in the log stays.
        if (!lines.empty() && lines.back() == "Closing log.") lines.pop_back();
        return lines;
    }

private:
    static constexpr const char* MARK = "-- capture --";
    std::string path_ = "console-capture.log";
};

// Stands in for the engine without closing anything, starting programs or saving pictures. It
// reports no engine until a test sets exists.
class TFakeConsoleEngine : public TConsoleEngine {
public:
    bool Exists() override { return exists; }
    void RequestClose() override { ++closeRequests; }
    std::string ConfigScript() override { return configScript; }
    void UseWindowResolution() override
    {
        // The switch is recorded and then passed on to the base class, because tests also check
        // the resolution that is really in force.
        resolutions.push_back("window");
        TConsoleEngine::UseWindowResolution();
    }
    void UseGameResolution() override
    {
        resolutions.push_back("game");
        TConsoleEngine::UseGameResolution();
    }
    bool SaveScreenshot(const std::string& path) override
    {
        screenshots.push_back(path);
        // Set screenshotWorks to false to play a failed save; the path is recorded either way.
        return screenshotWorks;
    }
    void LaunchProgram(const std::vector<std::string>& argv) override { launches.push_back(argv); }

    bool exists = false;
    std::string configScript;
    int closeRequests = 0;
    bool screenshotWorks = true;
    std::vector<std::string> resolutions;
    std::vector<std::string> screenshots;
    std::vector<std::vector<std::string>> launches;
};

// Holds the session's data in plain fields, so a test can fill in what the console reads and look
// at what it wrote.
class TFakeConsoleSession : public TConsoleSession {
public:
    bool IsHost() override { return host; }
    // Reading an unknown flag returns an empty string and also adds that name to the map, which
    // matters when comparing the whole map.
    std::string GetFlag(const std::string& name) override { return flags[name]; }
    void SetFlag(const std::string& name, const std::string& value) override { flags[name] = value; }
    void SendChatToEveryone(const std::string& text) override { chats.push_back(text); }
    std::vector<TConsoleParticipant> Participants() override { return participants; }
    std::vector<TConsoleNetworkObject> NetworkObjects() override { return objects; }

    bool host = false;
    std::map<std::string, std::string> flags;
    std::vector<std::string> chats;
    std::vector<TConsoleParticipant> participants;
    std::vector<TConsoleNetworkObject> objects;
};

// Three kinds of weapon call share one list, so their order relative to each other can be checked.
// FireWeaponSlot(2, 1) is noted as "fire 2 1".
class TFakeConsolePlayer : public TConsolePlayer {
public:
    bool HasLocalAvatar() override { return avatar; }
    void ChangeWeaponSlot(int32_t slot) override { actions.push_back("slot " + std::to_string(slot)); }
    void CycleWeapon(int32_t direction) override { actions.push_back("cycle " + std::to_string(direction)); }
    void FireWeaponSlot(int32_t slot, int32_t mode) override
    {
        actions.push_back("fire " + std::to_string(slot) + " " + std::to_string(mode));
    }

    bool avatar = false;
    std::vector<std::string> actions;
};

// Puts fresh fakes in place of the console's services and empties the console's own state.
struct TConsoleServiceFakes {
    // The fakes are created by the member initializers, which run before this body. The console's
    // fields are static and would otherwise carry values over from an earlier test.
    TConsoleServiceFakes()
    {
        SetConsoleEngine(engine);
        SetConsoleSession(session);
        SetConsolePlayer(player);
        TConsole::_log.clear();
        TConsole::_input.clear();
        TConsole::_selection = -1;
        TConsole::_scroll = 0;
        TConsole::_state = TConsole::STATE_CLOSED;
        TConsole::_height = 0;
    }
    ~TConsoleServiceFakes()
    {
        SetConsoleEngine(nullptr);
        SetConsoleSession(nullptr);
        SetConsolePlayer(nullptr);
    }
    // Destroying a copy would take the services away while the original still needed them.
    TConsoleServiceFakes(const TConsoleServiceFakes&) = delete;
    TConsoleServiceFakes& operator=(const TConsoleServiceFakes&) = delete;

    // Held by the fake's own type, so tests can reach its fields.
    std::shared_ptr<TFakeConsoleEngine> engine = std::make_shared<TFakeConsoleEngine>();
    std::shared_ptr<TFakeConsoleSession> session = std::make_shared<TFakeConsoleSession>();
    std::shared_ptr<TFakeConsolePlayer> player = std::make_shared<TFakeConsolePlayer>();
};
