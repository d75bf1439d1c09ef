// Typed values and keys: what a read returns for each stored state, in memory and after a reopen.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "support/prefs_test_util.h"

namespace {

using fl::PrefsStore;
using fl::PrefType;
using prefs_test::ScratchDir;

// Writes typed values through a store and checks what the getters return, first from the open
// store and then from the file after reopen(). The fixture hands each of its tests a new folder
// with an open store in it. Its members are initialized in the order folder, path, store and
// destroyed in reverse, so their order matters: the path needs the folder, and the store must
// close before the folder goes. A last test, outside the fixture, covers a store held in memory.
class PrefsValues : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.file("prefs.sqlite3");
    std::unique_ptr<PrefsStore> store = PrefsStore::open(path);

    void reopen() {
        // Closing first keeps two connections from overlapping and makes the next reads come from
        // the file.
        store.reset();
        store = PrefsStore::open(path);
        // On failure this leaves reopen() but not the test that called it.
        ASSERT_NE(store, nullptr);
    }
};

TEST_F(PrefsValues, AbsentKeyReadsAsZeroEmptyOrTheGivenFallback) {
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_EQ(store->typeOf("Cash"), std::nullopt);
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_EQ(store->getFloat("TouchSens"), 0.f);
    EXPECT_EQ(store->getString("Name"), "");
    EXPECT_EQ(store->getInt("Cash", 0), 0);
    EXPECT_EQ(store->getInt("Cash", -7), -7);
    EXPECT_EQ(store->getFloat("TouchSens", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("Name", "GUEST PLAYER"), "GUEST PLAYER");
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(PrefsValues, EveryValueReadsBackExactlyBeforeAndAfterReopen) {
    using Value = std::variant<int32_t, float, std::string>;
    const std::vector<std::pair<std::string, Value>> cases = {
        {"int zero", int32_t{0}},
        {"int minus one", int32_t{-1}},
        {"int max", std::numeric_limits<int32_t>::max()},
        {"int min", std::numeric_limits<int32_t>::min()},
        {"float tenth", 0.1f},
        {"float negative zero", -0.f},
        {"float max", std::numeric_limits<float>::max()},
        {"float lowest", std::numeric_limits<float>::lowest()},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"string empty", std::string()},
        {"string utf-8", std::string("J\xc3\xbcrgen \xe2\x9c\x93")},
        {"string with NUL", std::string("a\0b", 3)},
        {"string long", std::string(200000, 'x')},
    };
    ASSERT_NE(store, nullptr);
    // Each key first holds the zero of its type, so every case also overwrites (-0 over 0 included).
    for (const auto& [key, value] : cases) {
        if (value.index() == 0) store->setInt(key, 0);
        if (value.index() == 1) store->setFloat(key, 0.f);
        if (value.index() == 2) store->setString(key, "");
    }
    for (const auto& [key, value] : cases) {
        // The visitor picks the setter that fits the type held. The key is captured by an
        // initializer because a plain reference capture of a structured binding is not accepted
        // before C++20.
        bool saved = std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) return store->setInt(key, v);
                if constexpr (std::is_same_v<T, float>) return store->setFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) return store->setString(key, v);
            },
            value);
        EXPECT_TRUE(saved) << key;
    }
    // The first pass reads the store that did the writing, the second a new one loaded from disk.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) reopen();
        EXPECT_EQ(store->keys().size(), cases.size());
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(key + (pass ? " after reopen" : ""));
            // Relies on the variant listing its types in PrefType's order: a float has index 1,
            // which must equal PrefType::Float.
            ASSERT_EQ(store->typeOf(key), static_cast<PrefType>(value.index()));
            if (auto* i = std::get_if<int32_t>(&value)) {
                // The fallback 12345 is none of the cases, so a missing key cannot pass for a
                // match.
                EXPECT_EQ(store->getInt(key, 12345), *i);
            } else if (auto* f = std::get_if<float>(&value)) {
                // Bits, not ==, so that -0 and 0 are told apart.
                EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat(key, 12345.f)), std::bit_cast<uint32_t>(*f));
            } else {
                EXPECT_EQ(store->getString(key, "fallback"), std::get<std::string>(value));
            }
        }
    }
}

