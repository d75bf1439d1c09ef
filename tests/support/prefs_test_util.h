#pragma once
// Shared helpers of the preference store tests: a scratch folder, file access, raw SQLite queries
// on a store's file, and a SQLite file layer that makes writes fail on request.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace prefs_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Size in bytes, or -1 when the file does not exist.
int64_t fileSize(const std::string& path);

// Opens `path` with its own connection and returns the first column of every row of `sql` as text
// ("NULL" for SQL NULL). Fails the current test on an SQLite error.
std::vector<std::string> rawQuery(const std::string& path, const std::string& sql);

// While alive, every connection opened afterwards goes through a file layer over the system's own
// that fails writes and truncations with failCode (0 lets them through). Declare it before any
// store that should use it, so that the store is closed first.
class FaultInjection {
public:
    FaultInjection();
    ~FaultInjection();
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;
    void failWrites(int code);
};

}  // namespace prefs_test
