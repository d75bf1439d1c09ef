#pragma once
// The persistent preference store: string keys mapped to one typed value each (32-bit integer,
// 32-bit float or string), kept in one SQLite database.
//
// Sections: value types and key rules - opening - reads - writes - durability.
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
// Values from outside: the file may have been edited, and the console writes what it is told. A
// game hands the store its table of keys (setKeyRules), and the readers hold every numeric value
// they return to its key's range: a stored value outside it is reported in one line naming the key
// (once, until the key is written again) and read as the range's replacement, so one bad row never
// leaves the game unplayable. A ranged key holding a value of another type reads as the range's
// replacement too. The stored row itself is left as it is.
//
// A store whose file cannot be written (a read-only file or folder, a read-only file system) is
// opened read-only: its values are read, writes change only the copy in memory, and one line at
// open says that changes will not be kept.
//
// Not thread-safe: use one store from the frame loop.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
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

// The values a numeric key may hold (both ends included), and what a reader gets in place of a
// stored value outside them: the value clamped into [min, max], or `fallback` when the key is an
// index into a table (clamp false), where the nearest end would name the wrong entry. A float that
// is not finite always reads as `fallback`. A range that is not `bounded` holds any value.
struct PrefRange {
    bool bounded = false;
    double min = 0;
    double max = 0;
    double fallback = 0;
    bool clamp = true;

    constexpr bool contains(double v) const { return v >= min && v <= max; }
};

// One row of a game's table of keys: the key (or, when composed, the prefix of keys made as
// prefix + N in decimal), its type and, for numeric keys that have one, its range.
struct PrefKeyRule {
    std::string_view key;
    PrefType type;
    bool composed;
    PrefRange range = {};
};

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

    // The game's table of keys; the readers hold values to the ranges of its plain keys from now
    // on. The table must outlive the store (a constant table).
    void setKeyRules(std::span<const PrefKeyRule> rules);

    // True when the file could not be opened for writing: writes change only the copy in memory.
    bool readOnly() const { return readOnly_; }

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
    // The stored value, or `fallback` when the key is absent or holds another type. A stored number
    // outside its key's range reads as the range's replacement (see setKeyRules).
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    // Every key, sorted byte for byte (for the console's listing).
    std::vector<std::string> keys() const;

    // --- writes ---

    // Stores the value under the key, replacing whatever the key held (of any type); there is no
    // delete. Returns true when the value is committed to the database (or already stored there
    // unchanged). On false the failure has been logged (a read-only store said so once, at open) and
    // the value is still kept in memory; see the header comment. Bad input is refused: a NaN float, or a key and string value longer than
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
    struct Entry {
        Value value;
        const PrefRange* range = nullptr;  // from the key rules, for a numeric key that has one
        mutable bool reported = false;     // an out-of-range value was reported since the last write
    };

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    friend struct PrefsOpener;
    PrefsStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, Map values, bool newFile, bool readOnly);

    const PrefRange* rangeOf(std::string_view key) const;
    // The value a reader gets for a stored number: itself, or its range's replacement (reported once).
    double held(std::string_view key, const Entry& entry, double value) const;
    // What a reader gets for a ranged key that holds a value of another type (reported once).
    double wrongType(std::string_view key, const Entry& entry, std::string_view wanted) const;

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
    bool readOnly_;
    std::span<const PrefKeyRule> rules_;
};

}  // namespace fl
