// The weapons' pure arithmetic: refills, reload wishes, hit resolution order, start weapons, drops.
#include <gtest/gtest.h>

#include <climits>

#include "game/weapons/WeaponCore.h"
#include "game/weapons/WeaponRoster.h"

using namespace weaponcore;

// The count left in the old clip isn't even an argument, so those rounds can't be added back. The
// new clip is the smaller of clip size and reserve: 30 from 100 leaves 70, while 30 from 12 gives
// a clip of 12 and leaves 0.
TEST(WeaponCore, RefillDiscardsTheOldClipAndTakesWhatTheReserveHas) {
    struct Case { int clipSize, ammo, clip, reserve; };
    for (Case c : {Case{30, 100, 30, 70}, Case{30, 12, 12, 0}, Case{30, 0, 0, 0}, Case{30, 30, 30, 0}, Case{8, 9, 8, 1}}) {
        Rounds r = refill(c.clipSize, c.ammo);
        EXPECT_EQ(r.currentammo, c.clip) << c.clipSize << "/" << c.ammo;
        EXPECT_EQ(r.ammo, c.reserve) << c.clipSize << "/" << c.ammo;
    }
}

TEST(WeaponCore, ManualReloadOnlyWithRoomInTheClipAndRoundsInReserve) {
    EXPECT_TRUE(manualReloadWanted(true, 5, 30, 100));
    EXPECT_FALSE(manualReloadWanted(false, 5, 30, 100));
    EXPECT_FALSE(manualReloadWanted(true, 30, 30, 100));  // full
    EXPECT_FALSE(manualReloadWanted(true, 5, 30, 0));     // reserve empty
}

// The three flags are tried in order after the surface tag: hit box, explosive, zombie. The barrel
// with both of the last two set therefore resolves as Explosive.
TEST(WeaponCore, SurfaceTagsComeBeforeWhatTheObjectCarries) {
    struct Case { ShotFacts facts; ShotKind kind; bool bodyShot; };
    const Case cases[] = {
        {{"flesh", "mixamorig:Head", true, false, false}, ShotKind::Surface, true},   // a tagged hit box only bleeds
        {{"HitBox", "mixamorig:Head", true, false, false}, ShotKind::SoldierHitBox, false},
        {{"HitBox", "mixamorig:Hips", true, false, false}, ShotKind::SoldierHitBox, true},
        {{"Explosive", "Barrel", true, true, false}, ShotKind::SoldierHitBox, true},    // the hit box wins
        {{"Explosive", "Barrel", false, true, true}, ShotKind::Explosive, true},
        {{"Zombie", "Z", false, false, true}, ShotKind::Zombie, true},
        {{"Player", "P", false, false, false}, ShotKind::Nothing, true},
    };
    for (const Case& c : cases) {
        ShotOutcome o = resolveShot(c.facts);
        EXPECT_EQ(o.kind, c.kind) << c.facts.tag << " " << c.facts.colliderName;
        // The body or head result is compared for soldier hit boxes only, so the bodyShot values
        // in the other rows are not checked.
        if (o.kind == ShotKind::SoldierHitBox) { EXPECT_EQ(o.bodyShot, c.bodyShot) << c.facts.colliderName; }
    }
    EXPECT_EQ(resolveShot({"flesh"}).impact, Impact::blood);
    EXPECT_EQ(resolveShot({"Untagged"}).impact, Impact::normal);
    EXPECT_EQ(meleeImpact("flesh"), Impact::blood);
    EXPECT_EQ(meleeImpact("metal"), Impact::melee);
}

TEST(WeaponCore, ZeroSpreadIsTheForwardAxis) {
    fl::Vec3 f(0.f, 0.f, 1.f), u(0.f, 1.f, 0.f), r(1.f, 0.f, 0.f);
    EXPECT_EQ(spreadDirection(f, u, r, 0, 0), f);
    // The first offset runs along up and the second along right, and the sum is not normalised:
    // forward + 0.1 up - 0.2 right is (-0.2, 0.1, 1).
    EXPECT_EQ(spreadDirection(f, u, r, 0.1f, -0.2f), fl::Vec3(-0.2f, 0.1f, 1.f));
}

