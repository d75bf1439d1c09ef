// Preference store speed, side by side with the same upsert through raw SQLite.
//
// Goals: a get within 100 ns; a set's median within 50 us and worst case within 1 ms, its p99
// within 1.5x of raw SQLite on the same settings. Write latencies are timed one call at a time and
// reported as p50_us, p99_us and max_us counters.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "game/core/PrefKeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh folder in /tmp for one benchmark's database, removed afterwards.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = "/tmp/fireline-prefs-bench-XXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    }
    ~BenchDir() {
        std::error_code ec;
        if (path_ != "/tmp") fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects one sample per call and reports percentiles as counters.
class Latencies {
public:
    explicit Latencies(std::size_t expected) { samples_.reserve(expected); }
    void add(double seconds) { samples_.push_back(seconds); }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        auto at = [&](double q) {
            return samples_[std::min(samples_.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples_.size())))] * 1e6;
        };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = samples_.back() * 1e6;
    }

private:
    std::vector<double> samples_;
};

// The game checkpoints at scene loads; the write benchmarks do the same every this many writes,
// outside the timed part, so the log stays the size a play session gives it.
constexpr int writesPerCheckpoint = 1000;

// state.range(0): 1 with the game's key rules installed, so every read of a ranged key is held to
// its range (the values stored are within them).
void BM_PrefsGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = fl::PrefsStore::open(dir.file("prefs.sqlite3"));
    if (state.range(0)) store->setKeyRules(PrefKeys::all);
    std::vector<std::string_view> keys;
    for (const auto& record : PrefKeys::all) {
        if (record.composed) continue;
        const auto v = record.range.bounded ? record.range.min : static_cast<double>(keys.size());
        store->setInt(record.key, static_cast<int32_t>(v));
        keys.push_back(record.key);
    }
    for (int i = 0; i < 40; ++i) store->setString(PrefKeys::weaponUnlockKey(i), "Unlocked");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_PrefsGetInt)->ArgName("ranges")->Arg(0)->Arg(1);

void BM_PrefsSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = fl::PrefsStore::open(dir.file("prefs.sqlite3"));
    for (const auto& record : PrefKeys::all)
        if (!record.composed) store->setInt(record.key, 0);
    store->checkpoint();
    Latencies latencies(static_cast<std::size_t>(state.max_iterations));
    int32_t value = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = store->setInt(PrefKeys::Cash, ++value);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.add(seconds);
        if (!ok) state.SkipWithError("write failed");
        if (value % writesPerCheckpoint == 0) store->checkpoint();
    }
    latencies.report(state);
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// The same write as the store's: one autocommit upsert through a prepared statement, WAL,
// synchronous=NORMAL, no automatic checkpoints.
void BM_RawSqliteUpsert(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.file("raw.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto write = [&](std::string_view key, int32_t value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc == SQLITE_DONE;
    };
    for (const auto& record : PrefKeys::all)
        if (!record.composed) write(record.key, 0);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);

    Latencies latencies(static_cast<std::size_t>(state.max_iterations));
    int32_t value = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = write(PrefKeys::Cash, ++value);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.add(seconds);
        if (!ok) state.SkipWithError("write failed");
        if (value % writesPerCheckpoint == 0)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    latencies.report(state);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert)->UseManualTime()->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
