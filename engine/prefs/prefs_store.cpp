// The preference store over SQLite.
//
// Sections: helpers - opening (check, move aside, load) - reads - writes - checkpoint.
//
// On disk: one table, prefs(key TEXT PRIMARY KEY, type INTEGER, value), where type is the number of
// the PrefType and value is stored as an INTEGER, REAL or TEXT to match. The value column has no
// declared type, so SQLite keeps each value in the storage class it was bound with. The file carries
// our application id and schema version in its header, so a database of some other program is not
// mistaken for ours.

#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/value.h"

namespace fl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view logModule = "prefs";
constexpr int32_t applicationId = 0x46524C4E;  // "FRLN" in the header: this file is ours
constexpr int schemaVersion = 1;
constexpr const char* createTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* upsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
// A write waits this long for a lock another process holds before it counts as failed. The frame
// loop cannot stall longer; a failed write is kept and retried.
constexpr int busyTimeoutMs = 200;

// Keys are outside input: a log line shows them quoted, with control bytes escaped so that one entry
// stays one line, and cut short when very long.
std::string shownKey(std::string_view text) {
    constexpr std::size_t maxShown = 80;
    std::string out = "'" + escapeControlBytes(text.substr(0, maxShown));
    if (text.size() > maxShown) out += "...";
    out += "'";
    return out;
}

// SQLite's integrity report spans lines; a log entry must not.
std::string oneLine(std::string_view text) {
    constexpr std::size_t maxShown = 240;
    std::string out;
    for (char c : text.substr(0, maxShown)) {
        if (c == '\n')
            out += "; ";
        else
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    if (text.size() > maxShown) out += "...";
    return out;
}

std::string errorText(sqlite3* db) { return sqlite3_errmsg(db); }

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file or its folder refuses writes (permissions, a read-only file system), as opposed to a
// lock another process holds, which passes.
bool writesRefused(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

// Floats compare by their bits, so that writing -0 over 0 (or one infinity over the other) is a change.
template <class Value>
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) return std::memcmp(f, std::get_if<float>(&b), sizeof(float)) == 0;
    return a == b;
}

// A stored number as its type writes it: whole numbers in full, others in the float's shortest form.
std::string numberText(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return floatToText(v);
}

template <class Value>
std::string_view valueKind(const Value& v) {
    return std::holds_alternative<std::string>(v) ? "a text" : std::holds_alternative<float>(v) ? "a float" : "an integer";
}

