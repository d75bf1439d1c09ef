// Durability: writes acknowledged before a kill survive it, checkpoints empty the log, and a write
// that the disk refuses loses nothing already stored.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/prefs/prefs_store.h"
#include "support/prefs_test_util.h"

namespace {

using fl::PrefsStore;
using prefs_test::rawQuery;
using prefs_test::ScratchDir;

std::string key(int i) { return "k" + std::to_string(i); }

// The child opens the store and counts on from where the last round stopped: per step it writes a
// new key and the running count, then reports the step through the pipe. It never stops on its own.
[[noreturn]] void writeUntilKilled(const std::string& path, int ackFd) {
    auto store = PrefsStore::open(path);
    if (!store) _exit(2);
    for (int32_t i = store->getInt("count");; ++i) {
        if (!store->setInt(key(i), i) || !store->setInt("count", i + 1) || !store->setString("last", key(i))) _exit(3);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(PrefsDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    int32_t lastAck = -1;
    int32_t next = 0;  // the step the child starts from: what the store counted at the end of the last round
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        // Kill after a few hundred acknowledgements while the child is still writing, then take in
        // the ones it sent before it died.
        int32_t ack = -1;
        int acks = 0;
        while (read(fds[0], &ack, sizeof ack) == sizeof ack) {
            EXPECT_EQ(ack, next);
            lastAck = ack;
            next = ack + 1;
            if (++acks == 300 || ::testing::Test::HasFailure()) kill(child, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;

        fl::LogCapture log;
        auto store = PrefsStore::open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(log.count(fl::LogLevel::Error), 0);
        // The write in flight at the kill may or may not have landed; nothing before it may be missing.
        int32_t count = store->getInt("count");
        EXPECT_TRUE(count == lastAck + 1 || count == lastAck + 2) << count << " after ack " << lastAck;
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(store->getInt(key(i), -1), i) << key(i);
        next = count;
        std::string last = store->getString("last");
        EXPECT_TRUE(last == key(count - 1) || last == key(count - 2)) << last << " with count " << count;
        store.reset();
        EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"prefs.sqlite3"});  // nothing was moved aside
}

TEST(PrefsDurability, CheckpointMovesTheLogIntoTheFileAndTruncatesIt) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    auto store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    for (int i = 0; i < 100; ++i) store->setInt(key(i), i);
    EXPECT_GT(prefs_test::fileSize(path + "-wal"), 0);  // no automatic checkpoint ran

    EXPECT_TRUE(store->checkpoint());
    EXPECT_EQ(prefs_test::fileSize(path + "-wal"), 0);
    // The database file alone, without its log, now holds every row.
    const std::string copy = dir.file("copy.sqlite3");
    std::filesystem::copy_file(path, copy);
    EXPECT_EQ(rawQuery(copy, "SELECT count(*) FROM prefs"), std::vector<std::string>{"100"});

    store->setInt("after", 1);  // the store goes on writing after a checkpoint
    EXPECT_GT(prefs_test::fileSize(path + "-wal"), 0);
    EXPECT_TRUE(store->checkpoint());
    EXPECT_TRUE(store->checkpoint());  // nothing new: still fine
    EXPECT_EQ(prefs_test::fileSize(path + "-wal"), 0);
}

// The service syncs the store at each scene load, when the application is paused and at exit: from
// then on the database file alone holds what was written, as it must after a power loss.
TEST(PrefsDurability, TheServiceSyncsAtSceneLoadsPauseAndExit) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    auto fileAloneHolds = [&](const std::string& k) {
        const std::string copy = dir.file("copy.sqlite3");
        std::filesystem::remove(copy);
        std::filesystem::copy_file(path, copy);
        return rawQuery(copy, "SELECT count(*) FROM prefs WHERE key = '" + k + "'") == std::vector<std::string>{"1"};
    };
    {
        fl::World w;
        fl::PrefsStore& store = w.addService<fl::PrefsService>(path).store();
        w.registerScene(0, "Empty", [](fl::World&) {});
        w.loadScene(0);
        w.runFrame(1.0 / 60);  // the fresh file's table reaches the file

        store.setInt("beforeLoad", 1);
        EXPECT_FALSE(fileAloneHolds("beforeLoad")) << "a write alone stays in the log";
        w.loadScene(0);
        w.runFrame(1.0 / 60);
        EXPECT_EQ(prefs_test::fileSize(path + "-wal"), 0);
        EXPECT_TRUE(fileAloneHolds("beforeLoad")) << "synced at the scene load";

        store.setInt("beforePause", 1);
        w.setApplicationPaused(true);
        EXPECT_TRUE(fileAloneHolds("beforePause")) << "synced at the pause";
        w.setApplicationPaused(false);

        store.setInt("beforeExit", 1);
    }
    EXPECT_TRUE(fileAloneHolds("beforeExit")) << "synced at exit";
}

// Writes fail at the file layer, as on a full disk or a failing device.
class PrefsFailedWrite : public ::testing::TestWithParam<int> {
protected:
    prefs_test::FaultInjection faults;  // before the store: it must outlive it
    ScratchDir dir;
    std::string path = dir.file("prefs.sqlite3");
    std::unique_ptr<PrefsStore> store = PrefsStore::open(path);

