// Analytics events by name in the local sink, the facade's and the services start-up's lifecycles,
// the ads configuration file, and the share and link buttons with the address opener.

#include "ads_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "content/ads/ads_content.h"
#include "game/analytics/ServicesBootstrap.h"
#include "game/analytics/UTM_Manager.h"

namespace fl::test {
namespace {

// Adds an analytics facade without an ads controller, so the events a test reads are only its own.
// The frame lets the facade start before it is used.
AnalyticsManager& facade(AdsWorld& a) {
    AnalyticsManager& m = a.world().createObject("AnalyticsManager").addComponent<AnalyticsManager>();
    a.frames(1);
    return m;
}

TEST(Analytics, EveryOperationSendsItsComposedName) {
    AdsWorld a;
    AnalyticsManager& m = facade(a);
    m.LevelStart("Shipment", 3);
    m.LevelComplete("Desert", 30);
    m.LevelFail("BDiffuse", 15);
    m.ModeAnalytics("MultiPlayer");
    m.WeaponAnalytics(7);
    m.WeaponAnalyticsAd(0);
    m.CustomEvent("TdmStart");
    m.CustomEvent("Interstitial_Pause_Impression");
    // eventNames puts an event's status before its name, so the level events read "Start
    // Shipment_3": status "Start", name "Shipment_3". The comparison is on the whole list, so an
    // extra, missing or reordered event fails it.
    EXPECT_EQ(a.eventNames(), (std::vector<std::string>{"Start Shipment_3", "Complete Desert_30", "Fail BDiffuse_15", "Mode_MultiPlayer",
                                                        "Weapon_7", "WeaponAd_0", "TdmStart", "Interstitial_Pause_Impression"}));
}

// The test-build flag outranks the debug flag: with both set, nothing is sent or logged. The text
// logged for an event is also not its name, as "StartSnow1" is logged for "Snow_1".
TEST(Analytics, ATestBuildSendsAndLogsNothingAndShowDebugsLogsEachEvent) {
    AdsWorld a;
    AnalyticsManager& m = facade(a);
    m.isTestBuild = true;
    m.showDebugs = true;
    m.LevelStart("Snow", 1);
    m.CustomEvent("Quality0");
    EXPECT_TRUE(a.eventNames().empty());
    EXPECT_FALSE(a.log().contains("Quality0"));
    m.isTestBuild = false;
    a.log().clear();
    m.LevelStart("Snow", 1);
    m.LevelFail("Zombie", 4);
    m.WeaponAnalyticsAd(5);
    EXPECT_TRUE(a.log().contains("StartSnow1"));
    EXPECT_TRUE(a.log().contains("Fail--Zombie-- Level No: 4"));
    EXPECT_TRUE(a.log().contains("<color=green>WeaponAd_</color>5"));
}

// The reverse of the ads controller's rule, where the first instance stays and a later one removes
// itself.
TEST(Analytics, ALaterFacadeTakesOverAndTheEarlierOneGoes) {
    AdsWorld a;
    AnalyticsManager& first = facade(a);
    // A handle reads as null once its object is destroyed; the plain reference would dangle, so it
    // must not be used after the second facade has started.
    Handle<GameObject> firstObject(&first.gameObject());
    AnalyticsManager& second = facade(a);
    a.frames(1);
    EXPECT_EQ(AnalyticsManager::Instance(a.world()), &second);
    EXPECT_EQ(firstObject.get(), nullptr);
    EXPECT_TRUE(second.gameObject().survivesSceneLoad());
}

TEST(Services, TheDependencyCheckRunsASecondInAndLogsAnythingButAvailable) {
    {
        AdsWorld a("services=UnavailableMissing");
        a.world().createObject("ServicesBootstrap").addComponent<ServicesBootstrap>();
        // Just short of the one-second delay; the next half second takes the run to 1.4 s, past
        // it.
        a.seconds(0.9);
        EXPECT_FALSE(a.log().contains("UnavailableMissing"));
        a.seconds(0.5);
        EXPECT_TRUE(a.log().contains("could not resolve all the app services' dependencies: UnavailableMissing"));
        // A second copy removes itself.
        a.world().createObject("ServicesBootstrap").addComponent<ServicesBootstrap>();
        a.frames(1);
        EXPECT_EQ(a.world().findObjectsOfType<ServicesBootstrap>().size(), 1u);
    }
    // A new world with its own log. The block above has ended the first one, so the error logged
    // there cannot count against this run, which expects none.
    AdsWorld a;
    a.world().createObject("ServicesBootstrap").addComponent<ServicesBootstrap>().ShowDebugs = true;
    a.seconds(1.5);
    EXPECT_TRUE(a.log().contains("<color=green>app services initialised ([DEFAULT])</color>"));
    EXPECT_EQ(a.log().count(LogLevel::Error), 0);
}

// ---- the configuration file ----

TEST(AdsConfig, TheGamesFileHasEveryIdAndBadFilesFallBackWithALine) {
    const content::GameServicesConfig game = content::loadAdsConfig(content::adsConfigPath());
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(game.problems.empty()) << game.problems.front();
    EXPECT_FALSE(game.ads.adIds.rewardedVideoHfId.empty());
    EXPECT_FALSE(game.links.promoGameA.empty());

    LogCapture log;
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"Ad_Ids": 3})", "\"Ad_Ids\" is not an object"},
        {R"({"Ad_Ids": {"appId": 1}})", "\"Ad_Ids.appId\" is not a string"},
        {R"({"Ad_Ids": {}})", "\"Ad_Ids\" has no appId, appOpenId,"},
        {R"({"bannerPositions": {"rectBanner": "Up"}})", "\"bannerPositions.rectBanner\" = \"Up\" is no banner position"},
        {R"({"showDebugs": "yes"})", "\"showDebugs\" is not true or false"},
    };
    // Each text has one fault. The reader must name it, carry on and fall back to defaults,
    // without throwing or keeping half-read values.
    for (const Case& c : cases) {
        const content::GameServicesConfig bad = content::parseAdsConfig(c.text, "ads.json");
        ASSERT_FALSE(bad.problems.empty()) << c.text;
        EXPECT_LE(bad.problems.size(), 2u) << c.text;  // the fault, and the ids it leaves out
        bool named = false;
        // Searches all the problems, since the fault may be listed beside a second one about
        // missing ids.
        for (const auto& p : bad.problems) named = named || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(named) << bad.problems.front();
        EXPECT_TRUE(bad.ads.adIds.rewardedVideoId.empty());
        // The "Up" row asks for a position that does not exist, so this also checks that an
        // unknown name leaves the default in place.
        EXPECT_EQ(bad.ads.rectBannerPosition, sdk::BannerPosition::BottomLeft);
    }
    EXPECT_FALSE(content::loadAdsConfig("/nonexistent/ads.json").problems.empty());
}

