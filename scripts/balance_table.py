"""Reads match event journals (emberwake --events) and prints a table of how the lives went, one
column per map. A death's cause is the source of the hit that brought the victim to 0 health in
the same moment; a death without one came from the kill layer (the trap)."""

import json
import statistics
import sys
from collections import Counter, defaultdict

CAUSES = ["fireball", "explosion", "burn", "lava", "kill layer"]
BANDS = [(0, 2), (2, 4), (4, 6), (6, 8), (8, 10), (10, float("inf"))]


def read(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def summarise(events):
    spawn, players, difficulty, last_hit = {}, set(), {}, {}
    lives, kills = [], Counter()
    causes, band_deaths = Counter(), Counter()
    rating = None
    for e in events:
        kind = e["type"]
        if kind == "spawn":
            spawn[e["id"]] = e["t"]
            if e["player"]:
                players.add(e["id"])
            else:
                difficulty[e["id"]] = e["difficulty"]
        elif kind == "hit":
            last_hit[e["victim"]] = e
        elif kind == "death":
            hit = last_hit.get(e["id"])
            cause = hit["source"] if hit and hit["hp"] <= 0 and abs(hit["t"] - e["t"]) < 1e-6 else "kill layer"
            causes[cause] += 1
            if e["killer"] in players:
                kills[e["killer"]] += 1
            if e["id"] in players:
                lives.append((e["t"] - spawn.get(e["id"], 0.0), e["level"], e["id"]))
            elif e["id"] in difficulty:
                d = difficulty[e["id"]]
                band_deaths[next(i for i, (lo, hi) in enumerate(BANDS) if lo <= d < hi or (d < 0 and i == 0))] += 1
        elif kind == "game_over":
            rating = e["rating"] + e["ratingChange"]
    return lives, kills, causes, band_deaths, rating


def main(paths):
    by_map = defaultdict(list)
    for path in paths:
        events = read(path)
        if events and events[0]["type"] == "match_start":
            by_map[events[0]["map"]].append(events)
    rows = defaultdict(dict)
    for map_id, runs in sorted(by_map.items()):
        all_lives, all_kills, causes, bands, ratings = [], Counter(), Counter(), Counter(), []
        for events in runs:
            lives, kills, c, b, rating = summarise(events)
            all_lives += lives
            all_kills.update(kills)
            causes.update(c)
            bands.update(b)
            if rating is not None:
                ratings.append(rating)
        col = f"map {map_id} ({len(runs)} runs)"
        rows["lives"][col] = str(len(all_lives))
        rows["median life (s)"][col] = f"{statistics.median(l[0] for l in all_lives):.1f}" if all_lives else "-"
        rows["median level at death"][col] = f"{statistics.median(l[1] + 1 for l in all_lives):g}" if all_lives else "-"
        rows["kills per life"][col] = f"{sum(all_kills.values()) / len(all_lives):.2f}" if all_lives else "-"
        total = sum(causes.values()) or 1
        for cause in CAUSES:
            rows[f"deaths by {cause}"][col] = f"{100 * causes[cause] / total:.0f} %"
        bot_total = sum(bands.values()) or 1
        for i, (lo, hi) in enumerate(BANDS):
            label = f"bot deaths, difficulty {lo}-{hi:g}" if hi != float("inf") else f"bot deaths, difficulty {lo}+"
            rows[label][col] = f"{100 * bands[i] / bot_total:.0f} %"
        rows["rating after the run (median)"][col] = f"{statistics.median(ratings):g}" if ratings else "-"
    cols = [f"map {m} ({len(r)} runs)" for m, r in sorted(by_map.items())]
    width = max(len(k) for k in rows) + 2
    print("| " + "what".ljust(width) + " | " + " | ".join(cols) + " |")
    print("|" + "-" * (width + 2) + "|" + "|".join("-" * (len(c) + 2) for c in cols) + "|")
    for label, values in rows.items():
        print("| " + label.ljust(width) + " | " + " | ".join(values.get(c, "-").ljust(len(c)) for c in cols) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