bool fsyncFolder(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A file: URI for the path with immutable=1; the characters a URI gives meaning to are escaped.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    for (char c : (ec ? fs::path(path) : full).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

// --- opening ---

// One attempt at opening a file as a store; open() makes a second one after moving a bad file aside.
struct PrefsOpener {
    enum class Outcome { Ok, Corrupt, Failed };

    PrefsOpener(const std::string& p, bool ro) : path(p), inMemory(p == ":memory:"), readOnly(ro) {}
    PrefsOpener(const PrefsOpener&) = delete;
    PrefsOpener& operator=(const PrefsOpener&) = delete;

    const std::string& path;
    bool inMemory;
    bool readOnly;  // opened for reading only: no journal switch, no table creation, no writes
    bool created = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    PrefsStore::Map values;
    std::string reason;  // why the attempt did not succeed
    int failCode = SQLITE_OK;

    ~PrefsOpener() { closeDb(); }

    void closeDb() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
    }

    Outcome fail(int rc, const std::string& what) {
        reason = oneLine(what);
        failCode = rc;
        return isCorruption(rc) ? Outcome::Corrupt : Outcome::Failed;
    }
    // For a failure of the last SQLite call on the connection.
    Outcome failSql(std::string what) { return fail(sqlite3_extended_errcode(db), what + ": " + errorText(db)); }
    // For a failure that query() reported.
    Outcome failQuery(std::string what) { return fail(lastRc, what + ": " + lastError); }

    // Runs a statement and hands back the first column of its first row as text (empty when there
    // is no row). On failure returns false and keeps the code and message for failQuery.
    bool query(const char* sql, std::string& out) {
        out.clear();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                if (auto* text = sqlite3_column_text(stmt, 0))
                    out.assign(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK) {
            lastRc = sqlite3_extended_errcode(db);
            lastError = errorText(db);
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK;
    }
    int lastRc = SQLITE_OK;
    std::string lastError;

    // `immutable`: for a read-only open that cannot have the shared-memory file of a WAL database
    // (a read-only folder); SQLite then reads the file without locking, as nothing can change it.
    Outcome attempt(bool immutable = false) {
        std::error_code ec;
        created = !inMemory && !readOnly && !fs::exists(path, ec);
        int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = immutable ? sqlite3_open_v2(immutableUri(path).c_str(), &db, flags | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return fail(rc, db ? errorText(db) : sqlite3_errstr(rc));
        // A file without write permission opens "read-write" but refuses every write: read-only it is.
        if (!readOnly && sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file cannot be written");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // The file may come from anywhere: keep its schema from running anything or writing itself.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

        // Checks first, before anything writes to the file, so a bad file is moved aside as it was.
        std::string check;
        if (!query("PRAGMA integrity_check(20)", check)) return failQuery("integrity check");
        if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + check);

        std::string objects, appId, version;
        if (!query("SELECT count(*) FROM sqlite_schema", objects) || !query("PRAGMA application_id", appId) ||
            !query("PRAGMA user_version", version))
            return failQuery("reading the schema");
        bool empty = objects == "0";
        if (empty && readOnly) return Outcome::Ok;  // nothing stored, and nothing can be
        if (!empty) {
            std::string tableSql;
            if (!query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tableSql))
                return failQuery("reading the schema");
            if (objects != "1" || appId != std::to_string(applicationId) ||
                version != std::to_string(schemaVersion) || tableSql != createTableSql)
                return fail(SQLITE_NOTADB, "not a preference store of this game (unexpected schema)");
        }

        if (readOnly) return load();
        if (!inMemory) {
            std::string mode;
            if (!query("PRAGMA journal_mode = WAL", mode)) return failQuery("switching to WAL");
            if (mode != "wal")
                logWarning(logModule, str("preference store ", shownKey(path), " runs in journal mode '", mode,
                                          "' instead of WAL"));
        }
        // NORMAL in WAL mode: a commit survives the process being killed; the checkpoint syncs.
        // Automatic checkpoints are off so that no write pays for one in the middle of a frame.
        if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return failSql("setting synchronous mode");
        sqlite3_wal_autocheckpoint(db, 0);

        if (empty) {
            std::string sql = str("BEGIN IMMEDIATE; ", createTableSql, "; PRAGMA application_id = ", applicationId,
                                  "; PRAGMA user_version = ", schemaVersion, "; COMMIT");
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                Outcome outcome = failSql("creating the table");
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return outcome;
            }
        }

        if (Outcome outcome = load(); outcome != Outcome::Ok) return outcome;
        if (sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
            return failSql("preparing the write");
        return Outcome::Ok;
    }

    Outcome load() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
            return failSql("reading the table");
        int skipped = 0;
        std::string firstSkipped;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::optional<PrefsStore::Value> value;
            int valueClass = sqlite3_column_type(stmt, 2);
            if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
                switch (sqlite3_column_int64(stmt, 1)) {
                    case static_cast<int>(PrefType::Int): {
                        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                        if (valueClass == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                            v <= std::numeric_limits<int32_t>::max())
                            value = static_cast<int32_t>(v);
                        break;
                    }
                    case static_cast<int>(PrefType::Float): {
                        // A finite double beyond float range cannot have come from us.
                        double v = sqlite3_column_double(stmt, 2);
                        if (valueClass == SQLITE_FLOAT &&
                            !(std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()))
                            value = static_cast<float>(v);
                        break;
                    }
                    case static_cast<int>(PrefType::String):
                        if (valueClass == SQLITE_TEXT)
                            if (auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)))
                                value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
                        break;
                }
            }
            auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string key = keyText ? std::string(keyText, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))
                                      : std::string();
            if (!value) {
                if (skipped++ == 0) firstSkipped = key;
                continue;
            }
            values.emplace(std::move(key), PrefsStore::Entry{std::move(*value)});
        }
        if (rc != SQLITE_DONE) {
            Outcome outcome = failSql("reading the table");
            sqlite3_finalize(stmt);
            return outcome;
        }
        sqlite3_finalize(stmt);
        // A row of the wrong shape can only come from outside the game; it is ignored and the next
        // write of its key replaces it.
        if (skipped > 0)
            logError(logModule, str("ignored ", skipped, " unreadable row(s) in preference store ", shownKey(path),
                                    ", first key ", shownKey(firstSkipped)));
        return Outcome::Ok;
    }
};