TEST(WeaponCore, StartingWeaponAndDropPoints) {
    // Zombie mode ignores the stored 2. The other modes keep a stored number from 0 to 12, as 13
    // is the weapon count.
    EXPECT_EQ(startingWeapon("Zombie", 2, 13), 6);
    EXPECT_EQ(startingWeapon("Campaign", 3, 13), 3);
    EXPECT_EQ(startingWeapon("TeamDeath", 0, 13), 0);
    for (int stored : {-1, 13, 999999, INT_MAX, INT_MIN})
        EXPECT_EQ(startingWeapon("Campaign", stored, 13), 0) << "a stored number that names no weapon starts weapon 0";
    // Only a position goes in, so the offset follows the world axes whichever way the holder
    // faces.
    EXPECT_EQ(weaponDropPoint(fl::Vec3(1, 2, 3)), fl::Vec3(1, 2.8f, 4));
    EXPECT_EQ(itemDropPoint(fl::Vec3(1, 2, 3)), fl::Vec3(1, 2.9f, 4));
}

TEST(WeaponCore, CasingMovesToTheLayerItsMaskNames) {
    // The arguments are the current layer and the mask. No value means no move, either because the
    // casing is already there or because the mask is empty. With bits 9 and 31 set, the lowest
    // wins.
    EXPECT_EQ(casingLayerAfterBounce(0, 1u << 2), std::optional<int>(2));
    EXPECT_EQ(casingLayerAfterBounce(2, 1u << 2), std::nullopt);
    EXPECT_EQ(casingLayerAfterBounce(0, 0), std::nullopt);
    EXPECT_EQ(casingLayerAfterBounce(0, (1u << 31) | (1u << 9)), std::optional<int>(9));
}

TEST(WeaponCore, SurfaceNormalTurnsUpOntoIt) {
    // Straight down is the special case, since up and its opposite define no single turning axis.
    // The last normal has length 5, so input need not be unit length.
    for (fl::Vec3 n : {fl::Vec3(0, 1, 0), fl::Vec3(0, 0, -1), fl::Vec3(1, 0, 0), fl::Vec3(0, -1, 0), fl::Vec3(0.f, 3.f, 4.f)}) {
        fl::Vec3 up = upAlong(n) * fl::kUp;
        EXPECT_NEAR(glm::length(up - glm::normalize(n)), 0.f, 1e-5f) << n.x << " " << n.y << " " << n.z;
    }
}

TEST(WeaponRoster, EveryWeaponCanFireAndHoldsItsClip) {
    for (const auto& w : roster::kWeapons) {
        EXPECT_GT(w.fireClip, 0.f) << w.name;
        EXPECT_GE(w.clip, 1) << w.name;
        EXPECT_GE(w.projectilecount, 1) << w.name;
    }
    EXPECT_EQ(roster::find(13), nullptr);
    EXPECT_EQ(roster::find(-1), nullptr);
    // Weapon 6 is also Zombie mode's start weapon, so renumbering the roster affects both.
    EXPECT_EQ(roster::find(6)->objectName, "BattleRifle");
}

TEST(WeaponCore, TwinBarrelLoadingStepsNeverTakeTheReserveBelowZero) {
    struct Case { int clipSize; Rounds before, after; };
    // With a clip of 2, a step moves one round, so {0, 5} needs two steps to fill. An empty
    // reserve returns the counts unchanged.
    for (Case c : {Case{2, {0, 5}, {1, 4}}, Case{2, {1, 1}, {2, 0}}, Case{2, {1, 0}, {1, 0}}, Case{4, {0, 1}, {1, 0}},
                   Case{4, {0, 9}, {2, 8}}}) {
        Rounds r = loadingStep(c.clipSize, c.before);
        EXPECT_EQ(r.currentammo, c.after.currentammo) << c.clipSize << " " << c.before.ammo;
        EXPECT_EQ(r.ammo, c.after.ammo) << c.clipSize << " " << c.before.ammo;
    }
}

TEST(WeaponCore, BeltTakesTheShortReloadForAPartUsedBeltOrALowReserve) {
    struct Case { int clip, reserve; bool shortReload; };
    // A clip of 1 to 6 takes the short reload, and 0 or 7 the long one, unless the reserve is low:
    // 5 counts as low, 6 does not.
    for (Case c : {Case{0, 300, false}, Case{1, 300, true}, Case{6, 300, true}, Case{7, 300, false}, Case{50, 5, true},
                   Case{0, 6, false}})
        EXPECT_EQ(shortBeltReload(c.clip, c.reserve), c.shortReload) << c.clip << " " << c.reserve;
    // The slot comes first, then the rounds in the clip: slot 8 shows with 9 left and is hidden
    // with 7.
    EXPECT_TRUE(beltSlotShown(8, 9));
    EXPECT_FALSE(beltSlotShown(8, 7));
}
