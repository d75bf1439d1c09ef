#pragma once
// The persistent preference store: string keys mapped to one typed value each (32-bit integer,
// 32-bit float or string), kept in one SQLite database.
//
// Sections: value types - opening - reads - writes - durability.
//
// Durability: every write is its own committed transaction before the call returns. The database
// runs in WAL mode with synchronous=NORMAL and automatic checkpoints off, so a committed write
// survives the process being killed; it survives a power loss once checkpoint() has run (the engine
// calls it at scene loads, application pause and exit).
//
// Reads never touch the database: the whole store is loaded into memory at open, and every write
// updates that copy, so a get is one hash lookup with no allocation.
//
// Failed writes (full disk, read-only file, I/O error) keep the new value in memory, so the running
// game stays consistent with what it wrote, and log one error line naming the key. The value on
// disk stays the last one that was saved. Keys whose write failed are written again at the next
// successful write and at the next checkpoint(); until then unsavedCount() counts them.
//
// Not thread-safe: use one store from the frame loop.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fl {

// The stored type of a key. The numbers are the ones written to the database's type column.
enum class PrefType { Int = 0, Float = 1, String = 2 };

class PrefsStore {
public:
    // The longest key plus string value a write accepts. Preferences are small; anything near this
    // is a bug in the caller, and refusing it keeps one bad write from bloating every later open.
    static constexpr std::size_t maxEntryBytes = 1 << 20;

    // Opens the store at `path`, creating the file if it does not exist. ":memory:" gives a store
    // that lives only as long as the object (for tests). The parent folder must exist.
    //
    // A file that is not a database, fails the integrity check or holds another schema is moved
    // aside to "<path>.corrupt-<unix time>" (with its -wal and -shm files), reported in one error
    // line, and replaced by a fresh, empty store; garbage never crashes the open.
    //
    // Returns nullptr, after one error line, only when no store can be had at `path` at all: the
    // folder is missing or not writable, the path is a folder, another process holds the database
    // locked, or a corrupt file cannot be moved aside. Callers must handle it.
    static std::unique_ptr<PrefsStore> open(const std::string& path);

    // $XDG_DATA_HOME/fireline/prefs.sqlite3, or $HOME/.local/share/fireline/prefs.sqlite3 when
    // XDG_DATA_HOME is unset, empty or relative. Creates the fireline folder if needed (a failure is
    // logged; open() then reports the path as unusable).
    static std::string defaultPath();

    // Flushes keys that are still unsaved (see unsavedCount), then closes the database.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // --- reads: served from memory, no allocation, no database access ---

    // True when the key holds a value of any type. Keys are case-sensitive and compared byte for byte.
    bool hasKey(std::string_view key) const;
    // The stored type of the key, or nullopt when the key is absent.
    std::optional<PrefType> typeOf(std::string_view key) const;
    // The stored value, or `fallback` when the key is absent or holds another type.
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    // Every key, sorted byte for byte (for the console's listing).
    std::vector<std::string> keys() const;

    // --- writes ---

    // Stores the value under the key, replacing whatever the key held (of any type); there is no
    // delete. Returns true when the value is committed to the database (or already stored there
    // unchanged). On false the failure has been logged and the value is still kept in memory; see
    // the header comment. Bad input is refused: a NaN float, or a key and string value longer than
    // maxEntryBytes together, logs an error, returns false and changes nothing.
    bool setInt(std::string_view key, int32_t value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // --- durability ---

    // Writes any unsaved keys, then moves the write-ahead log into the database file, syncs it and
    // truncates the log to zero bytes. Returns false, after an error line, when keys stay unsaved or
    // the log could not be checkpointed. Cheap when nothing was written since the last call.
    bool checkpoint();

    // How many keys hold a value in memory that a failed write has not yet saved to disk.
    std::size_t unsavedCount() const { return unsaved_.size(); }

private:
    using Value = std::variant<int32_t, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    friend struct PrefsOpener;
    PrefsStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, Map values, bool newFile);

    bool set(std::string_view key, Value value);
    // Runs the upsert for one key; returns the SQLite result code (SQLITE_DONE on success).
    int writeRow(std::string_view key, const Value& value);
    // Writes every unsaved key again; stops at the first failure. Returns true when none is left.
    bool retryUnsaved();

    std::string path_;
    sqlite3* db_;
    sqlite3_stmt* upsert_;
    Map values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose last write failed, retried in order
    std::string writeError_;                       // SQLite's message for the last failed write
    bool syncFolder_;  // the file was created by this open: its folder entry still needs a sync
};

}  // namespace fl
