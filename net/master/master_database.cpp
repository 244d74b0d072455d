/*
 * Runs the master server's SQL over one SQLite connection: users and bans, crash reports, releases
 * and usergroups. The constructor opens the file and makes the tables; a query method then builds
 * a short-lived TStatement, binds its values in the order of the question marks and steps it. The
 * first failure in a statement is logged and turns its later binds and steps into no-ops, so a
 * method needs to check the outcome only once, at the end.
 */
#include "net/master/master_database.h"

#include "engine/log.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

// Run at each start. IF NOT EXISTS leaves a table that is already there untouched, so a column
// added here does not reach an existing database. "group" is quoted because it is an SQL keyword.
// SetBanned's ON CONFLICT needs the primary key on hardwareID, and AddUsergroup's OR IGNORE needs
// the UNIQUE triple.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS users (hardwareID TEXT PRIMARY KEY, isBanned INTEGER NOT NULL DEFAULT 0,"
    " \"group\" TEXT NOT NULL DEFAULT '', lastActiveIP TEXT, lastActiveTime TEXT, lastActiveName TEXT,"
    " platform TEXT, natType INTEGER);"
    "CREATE TABLE IF NOT EXISTS crashes (id INTEGER PRIMARY KEY, createIP TEXT, createTime TEXT, data TEXT,"
    " hardwareID TEXT);"
    "CREATE TABLE IF NOT EXISTS updates (GameName TEXT, Platform TEXT, Version INTEGER, File TEXT);"
    "CREATE TABLE IF NOT EXISTS usergroups (hardwareID TEXT, gameName TEXT, usergroup TEXT,"
    " UNIQUE (hardwareID, gameName, usergroup));";

}  // namespace