// ---- share and links ----

struct LinksTest : ::testing::Test {
    // Sets up the link buttons with an address opener that writes addresses down instead of
    // starting a browser. The lambda captures this fixture, so it is of use only while the fixture
    // lives.
    AdsWorld a;
    UTM_Manager* utm = nullptr;
    std::vector<std::string> opened, clipboard;
    void SetUp() override {
        Device& d = *a.world().service<Device>();
        d.setAddressOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        // Set before the UTM_Manager is created, because its share text contains this identifier.
        d.setApplicationIdentifier("io.fireline.game");
        // The promotion buttons report through the facade, so it has to exist before they are
        // pressed.
        facade(a);
        utm = &a.world().createObject("UTM_Manager").addComponent<UTM_Manager>();
        utm->container = UTM_Data{"https://store.test/a", "https://store.test/b", "https://store.test/rate", "https://store.test/more"};
        a.frames(1);
    }
};

TEST_F(LinksTest, SharingPutsTheStoreAddressOnTheClipboardWithOneLine) {
    const std::string address = "https://play.google.com/store/apps/details?id=io.fireline.game";
    EXPECT_EQ(utm->subject, address);
    EXPECT_EQ(utm->shareMessage, address);
    // With no clipboard writer set, sharing only logs a line; it must not fail.
    utm->Share();  // no clipboard in this run
    EXPECT_TRUE(a.log().contains("no clipboard in this run"));
    a.world().service<Device>()->setClipboardWriter([this](const std::string& text) {
        clipboard.push_back(text);
        return true;
    });
    // Drops the lines of the first attempt, so the count below covers only the successful one.
    a.log().clear();
    utm->Share();
    EXPECT_EQ(clipboard, std::vector<std::string>{address});
    int lines = 0;
    for (const auto& l : a.log().lines()) lines += l.module == "device";
    EXPECT_EQ(lines, 1);
}

