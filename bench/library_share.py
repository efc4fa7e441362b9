#!/usr/bin/env python3
"""Library share: our code's instructions against Bullet's and Detour's, over a steady stretch.

  bench/library_share.py SHORT.callgrind LONG.callgrind [--top N]

Both files are callgrind profiles of the same match, one run longer than the other (e.g. 60 s and
600 s of game time); their difference is the steady stretch between, start-up and loading cancel
out. Instructions are exclusive (a function's own, not those of what it calls) and grouped by the
object they ran in: our program, Bullet (libBullet*, libLinearMath), Detour (libDetour*), Recast,
the C and C++ runtime, the rest. Inside our program the physics and navigation wrappers are told
apart by their functions' names. Prints the groups, the ratio ours : (Bullet + Detour), and the N
functions of the wrappers that cost the most (Bullet's inline code compiled into ours counts as
ours). bench/library_share runs the two matches and calls this.
"""

import re
import sys
from collections import defaultdict

# Our classes in engine/physics and engine/nav, and the Bullet callbacks they define.
PHYSICS = re.compile(
    r"engine::(PhysicsWorld|Collider|SphereCollider|BoxCollider|CylinderCollider|MeshCollider|RigidBody|"
    r"ColliderOwners|TouchingPairs|TriggerMeshOverlap|CollisionMatrix|\(anonymous namespace\)::"
    r"(DynamicsWorld|SphereMeshAlgorithm|TrianglesInBox|ClosestOnTriangle|IsTrigger|ForEachReceiver))"
)
NAV = re.compile(r"engine::(Navigation|NavAgent|NavMesh|NavMeshSource)\b")


def group_of(obj):
    name = obj.rsplit("/", 1)[-1]
    if name.startswith(("libBullet", "libLinearMath")):
        return "bullet"
    if name.startswith("libDetour"):
        return "detour"
    if name.startswith("libRecast"):
        return "recast"
    if name.startswith(("libc.so", "libm.so", "libstdc++", "libgcc_s", "ld-linux")):
        return "runtime"
    if name == "emberwake":
        return "ours"
    return "other"


def area_of(fn):
    if PHYSICS.search(fn):
        return "physics"
    if NAV.search(fn):
        return "nav"
    return "rest"


def read(path):
    """Exclusive instructions by (object, function name)."""
    names = {"ob": {}, "fn": {}}
    costs = defaultdict(int)
    obj = fn = ""
    skip_next = False

    def name(kind, value):
        m = re.match(r"\((\d+)\)(?: (.*))?", value)
        if not m:
            return value
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
        return names[kind].get(m.group(1), "?")

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            c = line[:1]
            if c.isdigit() or c in "+-*":
                if skip_next:  # the inclusive cost of the call above
                    skip_next = False
                    continue
                parts = line.split()
                if len(parts) >= 2:
                    costs[(obj, fn)] += int(parts[1])
                continue
            key, _, value = line.rstrip("\n").partition("=")
            if key == "ob":
                obj = name("ob", value)
            elif key == "fn":
                fn = name("fn", value)
            elif key in ("cob", "cfn"):
                name(key[1:], value)  # defines a compressed name for later use
            elif key == "calls":
                skip_next = True
    return costs


def main(argv):
    args = argv[1:]
    top = 15
    if "--top" in args:
        i = args.index("--top")
        top = int(args[i + 1])
        del args[i : i + 2]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    short, long_ = read(args[0]), read(args[1])
    diff = defaultdict(int)
    for k in set(short) | set(long_):
        diff[k] = long_.get(k, 0) - short.get(k, 0)

    groups = defaultdict(int)
    areas = defaultdict(int)
    wrappers = defaultdict(int)
    for (obj, fn), ir in diff.items():
        g = group_of(obj)
        groups[g] += ir
        if g == "ours":
            a = area_of(fn)
            areas[a] += ir
            if a != "rest":
                wrappers[(a, fn)] += ir

    libs = groups["bullet"] + groups["detour"]
    total = sum(groups.values())
    print("instructions of the stretch (the longer run minus the shorter), exclusive:")
    for g in ("ours", "bullet", "detour", "recast", "runtime", "other"):
        print(f"  {g:<9} {groups[g]:>16,}  {100.0 * groups[g] / max(total, 1):5.1f} %")
    for a, label in (("physics", "ours: physics wrappers"), ("nav", "ours: navigation wrappers"),
                     ("rest", "ours: everything else")):
        print(f"  {label:<26} {areas[a]:>16,}")
    print(f"ours : (bullet + detour) = {groups['ours'] / max(libs, 1):.3f}")
    print(f"physics + nav wrappers : (bullet + detour) = {(areas['physics'] + areas['nav']) / max(libs, 1):.3f}")
    print(f"physics wrappers : bullet = {areas['physics'] / max(groups['bullet'], 1):.3f}, "
          f"nav wrappers : detour = {areas['nav'] / max(groups['detour'], 1):.3f}")
    if top > 0:
        print(f"the wrappers' {top} costliest functions:")
        for (a, fn), ir in sorted(wrappers.items(), key=lambda kv: -kv[1])[:top]:
            print(f"  {ir:>14,}  {a:<7} {fn[:120]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
