// The mode table's pure pieces: progress after a win, and the --level argument.

#include <gtest/gtest.h>

#include <climits>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/match/MatchModes.h"

namespace {

using namespace match;

// Checks the mode lookup, the progress rules and the level-request parser as plain functions, with
// no scene loaded. Rows of expected values are run in a loop, and where results are written to
// preferences a new in-memory store is opened for each row. A mode is looked up by its name and
// campaign, and its keys say where progress is kept. A request goes from text through the parser,
// which gives either a request or an error string, and the request is then stored and read back.
struct ProgressCase {
    const char* mode;
    const char* campaign;
    int unlockBefore;
    int selectedBefore;
    int level;
    int unlockAfter;
    int selectedAfter;
};

// Progress rises by at most one and only past the count; the last level keeps its selection key.
TEST(MatchProgress, RisesByAtMostOneAndTheLastLevelKeepsItsSelection) {
    const ProgressCase cases[] = {
        {"Campaign", "Shipment", 0, 0, 1, 1, 1},     // first win
        {"Campaign", "Shipment", 1, 1, 1, 1, 1},     // the same level again: nothing new
        {"Campaign", "Shipment", 3, 3, 1, 3, 3},     // an earlier level rewrites the selection to the count
        {"Campaign", "Shipment", 3, 0, 1, 3, 3},
        {"Campaign", "Shipment", 2, 2, 9, 3, 3},     // far above the count: still one step
        {"Campaign", "Shipment", 34, 34, 35, 35, 35},  // 35 writes the selection
        {"Campaign", "Shipment", 35, 7, 36, 36, 7},    // 36, the last: the selection stays
        {"Campaign", "Desert", 29, 5, 30, 30, 5},
        {"Campaign", "Desert", 28, 5, 29, 29, 29},
        {"Campaign", "Snow", 14, 2, 15, 15, 2},
        {"Zombie", "", 14, 3, 15, 15, 3},
        {"BombDiffuse", "", 14, 4, 15, 15, 4},
        {"BombDiffuse", "", 0, 0, 14, 1, 1},
    };
    for (const ProgressCase& c : cases) {
        // The store is opened inside the loop so that a count or selection left by one row cannot
        // reach the next.
        auto prefs = fl::PrefsStore::open(":memory:");
        const ModeInfo* mode = findMode(c.mode, c.campaign);
        // The lookup gives null for an unknown pair, so this has to stop the test before the keys
        // are read below.
        ASSERT_NE(mode, nullptr) << c.mode << " " << c.campaign;
        prefs->setInt(mode->keys->unlockKey, c.unlockBefore);
        prefs->setInt(mode->keys->selectedLevelKey, c.selectedBefore);
        // With a count of 2 and level 9 won, the count becomes 3 and the selection follows it to
        // 3. With 35 and the last level 36, the count becomes 36 but the selection stays 7.
        recordProgress(*prefs, *mode, c.level);
        EXPECT_EQ(prefs->getInt(mode->keys->unlockKey), c.unlockAfter) << c.mode << c.campaign << " level " << c.level;
        EXPECT_EQ(prefs->getInt(mode->keys->selectedLevelKey), c.selectedAfter) << c.mode << c.campaign << " level " << c.level;
    }
}

TEST(MatchModes, SnowAndBombDefusalShareSceneFiveAndTheModeTellsThemApart) {
    const ModeInfo* snow = findMode("Campaign", "Snow");
    const ModeInfo* bomb = findMode("BombDiffuse", "Snow");  // CampaignMode is not read outside the campaign
    ASSERT_TRUE(snow && bomb);
    EXPECT_EQ(snow->sceneIndex, 5);
    EXPECT_EQ(bomb->sceneIndex, 5);
    // The scene index is 5 for both, so a different level key is what keeps one mode's level from
    // overwriting the other's.
    EXPECT_NE(snow->keys->levelKey, bomb->keys->levelKey);
    EXPECT_EQ(findMode("Campaign", "Mars"), nullptr);
    EXPECT_EQ(findMode("TeamDeath", ""), nullptr);
    EXPECT_EQ(findMode("campaign", "Shipment"), nullptr);  // values are case-sensitive
}

TEST(MatchModes, LevelKeysOutOfRangePlayTheNearestLevel) {
    const ModeInfo& shipment = *findMode("Campaign", "Shipment");
    EXPECT_EQ(clampLevel(shipment, 0), 1);
    EXPECT_EQ(clampLevel(shipment, -1), 1);
    // The extremes of int show that the clamp holds over the whole range, not only one step
    // outside 1 to 36.
    EXPECT_EQ(clampLevel(shipment, INT_MIN), 1);
    EXPECT_EQ(clampLevel(shipment, 36), 36);
    EXPECT_EQ(clampLevel(shipment, 37), 36);
    EXPECT_EQ(clampLevel(shipment, INT_MAX), 36);
}

TEST(LevelRequest, ParsesEveryModeAndStoresWhatTheMenuWould) {
    struct Case {
        const char* text;
        const char* levelKey;
        int level;
        int scene;
    };
    // The last two rows pass 0 and -1 through unchanged: the parser accepts any whole number that
    // fits, and bringing it into range is left to clampLevel.
    const Case cases[] = {
        {"Campaign/Shipment/7", "Level", 7, 2},        {"Campaign/Desert/30", "LevelDesert", 30, 3},
        {"Campaign/Snow/1", "LevelSnow", 1, 5},        {"BombDiffuse/15", "LevelBDiffuse", 15, 5},
        {"Zombie/3", "LevelZombie", 3, 4},             {"Campaign/Shipment/0", "Level", 0, 2},
        {"Campaign/Shipment/-1", "Level", -1, 2},
    };
    for (const Case& c : cases) {
        auto parsed = parseLevelRequest(c.text);
        // The streamed std::get runs only when the check fails, which is when the variant holds
        // the error string; with a request inside it would throw.
        ASSERT_TRUE(std::holds_alternative<LevelRequest>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
        const LevelRequest& r = std::get<LevelRequest>(parsed);
        EXPECT_EQ(r.sceneIndex, c.scene) << c.text;
        // A shared store would break the CampaignMode check below, since the campaign rows write
        // that key before the BombDiffuse row expects it to be absent.
        auto prefs = fl::PrefsStore::open(":memory:");
        storeLevelRequest(*prefs, r);
        EXPECT_EQ(prefs->getString("Mode"), r.mode) << c.text;
        EXPECT_EQ(prefs->getInt(c.levelKey), c.level) << c.text;
        EXPECT_EQ(prefs->hasKey("CampaignMode"), r.mode == "Campaign") << c.text;
    }

    // Here the second part of the text is a map name instead of a level, and it ends up under
    // TDMEnv.
    auto tdm = parseLevelRequest("TeamDeath/DesertTdm");
    ASSERT_TRUE(std::holds_alternative<LevelRequest>(tdm));
    EXPECT_EQ(std::get<LevelRequest>(tdm).sceneIndex, 3);
    auto prefs = fl::PrefsStore::open(":memory:");
    storeLevelRequest(*prefs, std::get<LevelRequest>(tdm));
    EXPECT_EQ(prefs->getString("TDMEnv"), "DesertTdm");
    EXPECT_EQ(prefs->getString("Mode"), "TeamDeath");
}

TEST(LevelRequest, AnUnknownTeamDeathmatchMapPlaysTheFirstWithOneLine) {
    // The capture has to exist before the parse, because the fallback is reported while parsing.
    fl::LogCapture log;
    auto parsed = parseLevelRequest("TeamDeath/MoonTdm");
    // An unknown map still parses as a request, unlike an unknown campaign such as Mars, which
    // gives an error string.
    ASSERT_TRUE(std::holds_alternative<LevelRequest>(parsed));
    EXPECT_EQ(std::get<LevelRequest>(parsed).tdmEnv, "ShipmentTdm");
    EXPECT_EQ(std::get<LevelRequest>(parsed).sceneIndex, 2);
    EXPECT_TRUE(log.contains("no team deathmatch map 'MoonTdm' (ShipmentTdm, DesertTdm or SnowTdm); playing ShipmentTdm"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LevelRequest, BadTextSaysWhatIsWrongInOneLine) {
    // The rows cover missing parts, an extra part, an empty part, unknown names, and numbers that
    // are not whole, have trailing letters or do not fit in an int.
    for (const char* text : {"", "Campaign", "Campaign/Shipment", "Campaign/Mars/3", "Campaign/Shipment/seven",
                             "Campaign/Shipment/7/2", "Campaign/Shipment/99999999999", "BombDiffuse", "Arcade/3",
                             "TeamDeath", "Zombie/3x", "Campaign//7"}) {
        auto parsed = parseLevelRequest(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted '" << text << "'";
        const std::string& why = std::get<std::string>(parsed);
        EXPECT_EQ(why.find('\n'), std::string::npos);
        EXPECT_NE(why.find(text), std::string::npos) << why;
    }
    // A number too big to hold and text that is no number get different explanations, so the
    // parser has to tell the two failures apart.
    EXPECT_NE(std::get<std::string>(parseLevelRequest("Campaign/Shipment/99999999999")).find("too large a number"), std::string::npos);
    EXPECT_NE(std::get<std::string>(parseLevelRequest("Campaign/Shipment/seven")).find("not a whole number"), std::string::npos);
}

}  // namespace
