/*
 * Folds the clock, the random generator and the scene's objects into one number, byte by byte. The
 * result depends on order, so two runs must hold their objects and components in the same sequence
 * to compare equal.
 */
#include "game/autopilot/StateHash.h"

#include <array>
#include <cstring>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace autopilot {
namespace {

// The reflected fields that make up the game's state beyond positions, by name, whichever
// component carries them (every firearm kind publishes "currentammo" and "ammo", soldiers and
// zombies their health under their own names).
constexpr std::array<std::string_view, 19> kStateFields = {
    "hitpoints",     "health",        "Health",      "CurrentHealth", "dead",         "currentammo", "ammo",
    "grenade",       "currentweapon", "totalHeadShot", "totalBodyShot", "bodyShotIndex", "stayValue",  "resultDecided",
    "currentLevel",  "kills",         "enemyKills",  "friendlyKills", "score",
};

// FNV-1a, 64 bits.
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    // The closing zero byte keeps neighbouring texts apart: without it "ab", "c" and "a", "bc"
    // would feed the same bytes.
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("\0", 1);
    }
    // Hashes the raw bytes, so floats must agree to the last bit; 0 and -0 differ.
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
    uint64_t result() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t stateHash(const fl::World& world) {
    Hasher h;
    const fl::Time& t = world.time();
    h.value(t.frameCount());
    h.value(t.timePrecise());
    h.value(t.timeScale());
    for (uint32_t word : world.random().state()) h.value(word);
    for (const auto& owned : world.objects()) {
        const fl::GameObject& o = *owned;
        // Objects already marked for destruction are skipped even while the world still lists
        // them.
        if (o.destroyRequested() || o.getComponent<fl::RectTransform>()) continue;
        h.text(o.name);
        h.value(o.activeInHierarchy());
        const fl::Vec3 p = o.transform().position();
        h.value(p.x);
        h.value(p.y);
        h.value(p.z);
        for (const auto& c : o.components())
            for (std::string_view name : kStateFields)
                if (const fl::FieldInfo* f = c->typeInfo().field(name)) {
                    h.text(name);
                    h.text(f->get(*c));
                }
    }
    return h.result();
}

// Fills from the last digit backwards and keeps leading zeros: 0x2a gives fourteen zeros, then
// "2a". readHash depends on this fixed width.
std::string hashText(uint64_t hash) {
    static const char* kHex = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<size_t>(i)] = kHex[hash & 15];
    return s;
}

}  // namespace autopilot