TEST_F(PrefsValues, ReadOfAnotherTypeIsAbsentAndWritingAnotherTypeReplaces) {
    ASSERT_NE(store, nullptr);
    store->setInt("Quality", 2);
    EXPECT_TRUE(store->hasKey("Quality"));
    // No conversion takes place: the stored int 2 does not read as 2.0, and the caller's fallback
    // comes back.
    EXPECT_EQ(store->getFloat("Quality", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("Quality", "none"), "none");

    store->setFloat("Quality", 2.f);  // same number, another type
    EXPECT_EQ(store->typeOf("Quality"), PrefType::Float);
    EXPECT_EQ(store->getInt("Quality", -1), -1);

    store->setString("Quality", "high");
    reopen();
    EXPECT_EQ(store->typeOf("Quality"), PrefType::String);
    EXPECT_EQ(store->getString("Quality"), "high");
    EXPECT_EQ(store->getInt("Quality", -1), -1);
    EXPECT_EQ(store->getFloat("Quality", -1.f), -1.f);
    // One row after three writes: a change of type replaces the row under that key.
    EXPECT_EQ(prefs_test::rawQuery(path, "SELECT count(*) FROM prefs"), std::vector<std::string>{"1"});
}

// Keys are outside input: none of these may change what is stored under another key.
TEST_F(PrefsValues, KeysAreStoredLiterallyCaseSensitiveAndListedSorted) {
    const std::vector<std::string> keys = {
        "Cash",
        "cash",
        "CASH",
        "'",
        "\"",
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "%",
        "_",
        "?1",
        ":key",
        "@key",
        "\\",
        "key with spaces",
        "line\nbreak",
        std::string("nul\0inside", 10),
        "",
    };
    ASSERT_NE(store, nullptr);
    // Every key stores its own index, so a key taken as SQL, a wildcard or a parameter would show
    // up as a wrong number elsewhere.
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->setInt(keys[i], static_cast<int32_t>(i)));
    std::vector<std::string> sorted = keys;
    // std::string compares byte by byte, so the empty key comes first and "CASH" < "Cash" <
    // "cash".
    std::sort(sorted.begin(), sorted.end());
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) reopen();
        EXPECT_EQ(store->keys(), sorted);
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i], -1), static_cast<int32_t>(i));
    }
    // A trailing space counts as part of the key.
    EXPECT_FALSE(store->hasKey("Cash "));
    // The stored key is 10 bytes long with a NUL at offset 3; cutting it there would make this
    // lookup succeed.
    EXPECT_FALSE(store->hasKey("nul"));
}

TEST_F(PrefsValues, BadInputIsRefusedWithOneErrorAndChangesNothing) {
    ASSERT_NE(store, nullptr);
    store->setFloat("TouchSens", 2.f);
    store->setString("Name", "Ann");
    {
        fl::LogCapture log;
        EXPECT_FALSE(store->setFloat("TouchSens", std::nanf("")));
        // The sign of a NaN makes no difference, and a refused write must not create its key
        // either.
        EXPECT_FALSE(store->setFloat("NewKey", -std::numeric_limits<float>::quiet_NaN()));
        // The value alone fills the whole allowance, so the 4 bytes of "Name" push the entry over
        // it.
        EXPECT_FALSE(store->setString("Name", std::string(PrefsStore::maxEntryBytes, 'x')));
        EXPECT_EQ(log.count(fl::LogLevel::Error), 3);
        EXPECT_TRUE(log.contains("'TouchSens'"));
        EXPECT_TRUE(log.contains("'Name'"));
    }
    // Key and value count together: 4 bytes of "Name" plus maxEntryBytes - 4 make exactly
    // maxEntryBytes.
    EXPECT_TRUE(store->setString("Name", std::string(PrefsStore::maxEntryBytes - 4, 'x')));  // at the limit
    // Puts back the short value that the check after the reopen expects.
    store->setString("Name", "Ann");
    reopen();
    EXPECT_EQ(store->getFloat("TouchSens"), 2.f);
    EXPECT_EQ(store->getString("Name"), "Ann");
    EXPECT_FALSE(store->hasKey("NewKey"));
}