namespace {

// Renames the file (and its -wal and -shm) to "<path>.corrupt-<unix time>", adding "-2", "-3"... when
// that name is taken, so an earlier copy is never overwritten. Returns the new name, or empty (with
// the reason in `error`) when the file stays where it was.
std::string moveAside(const std::string& path, std::string& error) {
    std::error_code ec;
    std::string base = str(path, ".corrupt-", static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = str(base, "-", n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string side = path + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, aside + suffix, ec);
        // A log left beside the fresh file would be replayed into it, so it must go either way.
        if (ec) fs::remove(side, ec);
        if (ec) {
            error = str("cannot remove ", side, ": ", ec.message());
            return {};
        }
    }
    return aside;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
    auto opener = std::make_unique<PrefsOpener>(path, false);
    PrefsOpener::Outcome outcome = opener->attempt();
    std::error_code ec;
    if (outcome == PrefsOpener::Outcome::Failed && writesRefused(opener->failCode) && !opener->inMemory &&
        fs::is_regular_file(path, ec)) {
        // A store that cannot be written can still be read: the player's cash and progress are in it.
        std::string reason = opener->reason;
        auto reader = std::make_unique<PrefsOpener>(path, true);
        PrefsOpener::Outcome read = reader->attempt();
        if (read == PrefsOpener::Outcome::Failed && writesRefused(reader->failCode)) {
            reader = std::make_unique<PrefsOpener>(path, true);
            read = reader->attempt(true);
        }
        if (read == PrefsOpener::Outcome::Ok) {
            logError(logModule, str("preference store ", shownKey(path), " cannot be written (", reason,
                                    "); its values are read, but changes will not be kept"));
            auto* db = std::exchange(reader->db, nullptr);
            return std::unique_ptr<PrefsStore>(new PrefsStore(path, db, nullptr, std::move(reader->values), false, true));
        }
        // Unreadable as well: the read-only attempt's reason says more than the write's.
        if (read == PrefsOpener::Outcome::Corrupt) reason = reader->reason;
        logError(logModule, str("cannot open preference store ", shownKey(path), ": ", reason));
        return nullptr;
    }
    if (outcome == PrefsOpener::Outcome::Corrupt && !opener->inMemory) {
        std::string reason = opener->reason;
        // Leave the bad files exactly as they were: no checkpoint into them on close.
        sqlite3_db_config(opener->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        opener->closeDb();
        std::string error;
        std::string aside = moveAside(path, error);
        if (aside.empty()) {
            logError(logModule, str("preference store ", shownKey(path), " is unreadable (", reason,
                                    ") and could not be moved aside: ", error));
            return nullptr;
        }
        opener = std::make_unique<PrefsOpener>(path, false);
        outcome = opener->attempt();
        if (outcome == PrefsOpener::Outcome::Ok) {
            logError(logModule, str("preference store ", shownKey(path), " was unreadable (", reason, "); moved it to ",
                                    shownKey(aside), " and started a fresh store"));
        } else {
            logError(logModule, str("preference store ", shownKey(path), " was unreadable (", reason, "); moved it to ",
                                    shownKey(aside), " but cannot create a fresh one: ", opener->reason));
            return nullptr;
        }
    } else if (outcome != PrefsOpener::Outcome::Ok) {
        logError(logModule, str("cannot open preference store ", shownKey(path), ": ", opener->reason));
        return nullptr;
    }
    auto* db = std::exchange(opener->db, nullptr);
    auto* upsert = std::exchange(opener->upsert, nullptr);
    return std::unique_ptr<PrefsStore>(
        new PrefsStore(path, db, upsert, std::move(opener->values), opener->created, false));
}

std::string PrefsStore::defaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules say a relative XDG_DATA_HOME is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
        }
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    fs::path folder = base / "fireline";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) logError(logModule, str("cannot create the data folder ", shownKey(folder.string()), ": ", ec.message()));
    return (folder / "prefs.sqlite3").string();
}

