#!/usr/bin/env python3
"""Writes the zombie mode's level table (zombie.json) for the ruined town of scene 4.

Each level is a place the player holds (the square, the church, the petrol station, inside the
boarded-up bakery or farmhouse...), the town's blockades that shape the way the dead come, and the
spawn points they come from, nearest the player first. Difficulty rises smoothly from a gentle
first level to a last one that tests a practised player: more waves, bigger waves, more runners
among the walkers, tougher zombies, more of them out at once, shorter breathers between waves.

Run from anywhere: python3 content/levels/generate_zombie_levels.py
The output is deterministic; the game checks the file when it loads it.
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = 15

# ---- the town: where the player may start (feet, yaw) and where the dead come from ----

STARTS = {
    "square_south": ((0, 0, -7), 0),
    "square_north": ((0, 0, 7), 180),
    "fountain_east": ((6, 0, 2), 270),
    "church_steps": ((17, 0, 15.2), 180),
    "church_nave": ((17, 0, 22.5), 180),
    "grave_path": ((24.5, 0, 12), 45),
    "petrol": ((24, 0, -16), 0),
    "bakery": ((-10.5, 0, 18), 90),
    "farmhouse": ((-21, 0, -18), 90),
    "cross_west": ((-30, 0, 0), 90),
    "cross_east": ((30, 0, 0), 270),
    "main_north": ((0, 0, 24), 180),
}

# An ammunition box a few steps from each start, out of the way.
AMMO = {
    "square_south": (-1.5, 0, -9), "square_north": (1.5, 0, 9), "fountain_east": (8, 0, 2),
    "church_steps": (14.5, 0, 14.5), "church_nave": (13.0, 0, 19.2), "grave_path": (23, 0, 10),
    "petrol": (24, 0, -18.5), "bakery": (-12.5, 0, 18), "farmhouse": (-23, 0, -18),
    "cross_west": (-30, 0, 2.5), "cross_east": (30, 0, -2.5), "main_north": (2.5, 0, 24),
}

SPAWNS = {
    # the roads out, past the town's gates
    "north_road": (0, 0, 51), "south_road": (0, 0, -51), "east_road": (51, 0, 0), "west_road": (-51, 0, 0),
    # between the graves
    "grave_a": (34.3, 0, 29.6), "grave_b": (41.7, 0, 16.8), "grave_c": (31.7, 0, 39.2),
    # the gardens behind the north-west fence
    "garden_a": (-16, 0, 38), "garden_b": (-32, 0, 36), "garden_c": (-42, 0, 31),
    # the lot behind the south-east fence
    "lot_a": (14, 0, -42), "lot_b": (31, 0, -40), "lot_c": (42, 0, -43),
    # the farmyard behind its fence
    "yard_a": (-24, 0, -40), "yard_b": (-43, 0, -41), "yard_c": (-16, 0, -42),
    # inside: the ruin, the boarded pharmacy (they break out), the kiosk; behind the church
    "ruin": (-28.5, 0, 14), "pharmacy": (10, 0, -22), "kiosk": (33, 0, -26.5), "church_back": (17, 0, 40),
}

# ---- the levels: where the player holds out, what is blocked, where the dead come from ----

SCENARIOS = [
    ("square_south", ["SquareCover"], ["ruin", "pharmacy", "church_back", "grave_a"]),
    ("square_north", ["SquareCover"], ["grave_a", "ruin", "pharmacy", "garden_a"]),
    ("church_steps", ["ChurchPews"], ["grave_a", "grave_b", "church_back", "garden_a", "pharmacy"]),
    ("petrol", ["PetrolWrecks"], ["lot_a", "lot_b", "kiosk", "pharmacy", "lot_c"]),
    ("bakery", ["Alleys"], ["garden_a", "garden_b", "ruin", "west_road", "north_road", "church_back"]),
    ("cross_east", ["EastStreet", "GraveGate"], ["grave_b", "grave_a", "east_road", "lot_b", "church_back", "kiosk"]),
    ("farmhouse", ["FarmCarts"], ["yard_a", "yard_c", "yard_b", "west_road", "south_road", "pharmacy"]),
    ("fountain_east", ["SquareCover", "NorthStreet", "SouthStreet"],
     ["pharmacy", "ruin", "grave_a", "east_road", "west_road", "kiosk", "garden_a"]),
    ("grave_path", ["GraveGate"], ["grave_a", "grave_b", "grave_c", "church_back", "east_road", "lot_a", "pharmacy"]),
    ("church_nave", ["ChurchPews", "EastStreet"],
     ["grave_a", "church_back", "garden_a", "north_road", "east_road", "ruin", "grave_b", "pharmacy"]),
    ("cross_west", ["WestStreet", "Alleys"],
     ["garden_b", "garden_c", "yard_a", "yard_b", "west_road", "ruin", "garden_a", "yard_c"]),
    ("bakery", ["NorthStreet", "Alleys", "WestStreet"],
     ["garden_a", "garden_b", "garden_c", "ruin", "north_road", "west_road", "church_back", "yard_a"]),
    ("main_north", ["GraveGate", "WestStreet"],
     ["garden_a", "church_back", "grave_a", "grave_c", "north_road", "ruin", "garden_b", "pharmacy", "grave_b"]),
    ("farmhouse", ["FarmCarts", "SouthStreet"],
     ["south_road", "west_road", "yard_a", "yard_b", "yard_c", "pharmacy", "lot_a", "ruin", "garden_c"]),
    ("square_south", ["SquareCover", "Alleys"],
     ["pharmacy", "ruin", "grave_a", "lot_a", "garden_a", "yard_a", "church_back", "kiosk", "north_road", "south_road",
      "east_road", "west_road"]),
]

assert len(SCENARIOS) == LEVELS
assert set(AMMO) == set(STARTS)


def lerp(a, b, t):
    return a + (b - a) * t


def wave_types(share):
    """Templates for a wave with about `share` runners (each template gets a fair coin per zombie)."""
    if share < 0.15:
        return ["Zombie"]
    if share < 0.4:
        return ["Zombie", "Zombie", "ZombieRunner"]
    if share < 0.55:
        return ["Zombie", "ZombieRunner"]
    return ["ZombieRunner", "Zombie", "ZombieRunner"]


def level(n):
    t = (n - 1) / (LEVELS - 1)
    start, blockades, spawn_names = SCENARIOS[n - 1]
    (pos, yaw) = STARTS[start]
    waves = int(round(2 + 4 * t))
    # the level's zombies, split over its waves, each a third bigger than the one before
    total = 9 + 180 * t ** 1.6
    weights = [1 + 0.3 * k for k in range(waves)]
    runner_share = max(0.0, lerp(-0.2, 0.62, t))
    wave_list = []
    for k in range(waves):
        size = max(3, int(round(total * weights[k] / sum(weights))))
        # later waves of a level bring more runners
        share = min(0.75, runner_share + 0.05 * k) if runner_share > 0 else 0.0
        wave_list.append({"zombies": size, "types": wave_types(share)})
    points = min(len(spawn_names), 3 + int(round(7 * t)))
    chosen = spawn_names[:points]
    allowed = 2 + int(round(2 * t))
    spawn_points = [{"position": list(SPAWNS[s]), "maxAllowed": allowed} for s in chosen]
    far = max(math.dist(pos, SPAWNS[s]) for s in chosen)
    return {
        "level": n,
        "playerSpawn": {"position": list(pos), "yaw": yaw},
        "cash": int(round((500 + 250 * (n - 1)) / 50) * 50),
        "zombieHealth": int(round(40 + 80 * t)),
        "waveStartDelay": round(lerp(8, 5, t), 1),
        "maxSpawnDistance": math.ceil(max(30.0, far + 5)),
        "blockades": blockades,
        "ammo": {"position": list(AMMO[start])},
        "spawnPoints": spawn_points,
        "waves": wave_list,
    }


def main():
    levels = [level(n) for n in range(1, LEVELS + 1)]
    out = os.path.join(HERE, "zombie.json")
    with open(out, "w") as f:
        f.write('{\n"mode": "Zombie",\n"levels": [\n')
        f.write(",\n".join(json.dumps(l) for l in levels))
        f.write("\n]}\n")
    for l in levels:
        total = sum(w["zombies"] for w in l["waves"])
        print(f"level {l['level']:2}: {len(l['waves'])} waves, {total:3} zombies, health {l['zombieHealth']}, "
              f"{len(l['spawnPoints'])} spawn points x {l['spawnPoints'][0]['maxAllowed']}")


if __name__ == "__main__":
    main()
