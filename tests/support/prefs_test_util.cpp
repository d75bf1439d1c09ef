/*
 * Gives the preference store tests a throwaway folder, whole-file reads and writes, direct SQL on
 * a database file, and a default SQLite file layer whose writes can be made to fail. The layer
 * wraps each file of the system's own: SQLite calls a function here, which finds the real file
 * behind the wrapper and passes the call on, while writes and truncations look at a shared failure
 * code first. That code and the pointer to the real layer are globals, so keep one FaultInjection
 * alive at a time.
 */
#include "support/prefs_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace prefs_test {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "fireline-prefs-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps the destructor from throwing; a folder that can't be removed
    // is left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so tests can compare the list only once it is sorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int64_t fileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // Any failure gives -1, a missing file being just one of them.
    return ec ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> rawQuery(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path is an error instead of a new, empty database.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    // The loop is entered with the SQLITE_OK of a good prepare; a failed open or prepare skips it
    // and carries its error code to the check below.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        auto* text = sqlite3_column_text(stmt, 0);
        // The length comes from SQLite, so text with a zero byte inside is returned whole.
        rows.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0))
                               : std::string("NULL"));
    }
    // The message has to be read before the connection is closed. Finalizing a null statement does
    // nothing, so the cleanup also suits a failed open or prepare.
    EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// --- fault injection: a file layer that forwards everything to the system's own ---

namespace {

// Zero equals SQLITE_OK and means "forward". It is atomic, so a test may change it while another
// thread is inside the file layer.
std::atomic<int> failCode{0};
sqlite3_vfs* realVfs = nullptr;

// SQLite sees just the sqlite3_file at the front, so base must stay the first member for the casts
// to hold.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }
const sqlite3_io_methods* methods(sqlite3_file* file) { return real(file)->pMethods; }

int faultClose(sqlite3_file* f) { return methods(f)->xClose(real(f)); }
int faultRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return methods(f)->xRead(real(f), buf, amount, offset);
}
int faultWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    // The code is returned before the real file is touched, so a failed write leaves its bytes as
    // they were.
    if (int code = failCode.load()) return code;
    return methods(f)->xWrite(real(f), buf, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int code = failCode.load()) return code;
    return methods(f)->xTruncate(real(f), size);
}
int faultSync(sqlite3_file* f, int flags) { return methods(f)->xSync(real(f), flags); }
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) { return methods(f)->xFileSize(real(f), size); }
int faultLock(sqlite3_file* f, int level) { return methods(f)->xLock(real(f), level); }
int faultUnlock(sqlite3_file* f, int level) { return methods(f)->xUnlock(real(f), level); }
int faultCheckReservedLock(sqlite3_file* f, int* out) { return methods(f)->xCheckReservedLock(real(f), out); }
int faultFileControl(sqlite3_file* f, int op, void* arg) { return methods(f)->xFileControl(real(f), op, arg); }
int faultSectorSize(sqlite3_file* f) { return methods(f)->xSectorSize(real(f)); }
int faultDeviceCharacteristics(sqlite3_file* f) { return methods(f)->xDeviceCharacteristics(real(f)); }
int faultShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return methods(f)->xShmMap(real(f), page, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) { return methods(f)->xShmLock(real(f), offset, n, flags); }
void faultShmBarrier(sqlite3_file* f) { methods(f)->xShmBarrier(real(f)); }
int faultShmUnmap(sqlite3_file* f, int deleteFlag) { return methods(f)->xShmUnmap(real(f), deleteFlag); }
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return methods(f)->xFetch(real(f), offset, amount, out);
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return methods(f)->xUnfetch(real(f), offset, p); }

// The entries follow the order of sqlite3_io_methods. Version 3 announces the shared memory and
// fetch calls, which are forwarded unconditionally, so the system's files must provide them too.
const sqlite3_io_methods faultMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    // The real file lives directly behind the wrapper, in the same block that SQLite allocates
    // from szOsFile.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    int rc = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying whether the
    // real file set it keeps the two in step.
    wrapper->base.pMethods = wrapper->real->pMethods ? &faultMethods : nullptr;
    return rc;
}
int faultDelete(sqlite3_vfs*, const char* name, int syncDir) { return realVfs->xDelete(realVfs, name, syncDir); }
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
int faultRandomness(sqlite3_vfs*, int size, char* out) { return realVfs->xRandomness(realVfs, size, out); }
int faultSleep(sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); }
int faultCurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int faultGetLastError(sqlite3_vfs*, int size, char* out) { return realVfs->xGetLastError(realVfs, size, out); }
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs->xCurrentTimeInt64(realVfs, out); }

sqlite3_vfs faultVfs;

}  // namespace

FaultInjection::FaultInjection() {
    // This must come before the registration below; afterwards the default would be this layer
    // itself, and each call would forward to itself without end.
    realVfs = sqlite3_vfs_find(nullptr);
    faultVfs = sqlite3_vfs{};
    faultVfs.iVersion = 2;
    // Room for the wrapper plus the real file behind it; a smaller size would let the real layer
    // write past the block.
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "fireline-test-faults";
    faultVfs.xOpen = faultOpen;
    faultVfs.xDelete = faultDelete;
    faultVfs.xAccess = faultAccess;
    faultVfs.xFullPathname = faultFullPathname;
    faultVfs.xRandomness = faultRandomness;
    faultVfs.xSleep = faultSleep;
    faultVfs.xCurrentTime = faultCurrentTime;
    faultVfs.xGetLastError = faultGetLastError;
    faultVfs.xCurrentTimeInt64 = faultCurrentTimeInt64;
    failCode = 0;
    // The 1 makes this the default layer, so connections that name no layer use it.
    sqlite3_vfs_register(&faultVfs, 1);
}

FaultInjection::~FaultInjection() {
    failCode = 0;
    sqlite3_vfs_unregister(&faultVfs);
    // Registering the real layer again with 1 makes it the default once more.
    sqlite3_vfs_register(realVfs, 1);
}

// The code stays in force for every later write and truncation until it is set again; it is not
// used up by one failure.
void FaultInjection::failWrites(int code) { failCode = code; }

}  // namespace prefs_test
