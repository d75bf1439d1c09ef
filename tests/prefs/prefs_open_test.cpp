// Opening: a bad file is moved aside with one error line and replaced by a fresh store; a good
// file that merely cannot be opened right now is never touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "support/prefs_test_util.h"

namespace {

using fl::PrefsStore;
using prefs_test::rawQuery;
using prefs_test::readFile;
using prefs_test::ScratchDir;
using prefs_test::writeFile;

// Plants bad, empty, locked or oddly filled files in a scratch folder, opens them with
// PrefsStore::open and checks the pointer returned, the lines a LogCapture holds and the files the
// folder is left with. Helpers build the damaged bytes, and a table of named makers sends many
// kinds of bad file through one parameterized test. A capture must be alive before the open whose
// lines it counts, and a store must be closed before its own file is copied, overwritten or opened
// again.
std::string randomBytes(std::size_t n, unsigned seed) {
    // A given seed yields the same sequence on every platform, so a failing case repeats exactly.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    // The cast keeps the low 8 bits of each 32-bit output.
    for (auto& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// The bytes of a real, cleanly closed store of several pages.
std::string realStoreBytes(const ScratchDir& dir) {
    // The name lacks ".corrupt-", so asideFiles() does not count this leftover when a test uses
    // the same folder.
    const std::string path = dir.file("source.sqlite3");
    {
        // The block closes the store before the file is copied; pages still waiting in a "-wal"
        // file would be missing from the bytes.
        auto store = PrefsStore::open(path);
        // The values alone take 300 * 100 = 30000 bytes, far more than one 4096-byte page, so
        // damage can be aimed past the first page.
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    }
    return readFile(path);
}

void makeRawDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper but not from the calling test, which goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // EXPECT rather than ASSERT, so that a failing statement still reaches the close below.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The match may fall anywhere in the name, so the "-wal" and "-shm" companions of a moved file are
// listed too.
std::vector<std::string> asideFiles(const ScratchDir& dir) {
    std::vector<std::string> out;
    for (const auto& name : dir.entries())
        if (name.find(".corrupt-") != std::string::npos) out.push_back(name);
    return out;
}

// The name becomes the test's suffix, so it must be letters and digits without spaces. The maker
// gets the folder as well as the path because some cases first build a real store there.
struct BadFile {
    const char* name;
    std::function<void(const ScratchDir&, const std::string& path)> make;
};

class PrefsOpenBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(PrefsOpenBadFile, IsMovedAsideWithOneErrorAndAFreshStoreResults) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    GetParam().make(dir, path);
    // Read before the open, which renames the file and puts a new one at the same path.
    const std::string original = readFile(path);
    const bool hadLog = prefs_test::fileSize(path + "-wal") >= 0;
    const std::string originalLog = hadLog ? readFile(path + "-wal") : "";

    std::unique_ptr<PrefsStore> store;
    {
        // The block ends this capture before the later one begins, so the two opens are counted
        // apart.
        fl::LogCapture log;
        store = PrefsStore::open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
        // With the count above, this rules out lines of other levels too, and it guards the
        // lines()[0] reads below.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("prefs.sqlite3.corrupt-")) << log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
    }
    EXPECT_TRUE(store->keys().empty());

    // The bad file is kept byte for byte under its new name, with its log beside it (and the
    // log's index, which SQLite may have made while reading it).
    auto aside = asideFiles(dir);
    ASSERT_FALSE(aside.empty());
    // Needs the bare name listed ahead of its companions: "x" comes before "x-wal" in sorted
    // order. A second moved file would fail the loop below.
    const std::string moved = aside[0];
    for (const auto& name : aside) EXPECT_TRUE(name == moved || name == moved + "-wal" || name == moved + "-shm") << name;
    EXPECT_EQ(readFile(dir.file(moved)), original);
    if (hadLog) {
        EXPECT_EQ(readFile(dir.file(moved + "-wal")), originalLog);
    }

    // The fresh store works and opens cleanly afterwards.
    EXPECT_TRUE(store->setInt("Cash", 7));
    // Assigning alone would run the new open while the old store still held the file, since the
    // right side is evaluated first.
    store.reset();
    fl::LogCapture log;
    store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.count(fl::LogLevel::Error), 0);
    EXPECT_EQ(store->getInt("Cash"), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsOpenBadFile,
    ::testing::Values(
        BadFile{"RandomBytes", [](const ScratchDir&, const std::string& path) { writeFile(path, randomBytes(8192, 1)); }},
        BadFile{"RandomBytesWithALogFile",
                [](const ScratchDir&, const std::string& path) {
                    // The log must be named after the database plus "-wal", or SQLite would not
                    // connect the two.
                    writeFile(path, randomBytes(4096, 2));
                    writeFile(path + "-wal", randomBytes(4096, 3));
                }},
        BadFile{"Text", [](const ScratchDir&, const std::string& path) { writeFile(path, "Cash=100\nName=Ann\n"); }},
        BadFile{"StoreCutInsideItsHeader",
                [](const ScratchDir& dir, const std::string& path) { writeFile(path, realStoreBytes(dir).substr(0, 50)); }},
        BadFile{"StoreCutInHalf",
                [](const ScratchDir& dir, const std::string& path) {
                    // Half of more than 30000 bytes leaves the first page whole: the file starts
                    // like a good database and lacks its later pages.
                    std::string bytes = realStoreBytes(dir);
                    writeFile(path, bytes.substr(0, bytes.size() / 2));
                }},
        BadFile{"StoreWithADamagedPage",
                [](const ScratchDir& dir, const std::string& path) {
                    std::string bytes = realStoreBytes(dir);
                    // Overwrites bytes 4104 to 8103, inside the second 4096-byte page. The first
                    // page, with the file header, stays intact.
                    bytes.replace(4096 + 8, 4000, randomBytes(4000, 4));
                    writeFile(path, bytes);
                }},
        BadFile{"ForeignDatabase",
                [](const ScratchDir&, const std::string& path) {
                    // A sound SQLite file, so it has to be told apart by its content, not by a
                    // read error.
                    makeRawDatabase(path, "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)");
                }},
        BadFile{"LookalikeTableWithoutOurHeader",
                [](const ScratchDir&, const std::string& path) {
                    makeRawDatabase(path,
                                    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                                    "WITHOUT ROWID");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage anywhere in a real store: the open always yields a working store, and whatever it does not
// move aside it reads without fault.
TEST(PrefsOpen, RandomlyDamagedStoresAlwaysOpenToAWorkingStore) {
    ScratchDir dir;
    const std::string good = realStoreBytes(dir);
    std::mt19937 rng(7);
    fl::LogCapture log;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A folder per round keeps files moved aside earlier from mixing with this round's.
        ScratchDir roundDir;
        const std::string path = roundDir.file("prefs.sqlite3");
        std::string bytes = good;
        int flips = 1 + static_cast<int>(rng() % 16);
        // The mask runs from 1 to 255, never 0, so each step changes its byte: 0x41 ^ 0x01 gives
        // 0x40. Two steps may still hit the same byte.
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
        writeFile(path, bytes);
        auto store = PrefsStore::open(path);
        ASSERT_NE(store, nullptr);
        // Values are read but not compared, since damage may have altered text without breaking
        // the database.
        for (const auto& key : store->keys()) (void)store->getString(key);
        EXPECT_TRUE(store->setInt("Cash", round));
        store.reset();
        store = PrefsStore::open(path);
        ASSERT_NE(store, nullptr);
        // An absent key reads 0, so from round 1 on a match shows that the second open kept the
        // row.
        EXPECT_EQ(store->getInt("Cash"), round);
    }
}

TEST(PrefsOpen, ASecondBadFileNeverOverwritesTheFirstOneMovedAside) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    fl::LogCapture log;
    writeFile(path, "first");
    // The open has already replaced the text with a fresh store; closing it lets the next write
    // put a bad file at the same path.
    PrefsStore::open(path).reset();
    writeFile(path, "second");
    PrefsStore::open(path).reset();
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);  // plain text: SQLite made no log files beside them
    // Sorted because the order of the two names says nothing about which file was moved first.
    std::vector<std::string> contents = {readFile(dir.file(aside[0])), readFile(dir.file(aside[1]))};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(PrefsOpen, EmptyFileIsAFreshStoreAndNothingIsMoved) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    // SQLite takes a file of zero bytes as a new, empty database.
    writeFile(path, "");
    fl::LogCapture log;
    auto store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.count(fl::LogLevel::Error), 0);
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_TRUE(store->setInt("Cash", 1));
}

TEST(PrefsOpen, UnusablePathGivesNoStoreAndOneError) {
    ScratchDir dir;
    // One path lies in a folder that does not exist, the other is itself a folder. The empty
    // listing at the end also shows that "missing" was not created.
    for (const std::string& path : {dir.file("missing/prefs.sqlite3"), dir.path()}) {
        SCOPED_TRACE(path);
        fl::LogCapture log;
        EXPECT_EQ(PrefsStore::open(path), nullptr);
        EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
    }
    EXPECT_TRUE(dir.entries().empty());  // the folder given as a path was not moved aside
}

// Another process holding the database must not make a good store look corrupt.
TEST(PrefsOpen, StoreLockedByAnotherConnectionIsLeftAlone) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    // The temporary store is destroyed at the end of the statement, so it holds no lock when the
    // other connection starts.
    PrefsStore::open(path)->setInt("Cash", 5);
    const auto before = dir.entries();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode shuts
    // them out. The 6 stays uncommitted, so the final read must find 5.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 6",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    {
        fl::LogCapture log;
        EXPECT_EQ(PrefsStore::open(path), nullptr);
        EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
    }
    EXPECT_TRUE(asideFiles(dir).empty());
    // In this locking mode the locks outlast the transaction, so it is the close that lets the
    // next open in.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    fl::LogCapture log;
    auto store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Cash"), 5);
    EXPECT_EQ(log.count(fl::LogLevel::Error), 0);
}