PrefsStore::PrefsStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, Map values, bool newFile, bool readOnly)
    : path_(std::move(path)),
      db_(db),
      upsert_(upsert),
      values_(std::move(values)),
      syncFolder_(newFile),
      readOnly_(readOnly) {}

PrefsStore::~PrefsStore() {
    if (!readOnly_ && !unsaved_.empty() && !retryUnsaved()) {
        std::string names;
        for (const auto& key : unsaved_) names += (names.empty() ? "" : ", ") + shownKey(key);
        logError(logModule, str(unsaved_.size(), " preference(s) were never saved and are lost: ", names));
    }
    sqlite3_finalize(upsert_);
    // Closing the last connection checkpoints the log into the file and removes it.
    sqlite3_close_v2(db_);
}

// --- key rules ---

void PrefsStore::setKeyRules(std::span<const PrefKeyRule> rules) {
    rules_ = rules;
    for (auto& [key, entry] : values_) {
        entry.range = rangeOf(key);
        entry.reported = false;
    }
}

const PrefRange* PrefsStore::rangeOf(std::string_view key) const {
    for (const PrefKeyRule& rule : rules_)
        if (!rule.composed && rule.key == key) return rule.range.bounded ? &rule.range : nullptr;
    return nullptr;
}

double PrefsStore::held(std::string_view key, const Entry& entry, double value) const {
    const PrefRange& range = *entry.range;
    if (std::isfinite(value) && range.contains(value)) return value;
    double replacement = std::isfinite(value) && range.clamp ? std::clamp(value, range.min, range.max) : range.fallback;
    if (!entry.reported) {
        entry.reported = true;
        logError(logModule, str("preference ", shownKey(key), " holds ", numberText(value), ", outside ",
                                numberText(range.min), " to ", numberText(range.max), "; it reads as ",
                                numberText(replacement)));
    }
    return replacement;
}

double PrefsStore::wrongType(std::string_view key, const Entry& entry, std::string_view wanted) const {
    if (!entry.reported) {
        entry.reported = true;
        logError(logModule, str("preference ", shownKey(key), " holds ", valueKind(entry.value), " where ", wanted,
                                " is kept; it reads as ", numberText(entry.range->fallback)));
    }
    return entry.range->fallback;
}

// --- reads ---

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefType> PrefsStore::typeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return static_cast<PrefType>(it->second.value.index());
}

int32_t PrefsStore::getInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<int32_t>(&it->second.value);
    if (!v) return it->second.range ? static_cast<int32_t>(wrongType(key, it->second, "an integer")) : fallback;
    // The range's ends and replacement are whole numbers within 32 bits (checked with the table).
    return it->second.range ? static_cast<int32_t>(held(key, it->second, *v)) : *v;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second.value);
    if (!v) return it->second.range ? static_cast<float>(wrongType(key, it->second, "a number")) : fallback;
    return it->second.range ? static_cast<float>(held(key, it->second, *v)) : *v;
}