    std::vector<std::string> onDisk(const std::string& key) {
        return rawQuery(path, "SELECT value FROM prefs WHERE key = '" + key + "'");
    }
};

TEST_P(PrefsFailedWrite, LogsOneLineKeepsTheNewValueInMemoryAndSavesItAtCheckpoint) {
    ASSERT_NE(store, nullptr);
    store->setInt("Cash", 10);
    store->setString("Name", "Ann");

    faults.failWrites(GetParam());
    {
        fl::LogCapture log;
        EXPECT_FALSE(store->setInt("Cash", 20));
        EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
        EXPECT_TRUE(log.contains("'Cash'"));
        EXPECT_EQ(store->getInt("Cash"), 20);
        EXPECT_EQ(store->unsavedCount(), 1u);
        // A checkpoint that still cannot write says so.
        log.clear();
        EXPECT_FALSE(store->checkpoint());
        EXPECT_GE(log.count(fl::LogLevel::Error), 1);
    }
    EXPECT_EQ(onDisk("Cash"), std::vector<std::string>{"10"});  // the saved value is intact
    EXPECT_EQ(onDisk("Name"), std::vector<std::string>{"Ann"});

    faults.failWrites(0);
    EXPECT_TRUE(store->checkpoint());
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(onDisk("Cash"), std::vector<std::string>{"20"});
    store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Cash"), 20);
    EXPECT_EQ(store->getString("Name"), "Ann");
}

TEST_P(PrefsFailedWrite, UnsavedKeysAreSavedByTheNextWriteThatSucceeds) {
    ASSERT_NE(store, nullptr);
    faults.failWrites(GetParam());
    {
        fl::LogCapture log;
        EXPECT_FALSE(store->setInt("HeadShot", 3));
        EXPECT_FALSE(store->setString("Tutorial", "Done"));
        EXPECT_FALSE(store->setInt("HeadShot", 4));  // same key again: one entry to retry
        EXPECT_EQ(log.count(fl::LogLevel::Error), 3);
    }
    EXPECT_EQ(store->unsavedCount(), 2u);
    // Writing a value equal to the unsaved one in memory must still go to disk.
    faults.failWrites(0);
    EXPECT_TRUE(store->setInt("HeadShot", 4));
    EXPECT_EQ(store->unsavedCount(), 0u);
    store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("HeadShot"), 4);
    EXPECT_EQ(store->getString("Tutorial"), "Done");
}

TEST_P(PrefsFailedWrite, ClosingWithKeysStillUnsavedReportsThem) {
    ASSERT_NE(store, nullptr);
    store->setInt("Cash", 10);
    faults.failWrites(GetParam());
    store->setInt("Cash", 99);
    fl::LogCapture log;
    store.reset();
    EXPECT_TRUE(log.contains("'Cash'"));
    faults.failWrites(0);
    store = PrefsStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("Cash"), 10);
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsFailedWrite, ::testing::Values(SQLITE_FULL, SQLITE_IOERR_WRITE),
                         [](const auto& info) { return info.param == SQLITE_FULL ? "DiskFull" : "IoError"; });

}  // namespace
