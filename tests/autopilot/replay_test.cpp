// Replays: the text of a frame of input, the file's refusals, and a recorded playtest that plays
// back with every hash matching.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runtime/playtest.h"
#include "engine/core/log.h"
#include "engine/input/input_recording.h"
#include "game/autopilot/Replay.h"

using namespace autopilot;

TEST(InputRecording, AFrameReadsBackExactly) {
    fl::SourceFrame f;
    f.axes = {0.f, -0.333333343f, 12.5f, 0.f};
    f.buttons = {1, 0, 0, 1};
    f.keys[5] = true;
    f.mouseButtons[1] = true;
    f.mousePosition = fl::Vec2(640.25f, 360.f);
    f.pointers = {{2, fl::Vec2(10, 20), true}};
    f.text = "a b\n\"";
    const std::string text = fl::encodeInputFrame(f);
    fl::SourceFrame back;
    std::string why;
    ASSERT_TRUE(fl::decodeInputFrame(text, 4, back, why)) << why;
    EXPECT_EQ(back.axes, f.axes);
    EXPECT_EQ(back.buttons, f.buttons);
    EXPECT_EQ(back.keys, f.keys);
    EXPECT_EQ(back.mouseButtons, f.mouseButtons);
    EXPECT_EQ(back.mousePosition, f.mousePosition);
    ASSERT_EQ(back.pointers.size(), 1u);
    EXPECT_EQ(back.pointers[0].position, f.pointers[0].position);
    EXPECT_EQ(back.text, f.text);
    // Indices past the table, unknown items and broken numbers are refused.
    for (const char* bad : {"a9=1", "b4", "q1", "a1=x", "k0", "t1,2,3", "x0"})
        EXPECT_FALSE(fl::decodeInputFrame(bad, 4, back, why)) << bad;
}

TEST(ReplayFileTest, RefusesWhatIsNotAWholeReplayOfThisVersion) {
    const std::string header = "fireline-replay 1\nseed 5\nstart level BombDiffuse/2\nscene Snow\ninputs A|B\n"
                               "pref int \"Level\" 2\nframes\nd 0.016\nf a0=1\nf b1\nh 2 00000000000000ff\n";
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {header, "cut short after 2 frames"},
        {"fireline-replay 2\n" + header.substr(18), "replay version 2"},
        {"hello\n", "not a replay file"},
        {header + "f c7\nend 3 00000000000000ff\n", "line 12: unreadable input item 'c7'"},
        {header + "end 5 00000000000000ff\n", "a hash for frame 5 after 2 frames"},
        {"fireline-replay 1\nseed 5\n", "cut short in its header"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string why;
        EXPECT_FALSE(readReplay(in, why));
        EXPECT_NE(why.find(c.error), std::string::npos) << "got: " << why;
    }
    std::istringstream whole(header + "end 2 00000000000000ff\n");
    std::string why;
    const auto r = readReplay(whole, why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->frames.size(), 2u);
    EXPECT_EQ(r->header.prefs.at(0).value, "2");
}

TEST(ReplayRun, ARecordedPlaytestReplaysWithEveryHashMatching) {
    // One file per process: the release and sanitizer suites (and other checkouts) run at once.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("fireline_replay_test_" + std::to_string(getpid()) + ".txt")).string();
    std::ostringstream hashes;
    fl::PlaytestRun run;
    {
        std::ofstream file(path);
        fl::LogCapture quiet;
        run = fl::playLevel("BombDiffuse/2", 0.7f, 11, &file, &hashes);
    }
    EXPECT_EQ(run.result, "won");
    ASSERT_GE(run.frames, 120u);
    std::ostringstream out, err;
    int code = 0;
    {
        fl::LogCapture quiet;
        code = fl::runReplay(path, out, err);
    }
    EXPECT_EQ(code, 0) << err.str() << out.str();
    // The replay prints the very hashes the recording printed, and then the end's.
    EXPECT_EQ(out.str().substr(0, hashes.str().size()), hashes.str());
    EXPECT_NE(out.str().find(" 0 differed"), std::string::npos);

    // A recording whose start loads another scene than it names is refused in one line.
    std::string text;
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const size_t scene = text.find("\nscene ");
    const size_t end = text.find('\n', scene + 1);
    text.replace(scene, end - scene, "\nscene Desert");
    {
        std::ofstream f(path);
        f << text;
    }
    std::ostringstream out2, err2;
    {
        fl::LogCapture quiet;
        EXPECT_EQ(fl::runReplay(path, out2, err2), 2);
    }
    EXPECT_NE(err2.str().find("recorded in scene 'Desert'"), std::string::npos) << err2.str();
    std::filesystem::remove(path);
}

// On this seed the last soldier of Shipment's first level falls to the autopilot's grenade: a kill
// no bullet made still counts, as the level pays for it.
TEST(PlaytestRun, AWonCampaignLevelCountsEverySoldierKilled) {
    fl::PlaytestRun run;
    {
        fl::LogCapture quiet;
        run = fl::playLevel("Campaign/Shipment/1", 0.7f, 20261222);
    }
    ASSERT_EQ(run.result, "won");
    EXPECT_GT(run.enemies, 0);
    EXPECT_EQ(run.kills, run.enemies);
}

TEST(PlaytestSample, FirstAndLastOfEachModeAndThreeByTheKey) {
    const std::vector<std::string> all = fl::playableLevels();
    const std::vector<std::string> a = fl::sampleLevels("c2c7ecfc"), b = fl::sampleLevels("0bd1a2f3");
    // Every mode's first and last are in, in the table's order, then three others.
    std::vector<std::string> ends;
    for (size_t i = 0; i < all.size(); ++i)
        if (i == 0 || i + 1 == all.size() || fl::modeOfLevel(all[i]) != fl::modeOfLevel(all[i - 1]) ||
            fl::modeOfLevel(all[i]) != fl::modeOfLevel(all[i + 1]))
            ends.push_back(all[i]);
    ASSERT_EQ(a.size(), ends.size() + 3);
    EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + static_cast<long>(ends.size())), ends);
    EXPECT_EQ(fl::sampleLevels("c2c7ecfc"), a);  // the same key, the same sample
    EXPECT_NE(a, b);
    // The picks leave out the levels known to be lost.
    const std::vector<std::string> picks(a.end() - 3, a.end());
    const std::vector<std::string> again = fl::sampleLevels("c2c7ecfc", picks);
    for (const std::string& p : picks) EXPECT_EQ(std::count(again.end() - 3, again.end(), p), 0) << p;
    EXPECT_EQ(fl::selectLevels("Campaign/Snow/1*").size(), 7u);  // 1, 10-15
    EXPECT_TRUE(fl::selectLevels("Nowhere/*").empty());
}
