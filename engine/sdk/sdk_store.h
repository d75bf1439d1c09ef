#pragma once
// The simulated SDKs' own file: the analytics events they have sent (the local sink that
// `fireline --events` prints) and the little state they keep between runs (the consent answer).
// One SQLite database beside the preferences: prefs.sqlite3 has prefs.sdk.sqlite3 next to it.
//
// Thread-safe: the analytics writer appends from its thread while the frame loop reads state.
// A file that cannot be opened or is not such a database logs one line; the store then lives in
// memory for the run and the game goes on.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace fl::sdk {

struct EventRow {
    int64_t id = 0;
    int64_t atMs = 0;     // wall clock, milliseconds since 1970
    std::string kind;     // "design", "progression", "ad_revenue"
    std::string status;   // progression: "Start", "Complete", "Fail"; else empty
    std::string name;     // the event's name as sent
    std::string detail;   // kind-specific, key=value words
};

class SdkStore {
public:
    // ":memory:" keeps nothing on disk.
    explicit SdkStore(const std::string& path);
    ~SdkStore();
    SdkStore(const SdkStore&) = delete;
    SdkStore& operator=(const SdkStore&) = delete;

    // The SDK file that belongs to a preference store path (":memory:" stays ":memory:").
    static std::string pathBesidePrefs(const std::string& prefsPath);

    // Appends rows in one transaction (their ids are assigned here). False after one log line.
    bool append(std::vector<EventRow>& rows);
    // The last `count` events in the order they were sent (count <= 0: all of them).
    std::vector<EventRow> lastEvents(int count) const;

    std::optional<std::string> state(std::string_view key) const;
    void setState(std::string_view key, std::string_view value);

    const std::string& path() const { return path_; }

private:
    bool openAt(const std::string& path);
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
};

// One line of `fireline --events`: "12 2026-05-01 10:00:00.250 progression Start Shipment_3 ...".
std::string formatEvent(const EventRow& row);

}  // namespace fl::sdk
