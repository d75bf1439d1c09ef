/*
 * Keeps analytics events and a small key-value state in one SQLite database, and formats an event
 * as a line of text. The constructor tries the given file and then memory through openAt, which
 * sets db_ only once the tables exist, so a null db_ means no store at all. Reads and writes hold
 * mutex_ for the whole call, which keeps other calls out of the transaction append has open on the
 * shared connection. Statements are prepared for each call and finalised when it returns.
 */
#include "engine/sdk/sdk_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>

#include "engine/core/log.h"

namespace fl::sdk {

namespace {

constexpr const char* kLog = "sdk";

// Runs at every open, hence IF NOT EXISTS. AUTOINCREMENT never reuses an id, so ordering by id is
// ordering by insertion.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, at_ms INTEGER NOT NULL, "
    "kind TEXT NOT NULL, status TEXT NOT NULL, name TEXT NOT NULL, detail TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS state(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// A prepared statement that finalises itself.
struct Statement {
    // Stays null when the SQL cannot be prepared; finalising null does nothing.
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
    // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the text,
    // so the view need not outlive this call.
    void text(int i, std::string_view v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    std::string column(int i) const {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
    }
};

}  // namespace

std::string SdkStore::pathBesidePrefs(const std::string& prefsPath) {
    if (prefsPath.empty() || prefsPath == ":memory:") return ":memory:";
    const size_t slash = prefsPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = prefsPath.find_last_of('.');
    // A dot in a folder name or at the start of the file name begins no extension: "my.app/prefs"
    // becomes "my.app/prefs.sdk.sqlite3", and ".prefs" becomes ".prefs.sdk.sqlite3".
    if (dot == std::string::npos || dot <= nameStart) dot = prefsPath.size();
    return prefsPath.substr(0, dot) + ".sdk.sqlite3";
}

// After a fallback path() reads ":memory:", and it is empty when both attempts failed.
SdkStore::SdkStore(const std::string& path) {
    if (path != ":memory:" && openAt(path)) return;
    if (!openAt(":memory:")) logError(kLog, "no SDK store even in memory; analytics events are not kept");
}

SdkStore::~SdkStore() {
    if (db_) sqlite3_close(db_);
}

bool SdkStore::openAt(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        logError(kLog, str("cannot use the SDK store '", path, "' (", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                           "); analytics events are kept in memory for this run"));
        // A failed open usually still yields a handle that must be closed; closing null is
        // harmless.
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    return true;
}

bool SdkStore::append(std::vector<EventRow>& rows) {
    std::lock_guard lock(mutex_);
    // With no rows the result only tells whether there is a database.
    if (!db_ || rows.empty()) return db_ != nullptr;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    Statement st(db_, "INSERT INTO events(at_ms, kind, status, name, detail) VALUES(?, ?, ?, ?, ?)");
    bool ok = static_cast<bool>(st);
    for (EventRow& r : rows) {
        if (!ok) break;
        sqlite3_bind_int64(st.s, 1, r.atMs);
        st.text(2, r.kind);
        st.text(3, r.status);
        st.text(4, r.name);
        st.text(5, r.detail);
        ok = sqlite3_step(st.s) == SQLITE_DONE;
        // The ids hold only if append returns true; a rollback discards the rows they name.
        r.id = sqlite3_last_insert_rowid(db_);
        // A stepped statement must be reset before the next row's values can be bound.
        sqlite3_reset(st.s);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // The message is read before ROLLBACK, which would replace it. A failed prepare, row or commit
    // all end here, so either the whole batch is kept or none of it.
    logError(kLog, str("cannot write ", rows.size(), " analytics events (", sqlite3_errmsg(db_), "); they are lost"));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<EventRow> SdkStore::lastEvents(int count) const {
    std::lock_guard lock(mutex_);
    std::vector<EventRow> out;
    if (!db_) return out;
    Statement st(db_, "SELECT id, at_ms, kind, status, name, detail FROM events ORDER BY id DESC LIMIT ?");
    if (!st) return out;
    // SQLite reads a negative LIMIT as no limit.
    sqlite3_bind_int64(st.s, 1, count > 0 ? count : -1);
    while (sqlite3_step(st.s) == SQLITE_ROW)
        out.push_back(EventRow{sqlite3_column_int64(st.s, 0), sqlite3_column_int64(st.s, 1), st.column(2), st.column(3), st.column(4),
                               st.column(5)});
    // The query picks the newest rows, newest first: of ids 8, 9 and 10 a count of 2 gives 10, 9,
    // turned here into 9, 10.
    std::reverse(out.begin(), out.end());
    return out;
}

// A key that was never set, a failed query and a missing database all give nullopt, so a caller
// cannot tell them apart.
std::optional<std::string> SdkStore::state(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement st(db_, "SELECT value FROM state WHERE key = ?");
    if (!st) return std::nullopt;
    st.text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
    return st.column(0);
}

void SdkStore::setState(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    // One statement both creates and overwrites, so a key keeps a single row.
    Statement st(db_, "INSERT INTO state(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!st) return;
    st.text(1, key);
    st.text(2, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) logError(kLog, str("cannot store SDK state '", key, "' (", sqlite3_errmsg(db_), ")"));
}

std::string formatEvent(const EventRow& row) {
    const std::time_t secs = static_cast<std::time_t>(row.atMs / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    // Milliseconds are written digit by digit to keep their leading zeros: 7 gives .007 and 250
    // gives .250.
    std::string line = str(row.id, " ", when, ".", (row.atMs % 1000) / 100, (row.atMs % 100) / 10, row.atMs % 10, " ", row.kind);
    if (!row.status.empty()) line += " " + row.status;
    line += " " + row.name;
    if (!row.detail.empty()) line += " " + row.detail;
    return line;
}

}  // namespace fl::sdk