// One prepared query with its parameters bound in order; finalised on destruction.
class TMasterDatabase::TStatement {
public:
    TStatement(sqlite3* db, const char* sql) : db_(db)
    {
        // If preparing fails, stmt_ stays null and ok_ turns false, so no bind or step touches it;
        // sqlite3_finalize accepts the null.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~TStatement() { sqlite3_finalize(stmt_); }

    TStatement& Bind(const std::string& text)
    {
        // SQLite numbers parameters from 1, so index_ is raised before use. SQLITE_TRANSIENT makes
        // SQLite take its own copy, so the caller's string need not live until Step.
        if (ok_ && sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail();
        return *this;
    }
    TStatement& Bind(int32_t value)
    {
        if (ok_ && sqlite3_bind_int(stmt_, ++index_, value) != SQLITE_OK) Fail();
        return *this;
    }

    // Advances to the next row; false at the end or on failure (see Ok).
    bool Step()
    {
        if (!ok_) return false;
        const int result = sqlite3_step(stmt_);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Fail();
        return false;
    }
    // For statements that return no rows: a single step carries out the whole INSERT or UPDATE.
    // True means that it ran, not that it changed something; an UPDATE that matches no user also
    // gives true.
    bool Run()
    {
        Step();
        return ok_;
    }
    bool Ok() const { return ok_; }

    // Columns count from 0, unlike parameters. Both readers are valid only after Step has returned
    // true; an SQL NULL reads as 0 here and as an empty string in Text.
    int32_t Int(int column) const { return sqlite3_column_int(stmt_, column); }
    std::string Text(int column) const
    {
        // The text is fetched before its byte count, because fetching may convert the value and
        // the count must describe the converted form. It is copied, as SQLite's pointer does not
        // outlive the next step.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    void Fail()
    {
        if (ok_) Log(std::string("Database query failed: ") + sqlite3_errmsg(db_), 1);
        ok_ = false;
    }

    // Borrowed: the connection belongs to TMasterDatabase, and statements are locals of its
    // methods, so they are finalised before it closes.
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int index_ = 0;
    bool ok_ = true;
};

TMasterDatabase::TMasterDatabase(const std::string& path)
{
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one
    // TMasterDatabase at the same time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle that carries the error and has to be closed;
        // it is null only when memory ran out. The text is copied before closing invalidates it.
        const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("Unable to open master database '" + path + "': " + error);
    }
    // A statement that meets another connection's lock retries for up to 2 seconds before it fails
    // as busy.
    sqlite3_busy_timeout(db_, 2000);
    char* error = nullptr;
    // Write-ahead logging with normal syncing keeps one registration from costing a disk flush.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db_, SCHEMA, nullptr, nullptr, &error) != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // after SQLite's message has been copied and freed.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        throw std::runtime_error("Unable to create master database tables in '" + path + "': " + text);
    }
}

TMasterDatabase::~TMasterDatabase()
{
    sqlite3_close(db_);
}

std::optional<std::vector<TUserRecord>> TMasterDatabase::FindUser(const std::string& hardwareID)
{
    TStatement query(db_, "SELECT isBanned, \"group\" FROM users WHERE hardwareID = ?");
    query.Bind(hardwareID);
    std::vector<TUserRecord> rows;
    while (query.Step()) rows.push_back({query.Int(0), query.Text(1)});
    // Step ends the loop in the same way at the last row and on an error, so only Ok tells an
    // unknown user (an empty vector) from a failed query.
    if (!query.Ok()) return std::nullopt;
    return rows;
}

bool TMasterDatabase::UpdateUser(const TUserActivity& activity)
{
    // Leaves isBanned and "group" alone, so a returning user keeps both. HardwareID is bound last
    // because its question mark is in the WHERE clause; InsertUser binds it first.
    TStatement query(db_,
                     "UPDATE users SET lastActiveIP = ?, lastActiveTime = datetime('now'), lastActiveName = ?,"
                     " platform = ?, natType = ? WHERE hardwareID = ?");
    return query.Bind(activity.IP).Bind(activity.Name).Bind(activity.Platform).Bind(activity.NatType)
        .Bind(activity.HardwareID).Run();
}

bool TMasterDatabase::InsertUser(const TUserActivity& activity)
{
    // Fails for a hardwareID that already has a row, so callers look with FindUser first. The
    // columns not named take their defaults: not banned, empty group.
    TStatement query(db_,
                     "INSERT INTO users (hardwareID, lastActiveIP, lastActiveTime, lastActiveName, platform, natType)"
                     " VALUES (?, ?, datetime('now'), ?, ?, ?)");
    return query.Bind(activity.HardwareID).Bind(activity.IP).Bind(activity.Name).Bind(activity.Platform)
        .Bind(activity.NatType).Run();
}

bool TMasterDatabase::InsertCrash(const std::string& ip, const std::string& data, const std::string& hardwareID)
{
    TStatement query(db_, "INSERT INTO crashes (createIP, createTime, data, hardwareID) VALUES (?, datetime('now'), ?, ?)");
    return query.Bind(ip).Bind(data).Bind(hardwareID).Run();
}

std::optional<TUpdateRecord> TMasterDatabase::NewestUpdate(const std::string& gameName, const std::string& platform)
{
    // Version is an INTEGER column and sorts as a number: of 3, 10 and 7 the row with 10 is
    // returned. Unlike the platform, the game name has to match in case.
    TStatement query(db_,
                     "SELECT Version, File FROM updates WHERE GameName = ? AND lower(Platform) = lower(?)"
                     " ORDER BY Version DESC LIMIT 1");
    query.Bind(gameName).Bind(platform);
    TUpdateRecord record;
    // Finding no row is not a failure: the record then keeps its defaults and is returned as a
    // value.
    if (query.Step()) record = {query.Int(0), query.Text(1)};
    if (!query.Ok()) return std::nullopt;
    return record;
}

std::optional<std::vector<std::string>> TMasterDatabase::Usergroups(const std::string& hardwareID,
                                                                     const std::string& gameName)
{
    TStatement query(db_, "SELECT usergroup FROM usergroups WHERE hardwareID = ? AND gameName = ? ORDER BY rowid");
    query.Bind(hardwareID).Bind(gameName);
    std::vector<std::string> groups;
    while (query.Step()) groups.push_back(query.Text(0));
    if (!query.Ok()) return std::nullopt;
    return groups;
}

bool TMasterDatabase::AddUpdate(const std::string& gameName, const std::string& platform, int32_t version,
                                const std::string& file)
{
    TStatement query(db_, "INSERT INTO updates (GameName, Platform, Version, File) VALUES (?, ?, ?, ?)");
    return query.Bind(gameName).Bind(platform).Bind(version).Bind(file).Run();
}

bool TMasterDatabase::AddUsergroup(const std::string& hardwareID, const std::string& gameName, const std::string& group)
{
    // Adding a triple that is already there changes nothing and still returns true.
    TStatement query(db_, "INSERT OR IGNORE INTO usergroups (hardwareID, gameName, usergroup) VALUES (?, ?, ?)");
    return query.Bind(hardwareID).Bind(gameName).Bind(group).Run();
}

bool TMasterDatabase::SetBanned(const std::string& hardwareID, bool banned)
{
    // Also works for a fingerprint that has never registered: it gets a row with only the ban set,
    // which its first registration then finds and updates. For a known user only isBanned changes;
    // "excluded" is the row that was to be inserted.
    TStatement query(db_,
                     "INSERT INTO users (hardwareID, isBanned) VALUES (?, ?)"
                     " ON CONFLICT (hardwareID) DO UPDATE SET isBanned = excluded.isBanned");
    return query.Bind(hardwareID).Bind(banned ? 1 : 0).Run();
}