TEST_F(LinksTest, EachLinkOpensItsAddressAndOnlyThePromotionsReportIt) {
    utm->RateUs();
    utm->More();
    utm->PrivacyPolicy("https://fireline.test/privacy");
    // Checked before the promotions are pressed, to show that the three links above sent nothing.
    EXPECT_TRUE(a.eventNames().empty());
    utm->Utm_PromoA();
    utm->Utm_PromoB();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.test/rate", "https://store.test/more", "https://fireline.test/privacy",
                                                "https://store.test/a", "https://store.test/b"}));
    EXPECT_EQ(a.eventNames(), (std::vector<std::string>{"PromoA_UTM", "PromoB_UTM"}));
}

TEST_F(LinksTest, OnlyHttpAndHttpsOpenAndHostileCharactersPassUntouched) {
    const std::string passes[] = {"https://x.test/$(touch${IFS}pwned)", "http://x.test/`id`", "https://x.test/a;reboot", "https://x.test/a|cat",
                                  "HTTPS://X.TEST/&&", "https://x.test/'\"quoted\""};
    for (const std::string& address : passes) utm->PrivacyPolicy(address);
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(passes), std::end(passes)));

    opened.clear();
    // Other schemes, a line break, a space, an empty address and a leading dash, which a command
    // could take for an option.
    const std::string refused[] = {"file:///etc/passwd", "smb://host/share", "javascript:alert(1)", "https://x.test/\nrm -rf ~",
                                   "https://x.test/a b", "", "-https://x.test", "ftp://x.test"};
    for (const std::string& address : refused) {
        a.log().clear();
        utm->PrivacyPolicy(address);
        EXPECT_EQ(a.log().count(LogLevel::Error), 1) << address;
        // One of the refused addresses contains a line break; copied as it is into the log, it
        // would split the entry in two.
        for (const auto& l : a.log().lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos);  // one printable line
    }
    EXPECT_TRUE(opened.empty());
}

TEST(LinkOpener, TheBrowserGetsTheAddressAsOneArgumentAndNoShellRunsIt) {
    // A stand-in for the desktop's opener, first on the PATH, that writes down its arguments.
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("fireline-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path args = dir / "args", pwned = dir / "pwned";
    {
        std::ofstream script(dir / "xdg-open");
        // Writes the argument count and then each argument on its own line. The output goes to a
        // temporary name and is moved into place, so the loop waiting for the file never sees it
        // half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << args.string() << ".tmp'\nmv '" << args.string() << ".tmp' '" << args.string()
               << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // The old value is kept to put PATH back afterwards.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);

    Device device;
    // Three ways to make a shell run a command: $(...), backticks and a semicolon. Each would
    // create the "pwned" file. ${IFS} takes the place of a space, since an address with a real
    // space is refused before it gets to the opener.
    const std::string address = "https://x.test/$(touch${IFS}" + pwned.string() + ")`touch${IFS}" + pwned.string() + "`;touch${IFS}" +
                                pwned.string() + "|x";
    EXPECT_TRUE(device.openAddress(address));
    // The opener runs as a separate process, so its file may come later than the call returns.
    // Waits at most 200 times 10 ms, about two seconds.
    for (int i = 0; i < 200 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", path.c_str(), 1);
    std::ifstream in(args);
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    // One argument means the address was not split; the next check shows that it arrived
    // unexpanded too.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, address);
    EXPECT_FALSE(fs::exists(pwned));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fl::test
