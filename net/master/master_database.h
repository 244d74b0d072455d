#pragma once
// The master server's database (SQLite). Every query takes the values from messages and
// connections as bound parameters, never as part of the query text. A query that fails
// logs a line and answers "no result" (an empty optional).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct TUserRecord {
    int32_t IsBanned = 0;
    std::string Group;
};

struct TUserActivity {
    std::string HardwareID;
    std::string IP;
    std::string Name;
    std::string Platform;
    int32_t NatType = 0;
};

struct TUpdateRecord {
    int32_t Version = -1;
    std::string File;
};

class TMasterDatabase {
public:
    // Opens (creating file and tables on first use) the database at path; throws
    // std::runtime_error when it cannot be opened. ":memory:" gives a private one.
    explicit TMasterDatabase(const std::string& path);
    ~TMasterDatabase();
    TMasterDatabase(const TMasterDatabase&) = delete;
    TMasterDatabase& operator=(const TMasterDatabase&) = delete;

    // Users with that fingerprint (outer empty: the query failed).
    std::optional<std::vector<TUserRecord>> FindUser(const std::string& hardwareID);
    bool UpdateUser(const TUserActivity& activity);
    bool InsertUser(const TUserActivity& activity);
    bool InsertCrash(const std::string& ip, const std::string& data, const std::string& hardwareID);
    // The newest release of a game for a platform (compared in lower case); a row with
    // Version -1 when there is none.
    std::optional<TUpdateRecord> NewestUpdate(const std::string& gameName, const std::string& platform);
    std::optional<std::vector<std::string>> Usergroups(const std::string& hardwareID, const std::string& gameName);

    // Administration and test set-up: adds a release, a usergroup, or a ban.
    bool AddUpdate(const std::string& gameName, const std::string& platform, int32_t version, const std::string& file);
    bool AddUsergroup(const std::string& hardwareID, const std::string& gameName, const std::string& group);
    bool SetBanned(const std::string& hardwareID, bool banned);

private:
    class TStatement;
    sqlite3* db_ = nullptr;
};
