#!/usr/bin/env python3
"""Writes the soldier level tables (shipment.json, desert.json, snow.json, bomb_defuse.json).

Each map lists where the player may start and the posts soldiers may hold (feet positions on
walkable ground, behind cover, on roofs reached by stairs). A start faces its soldiers (or the
bomb), unless the map gives it a lane to look down. Difficulty rises smoothly along an
environment: more soldiers, more of them awake at once, tougher types mixed in, a boss at the
end. A level only uses posts at least MIN_SPAWN_DISTANCE from its start, so nobody is in
the player's face when the level begins.

Run from anywhere: python3 content/levels/generate_levels.py
The output is deterministic; the game checks the files when it loads them.
"""

import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
MIN_SPAWN_DISTANCE = 25.0

# ---- maps: starts (x, y, z) and posts (x, y, z) ----

SHIPMENT = {
    "spawns": [(-2, 0, -34), (-42, 0, -33), (42, 0, -33)],
    "posts": [
        (-36, 0, -16.5), (-13, 0, -17), (13, 0, -17), (37, 0, -16.5),
        (-28, 0, 0.5), (-20, 0, -0.8), (22, 0, -0.8), (30, 0, 0.5),
        (0, 0, -6.8), (-25, 0, 9.5), (25, 0, 9.5), (-36, 0, 7.5), (38, 0, 9.5), (-12, 0, 4.5),
        (-2, 5.18, 11), (3, 5.18, 12),
        (-40, 0, 23), (-26, 0, 23), (20, 0, 23), (-12, 0, 27), (12, 0, 27),
        (-16, 0, 35), (10, 0, 35), (-4, 0, 36.5),
        (-18, 3.5, 38), (-10, 3.5, 38), (6, 3.5, 38),
        (38, 3, 29.8), (40.5, 3, 31),
        (44, 0, 24), (-44, 0, 15.5), (-32, 0, 29.5), (-46, 0, -8),
    ],
}

DESERT = {
    "spawns": [(0, 0, -40), (-40, 0, 0), (40, 0, 0)],
    "posts": [
        # roofs, each up its outside stair
        (-33, 4, -30), (-30, 4, 9), (-29, 5, 29), (12, 5, -30), (33, 6, -8), (30, 4, 11), (11, 4, 31),
        # the market's stalls and crates
        (-10, 0, -4.9), (-10, 0, 7.1), (10, 0, -4.9), (10, 0, 7.1), (0, 0, -12.9),
        (20, 0, -12.8), (-20, 0, 15.2), (3, 0, 19.2), (-3, 0, -18.8),
        # courtyard, alleys and corners
        (-18, 0, 25), (0, 0, 23), (-21, 0, -26), (-26.5, 0, -12), (22.5, 0, 12), (-7, 0, -31),
        (-40, 0, 40), (40, 0, 21.5), (22, 0, 39.5), (36, 0, -41),
    ],
}

SNOW = {
    "spawns": [(0, 0, -40), (-40, 0, -25), (40, 0, -25)],
    "posts": [
        # the command post's roof and the two watchtowers with stairs
        (28, 7.25, 20), (24, 7.25, 23), (32, 7.25, 23), (-38, 4, 38), (38, 4, 38),
        # the barracks lanes
        (-30, 0, -15.8), (-30, 0, -0.8), (-30, 0, 14.5), (-21, 0, -5), (-21, 0, -10.8),
        # the fuel depot
        (29, 0, -29), (29, 0, -18.2), (22, 0, -22),
        # radar, helipad, containers, trucks and snowbanks
        (-6, 0, 33.5), (2, 0, 32.5), (4, 0, 5.8), (-4, 0, -2.2), (13, 0, -11.5), (-12, 0, 20.6),
        (14, 0, 10.2), (-14, 0, -12.8), (38, 0, 4.2), (-40, 0, 24.2), (20, 0, 41.2), (-24, 0, 37.2), (10, 0, 38.8),
        (41, 0, 10),
    ],
}

# Starts with the map close beside them look down their lane instead of at the soldiers: the
# south-west breach has the barracks at its shoulder, the south-east one the fuel tanks.
SNOW["looks"] = {(-40, 0, -25): (-41.5, 0, 10), (40, 0, -25): (28, 0, 5)}

# Where bomb defusal plants its bombs in the snow base.
BOMB_SITES = [(0, 0, 0), (-30, 0, -12.5), (29, 0, -29), (28, 0, 28), (4, 0, 36)]

# ---- difficulty ----
# The shapes in main() were set from the autopilot's sweeps (scripts/playtest-sweep.sh): a player of
# skill 0.7 carrying what the earlier levels bought should win each level most times, and lose the
# last ones now and then. More than three awake at once or a dozen soldiers wore it down before the end.
# A campaign's boss waits in its last level only: a boss level won about three times in four where
# the level before it was won every time, so a run of them was a wall at the end of the ladder
# rather than a step; the finale keeps him. Bomb defusal's bosses stay (the bomb, not the boss,
# decides those levels).

TYPES = ["A", "AHealth", "B", "BHealth", "ACovers", "BossA"]
BOSS_EASE = 0.25


def lerp(a, b, t):
    return a + (b - a) * t