std::string PrefsStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<std::string>(&it->second.value)) return *v;
    return std::string(fallback);
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

// --- writes ---

bool PrefsStore::setInt(std::string_view key, int32_t value) { return set(key, value); }

bool PrefsStore::setFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, and a NaN setting only ever comes from a bug upstream.
    if (std::isnan(value)) {
        logError(logModule, str("refused to store NaN in preference ", shownKey(key)));
        return false;
    }
    return set(key, value);
}

bool PrefsStore::setString(std::string_view key, std::string_view value) { return set(key, std::string(value)); }

bool PrefsStore::set(std::string_view key, Value value) {
    std::size_t bytes = key.size() + (std::holds_alternative<std::string>(value) ? std::get<std::string>(value).size() : 0);
    if (bytes > maxEntryBytes) {
        logError(logModule, str("refused to store preference ", shownKey(key), ": ", bytes, " bytes is over the limit of ",
                                maxEntryBytes));
        return false;
    }

    auto it = values_.find(key);
    bool unsaved = unsaved_.find(key) != unsaved_.end();
    // Callers rewrite the same values often (defaults at every screen open); those cost nothing.
    if (it != values_.end() && !unsaved && sameValue(it->second.value, value)) return !readOnly_;

    // A read-only store keeps the game consistent with what it wrote, in memory; it said so at open.
    int rc = readOnly_ ? SQLITE_READONLY : writeRow(key, value);
    if (it == values_.end())
        it = values_.emplace(std::string(key), Entry{std::move(value), rangeOf(key)}).first;
    else
        it->second.value = std::move(value);
    it->second.reported = false;
    if (readOnly_) return false;

    if (rc != SQLITE_DONE) {
        logError(logModule, str("could not save preference ", shownKey(key), ": ", writeError_,
                                " (the new value is kept in memory and saved again later)"));
        if (!unsaved) unsaved_.emplace(key);
        return false;
    }
    if (unsaved) unsaved_.erase(unsaved_.find(key));
    // The store can write again: catch up with the keys whose writes failed before.
    if (!unsaved_.empty()) retryUnsaved();
    return true;
}

int PrefsStore::writeRow(std::string_view key, const Value& value) {
    // An empty view may have no storage at all; SQLite would read a null pointer as SQL NULL.
    static constexpr char empty[] = "";
    sqlite3_bind_text(upsert_, 1, key.data() ? key.data() : empty, static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) writeError_ = errorText(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    // A failed statement normally rolls its own transaction back; make sure none stays open, or
    // every later write would join it and none would be committed.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool PrefsStore::retryUnsaved() {
    while (!unsaved_.empty()) {
        auto key = unsaved_.begin();
        auto it = values_.find(*key);
        if (it != values_.end() && writeRow(*key, it->second.value) != SQLITE_DONE) return false;
        unsaved_.erase(key);
    }
    return true;
}

// --- checkpoint ---

bool PrefsStore::checkpoint() {
    if (readOnly_) return false;  // nothing can be saved; the open said so
    bool ok = true;
    if (!retryUnsaved()) {
        logError(logModule, str(unsaved_.size(), " preference(s) still unsaved, first ", shownKey(*unsaved_.begin()),
                                ": ", writeError_));
        ok = false;
    }
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        logError(logModule, str("checkpoint of preference store ", shownKey(path_), " failed: ", errorText(db_)));
        ok = false;
    }
    // A file created by this run is durable only once its folder entry is.
    if (syncFolder_ && ok) {
        if (fsyncFolder(path_))
            syncFolder_ = false;
        else
            logWarning(logModule, str("cannot sync the folder of preference store ", shownKey(path_)));
    }
    return ok;
}

}  // namespace fl