// The readers hold stored numbers to their key's range; the row on disk stays as it was written.
TEST_F(PrefsValues, ReadersHoldStoredNumbersToTheirKeysRanges) {
    // Static, so the array outlives the test body, as the fixture's store does. Inside the inner
    // braces stand a flag that there is a range, the low end, the high end, the replacement, and
    // whether finite values outside are clamped.
    static constexpr fl::PrefKeyRule rules[] = {
        {"Speed", PrefType::Float, false, {true, 0.1, 10, 5, true}},  // clamped; not finite reads 5
        {"Weapon", PrefType::Int, false, {true, 0, 12, 0, false}},    // an index: outside reads 0
        {"Free", PrefType::Int, false},                              // no range
        {"Owned", PrefType::String, true},
    };
    const float inf = std::numeric_limits<float>::infinity();
    store->setFloat("Speed", inf);
    store->setInt("Weapon", 13);
    store->setInt("Free", -7);
    store->setString("Weapon2", "x");  // composed and plain keys do not mix
    store->setKeyRules(rules);
    struct Case {
        float stored;
        // Infinities read as the replacement 5, while finite values go to the nearer end: 1e38 to
        // 10, 0.05 to 0.1. The ends count as inside; 0.1f widens to slightly more than the double
        // 0.1.
        float reads;
    } speeds[] = {{inf, 5}, {-inf, 5}, {1e38f, 10}, {-1e38f, 0.1f}, {0.05f, 0.1f}, {7.5f, 7.5f}, {10, 10}, {0.1f, 0.1f}};
    // Starts after the rules are set, so the count covers the loop alone.
    fl::LogCapture log;
    for (const Case& c : speeds) {
        store->setFloat("Speed", c.stored);
        EXPECT_EQ(store->getFloat("Speed"), c.reads) << c.stored;
        // The repeated read must give the same value without adding another line.
        EXPECT_EQ(store->getFloat("Speed"), c.reads) << c.stored;
    }
    // Five of the eight values lie outside: both infinities, both 1e38 magnitudes and 0.05.
    EXPECT_EQ(log.count(fl::LogLevel::Error), 5) << "one line per stored value outside, not one per read";
    EXPECT_TRUE(log.contains("'Speed' holds inf, outside 0.1 to 10; it reads as 5"));
    // Without clamping, 13 reads as the replacement 0 and not as the nearest valid index 12.
    for (int32_t w : {13, -1, INT32_MAX, INT32_MIN}) {
        store->setInt("Weapon", w);
        EXPECT_EQ(store->getInt("Weapon"), 0) << w;
    }
    store->setInt("Weapon", 12);
    EXPECT_EQ(store->getInt("Weapon"), 12);
    store->setString("Weapon", "Rifle");
    EXPECT_EQ(store->getInt("Weapon", 3), 0) << "another type reads as the range's replacement, not the caller's";
    EXPECT_EQ(store->getInt("Free"), -7);
    EXPECT_EQ(store->getInt("Absent", 4), 4) << "an absent key reads as the caller's fallback";
    reopen();
    // Rules belong to the store object, so they have to be set again after a reopen.
    store->setKeyRules(rules);
    store->setFloat("Speed", 1e38f);
    // No rules are set on this last store, so its getter shows the row as it is on disk.
    reopen();
    EXPECT_EQ(store->getFloat("Speed"), 1e38f) << "the row itself is kept as written";
}

TEST(PrefsMemory, StoreLivesOnlyAsLongAsTheObject) {
    // SQLite gives each ":memory:" connection a private database with no file behind it.
    auto store = PrefsStore::open(":memory:");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->setInt("Cash", 5));
    EXPECT_EQ(store->getInt("Cash"), 5);
    // A checkpoint reports success even though there is no file to write to.
    EXPECT_TRUE(store->checkpoint());
    // The first store is still open and holds 5 here, so this also shows that two memory stores
    // share nothing.
    EXPECT_FALSE(PrefsStore::open(":memory:")->hasKey("Cash"));
}

}  // namespace