def type_weights(t):
    """How likely each type is at difficulty t in [0, 1]; tougher types fade in one after another."""
    ramp = lambda start, full: max(0.0, min(1.0, (t - start) / max(full - start, 1e-6)))
    return {
        "A": lerp(1.0, 0.4, t),
        "B": 0.8 * ramp(0.12, 0.5),
        "AHealth": 0.45 * ramp(0.35, 0.8),
        "ACovers": 0.45 * ramp(0.45, 0.9),
        "BHealth": 0.3 * ramp(0.65, 1.0),
    }


def level_types(rng, t, count):
    """The types of a level's `count` soldiers: each type's share of the weights at t, rounded so the
    shares add up (largest remainders first), in a shuffled order. Shares rather than a draw per
    soldier keep each level a little harder than the one before, with no lucky or unlucky level."""
    weights = type_weights(t)
    total = sum(weights.values())
    exact = {name: count * w / total for name, w in weights.items()}
    counts = {name: int(x) for name, x in exact.items()}
    by_remainder = sorted(exact, key=lambda name: (-(exact[name] - counts[name]), TYPES.index(name)))
    for name in by_remainder[: count - sum(counts.values())]:
        counts[name] += 1
    types = [name for name in TYPES if name in counts for _ in range(counts[name])]
    rng.shuffle(types)
    return types


def yaw_towards(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])) % 360, 1)


def distance(a, b):
    return math.dist((a[0], a[2]), (b[0], b[2]))


def pose(p, yaw):
    return {"position": [round(v, 2) for v in p], "yaw": yaw}


def level_record(name, n, count_of, rng, game_map, shape, bomb_sites=None):
    t = (n - 1) / max(count_of - 1, 1)
    spawn = game_map["spawns"][(n - 1) % len(game_map["spawns"])]
    bomb = None
    if bomb_sites:
        bomb = bomb_sites[(n - 1) % len(bomb_sites)]
    usable = [p for p in game_map["posts"] if distance(p, spawn) >= MIN_SPAWN_DISTANCE]
    if bomb:
        # Guards stand round the bomb first, the rest of the map after.
        usable.sort(key=lambda p: distance(p, bomb))
    count = min(round(lerp(shape["min"], shape["max"], t ** 0.9)), len(usable))
    chosen = usable[:count] if bomb else rng.sample(usable, count)
    if not bomb:
        rng.shuffle(chosen)
    wave = max(1, min(count, round(lerp(1, shape["wave"], t))))
    # The last stretch ends with a boss, the final soldier of the level. The boss is worth several
    # soldiers, so the rest of a boss level are drawn as if BOSS_EASE earlier: the step the boss
    # brings is not a cliff.
    if t >= shape["boss_from"] and count >= 3:
        types = level_types(rng, max(0.0, t - BOSS_EASE), len(chosen) - 1) + ["BossA"]
        # The boss holds the ground: up on a roof behind its parapet he shows no more than his head
        # to a player at its foot, and fought from there he is a wall, not a step up the ladder.
        ground = [i for i, p in enumerate(chosen) if p[1] == 0]
        if ground and chosen[-1][1] != 0:
            i = ground[-1]
            chosen[i], chosen[-1] = chosen[-1], chosen[i]
    else:
        types = level_types(rng, t, len(chosen))
    focus = bomb if bomb else (sum(p[0] for p in chosen) / count, 0, sum(p[2] for p in chosen) / count)
    facing = yaw_towards(spawn, game_map.get("looks", {}).get(spawn, focus))
    record = {
        "level": n,
        "playerSpwanPosition": pose(spawn, facing),
        "playerRotationAngle": facing,
        "enemiesWave": wave,
        "grenades": round(lerp(0, 4, t)),
        "enemies": [{"type": ty, "post": pose(p, yaw_towards(p, spawn))} for ty, p in zip(types, chosen)],
    }
    if bomb:
        record["bomb"] = pose(bomb, 0)
    return record


def write_table(file_name, environment, count_of, game_map, shape, seed, bomb_sites=None):
    rng = random.Random(seed)
    levels = [level_record(environment, n, count_of, rng, game_map, shape, bomb_sites) for n in range(1, count_of + 1)]
    path = os.path.join(HERE, file_name)
    with open(path, "w") as out:
        out.write('{\n"environment": %s,\n"levels": [\n' % json.dumps(environment))
        for i, level in enumerate(levels):
            enemies = level.pop("enemies")
            head = json.dumps(level)[:-1]
            out.write(head + ', "enemies": [\n')
            out.write(",\n".join("  " + json.dumps(e) for e in enemies))
            out.write("\n]}" + ("," if i + 1 < len(levels) else "") + "\n")
        out.write("]\n}\n")
    print("wrote", path, "with", len(levels), "levels")


def main():
    write_table("shipment.json", "Shipment", 36, SHIPMENT,
                {"min": 3, "max": 11, "wave": 3, "boss_from": 1.0}, seed=2)
    write_table("desert.json", "Desert", 30, DESERT,
                {"min": 3, "max": 10, "wave": 3, "boss_from": 1.0}, seed=3)
    write_table("snow.json", "Snow", 15, SNOW,
                {"min": 3, "max": 9, "wave": 3, "boss_from": 1.0}, seed=5)
    write_table("bomb_defuse.json", "BombDiffuse", 15, SNOW,
                {"min": 3, "max": 10, "wave": 3, "boss_from": 0.8}, seed=7, bomb_sites=BOMB_SITES)


if __name__ == "__main__":
    main()