// Rows of the wrong shape can only come from outside the game: they are skipped, the rest loads.
TEST(PrefsOpen, UnreadableRowsAreSkippedWithOneError) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    PrefsStore::open(path)->setInt("Cash", 5);
    // Columns are key, type and value, with type 0 for int and 1 for float. 5000000000 exceeds the
    // int32 maximum of 2147483647, and 'intAsFloat' holds an integer where a real is needed. An
    // INSERT returns no rows, hence the empty result.
    EXPECT_TRUE(rawQuery(path,
                         "INSERT INTO prefs VALUES ('textAsInt', 0, 'ten'), ('unknownType', 9, 1), "
                         "('tooBigForInt', 0, 5000000000), ('intAsFloat', 1, 2), ('Speed', 1, 2.5)")
                    .empty());
    {
        fl::LogCapture log;
        auto store = PrefsStore::open(path);
        ASSERT_NE(store, nullptr);
        // Four rows are skipped, yet they share a single line.
        EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"Cash", "Speed"}));
        EXPECT_EQ(store->getFloat("Speed"), 2.5f);
        EXPECT_TRUE(asideFiles(dir).empty());
        // Writing such a key replaces its row.
        for (const char* key : {"textAsInt", "unknownType", "tooBigForInt", "intAsFloat"}) store->setInt(key, 1);
    }
    fl::LogCapture log;
    auto store = PrefsStore::open(path);
    // No error now means that all four bad rows were replaced, not joined by second ones.
    EXPECT_EQ(log.count(fl::LogLevel::Error), 0);
    EXPECT_EQ(store->getInt("tooBigForInt"), 1);
}

TEST(PrefsOpen, DefaultPathFollowsXdgDataHomeThenHome) {
    ScratchDir dir;
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because setenv may invalidate the pointers getenv returned.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    EXPECT_EQ(PrefsStore::defaultPath(), dir.file("data/fireline/prefs.sqlite3"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/fireline")));  // the folder was made
    setenv("HOME", dir.path().c_str(), 1);
    // An empty or relative value is passed over in favour of HOME, which already points into the
    // scratch folder.
    for (const char* ignored : {"", "relative/data"}) {
        setenv("XDG_DATA_HOME", ignored, 1);
        EXPECT_EQ(PrefsStore::defaultPath(), dir.file(".local/share/fireline/prefs.sqlite3"));
    }
    // XDG_DATA_HOME still holds the relative value here, so this opens a store under the scratch
    // HOME and not in the user's real one.
    EXPECT_NE(PrefsStore::open(PrefsStore::defaultPath()), nullptr);

    // The old pointers serve just as a was-it-set test; the text comes from the copies. A variable
    // that was unset is removed again, not left empty.
    savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
