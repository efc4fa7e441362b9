/*
 * Turns an arena's JSON text into a checked ArenaLayout, and answers whether a point stands on the
 * floor that the layout describes. Load fetches the text and FromJsonText walks it through one
 * Reader, which carries the file name so that a fault can name its entry. The order of reading
 * matters: islands and bridges come first, because the rim, spawn points, trap, pick-up and pools
 * are then tested against them through SafeFloorExtent and OnSafeFloor, and obstacles are tested
 * against the spawn points. A fault throws, so a caller gets either a whole layout or none.
 */
#include "content/arena_layout.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/json_reader.h"
#include "engine/core/number_text.h"
#include "engine/platform/resources.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using nlohmann::json;

constexpr float kPi = 3.14159265f;

// Reads one layout file; every fault names the file and the entry it was found in.
class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  // Marked noreturn so that the kind readers below can end in a call to Fail without returning a
  // value.
  [[noreturn]] void Fail(const std::string& entry, const std::string& problem) const {
    throw engine::AuthoringError(file_, entry, problem);
  }

  engine::JsonReader At(const json& value, const std::string& entry) const {
    return engine::JsonReader(value, file_, entry);
  }
  // Returns a reference into the parsed document, so the root json must outlive what is read
  // through it; FromJsonText keeps root alive until it returns.
  const json& Member(const json& object, const std::string& entry, const char* name) const {
    return At(object, entry).Member(name).Value();
  }
  // Null means the member was not found; callers then leave the field at the default its struct
  // gave it.
  const json* Optional(const json& object, const std::string& entry, const char* name) const {
    const std::optional<engine::JsonReader> found = At(object, entry).Find(name);
    return found ? &found->Value() : nullptr;
  }

  // Every coordinate and setting of an arena lies well within a million units.
  float Number(const json& value, const std::string& entry) const { return At(value, entry).Float(-1e6f, 1e6f); }
  float NumberIn(const json& value, const std::string& entry, float low, float high) const {
    return At(value, entry).Float(low, high);
  }
  int Whole(const json& value, const std::string& entry, int low, int high) const {
    return At(value, entry).Int(low, high);
  }
  std::string Text(const json& value, const std::string& entry) const { return At(value, entry).NonEmptyString(); }
  const json& Array(const json& value, const std::string& entry) const { return At(value, entry).Array().Value(); }
  template <int N>
  glm::vec<N, float> Vector(const json& value, const std::string& entry) const {
    // The length must be checked before the loop, since indexing a const json array past its end
    // is undefined.
    At(value, entry).Array(N, N);
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) v[i] = Number(value[static_cast<size_t>(i)], Index(entry, i));
    return v;
  }
  // Three or four channels, each from 0 to 1. Starting from all ones makes a three-channel colour
  // opaque: [0.5, 0.2, 0.1] becomes (0.5, 0.2, 0.1, 1).
  Vec4 Color(const json& value, const std::string& entry) const {
    At(value, entry).Array(3, 4);
    Vec4 c(1.0f);
    for (size_t i = 0; i < value.size(); ++i) c[static_cast<int>(i)] = NumberIn(value[i], Index(entry, static_cast<int>(i)), 0.0f, 1.0f);
    return c;
  }

  // Members of the root have an empty parent entry, so they get no leading dot: "rimRadius", but
  // "trap.radius".
  static std::string Join(const std::string& entry, const char* name) {
    return entry.empty() ? std::string(name) : entry + "." + name;
  }
  static std::string Index(const std::string& entry, int i) { return entry + "[" + engine::IntToText(i) + "]"; }
  static std::string FloatText(float v) { return engine::FloatToFixedText(v, 2); }
  static std::string PointText(Vec2 p) {
    std::string text = "(";
    text += FloatText(p.x);
    text += ", ";
    text += FloatText(p.y);
    text += ")";
    return text;
  }

 private:
  // An owned copy, so the Reader does not depend on the caller's string_view staying valid.
  std::string file_;
};

// The lower bound of 0.001 shuts out zero as well as negatives. Values for which zero is allowed,
// such as the lava's speed, go through NumberIn instead.
float ReadPositive(const Reader& r, const json& object, const std::string& entry, const char* name, float max) {
  return r.NumberIn(r.Member(object, entry, name), Reader::Join(entry, name), 0.001f, max);
}

// Keeps the file's order and hands readOne each element with its indexed entry, such as
// "pools[2]", so nested faults name the right element. An empty array gives an empty vector; a
// caller that needs elements must check for them afterwards.
template <class T, class F>
std::vector<T> ReadList(const Reader& r, const json& value, const std::string& entry, F&& readOne) {
  std::vector<T> out;
  const json& list = r.Array(value, entry);
  for (size_t i = 0; i < list.size(); ++i) out.push_back(readOne(list[i], Reader::Index(entry, static_cast<int>(i))));
  return out;
}

ObstacleKind ReadObstacleKind(const Reader& r, const json& value, const std::string& entry) {
  const std::string kind = r.Text(value, entry);
  if (kind == "pillar") return ObstacleKind::kPillar;
  if (kind == "rock") return ObstacleKind::kRock;
  r.Fail(entry, "unknown obstacle kind '" + kind + "' (pillar or rock)");
}

DecorationKind ReadDecorationKind(const Reader& r, const json& value, const std::string& entry) {
  const std::string kind = r.Text(value, entry);
  if (kind == "boulder") return DecorationKind::kBoulder;
  if (kind == "crystal") return DecorationKind::kCrystal;
  if (kind == "brazier") return DecorationKind::kBrazier;
  if (kind == "bones") return DecorationKind::kBones;
  r.Fail(entry, "unknown decoration kind '" + kind + "' (boulder, crystal, brazier or bones)");
}

// The pools and the gliders: scenery that only looks.
void ReadScenery(const Reader& r, const json& root, ArenaLayout& layout) {
  if (const json* pools = r.Optional(root, "", "pools")) {
    layout.pools = ReadList<ArenaPool>(r, *pools, "pools", [&](const json& v, const std::string& e) {
      ArenaPool pool;
      pool.position = r.Vector<2>(r.Member(v, e, "position"), e + ".position");
      if (const json* n = r.Optional(v, e, "resolution"))
        pool.resolution = r.Whole(*n, e + ".resolution", 1, 128);
      if (const json* s = r.Optional(v, e, "scale")) pool.scale = r.NumberIn(*s, e + ".scale", 0.05f, 5.0f);
      if (const json* l = r.Optional(v, e, "level")) pool.level = r.NumberIn(*l, e + ".level", -1.0f, 0.0f);
      if (const json* d = r.Optional(v, e, "depth")) pool.depth = r.NumberIn(*d, e + ".depth", 0.1f, 1.2f);
      // Level and depth are measured from the same height, with the basin's floor at −depth: level
      // −0.5 with depth 0.4 fails, as −0.5 lies below −0.4. Testing after both are read covers a
      // file that gives one and leaves the other at its default.
      if (pool.level <= -pool.depth) r.Fail(e + ".level", "lies at or below the basin's floor");
      if (const json* c = r.Optional(v, e, "shallowColor"))
        pool.shallowColor = r.Color(*c, e + ".shallowColor");
      if (const json* c = r.Optional(v, e, "deepColor")) pool.deepColor = r.Color(*c, e + ".deepColor");
      if (const json* f = r.Optional(v, e, "depthFade"))
        pool.depthFade = r.NumberIn(*f, e + ".depthFade", 0.01f, 10.0f);
      if (const json* f = r.Optional(v, e, "foamWidth"))
        pool.foamWidth = r.NumberIn(*f, e + ".foamWidth", 0.0f, 5.0f);
      if (const json* p = r.Optional(v, e, "pixelSize"))
        pool.pixelSize = r.NumberIn(*p, e + ".pixelSize", 1.0f, 32.0f);
      // Whole, with its kerb, on one island and clear of the island's scorched edge.
      const float half = 5.0f * pool.scale + 0.35f;
      // The half side of the square tested is 5 × scale plus 0.35 for the kerb: at scale 1 it is
      // 5.35, which puts the corners about 7.57 units from the pool's centre.
      bool inside = false;
      for (const ArenaIsland& island : layout.islands) {
        // A layout holding one island and no bridges lets OnSafeFloor test that island alone.
        // Testing the real layout would accept a pool with its corners on different islands or on
        // a bridge.
        ArenaLayout single;
        single.islands = {island};
        // Shrinks the outline about its centre and keeps the number of sides. An island with a
        // radius under 0.9 gets a negative one here, which no point can satisfy.
        single.islands[0].radius = island.radius - 0.9f;
        bool all = true;
        // Four corners are enough because an island's outline is convex: if they are all inside,
        // so is the square between them.
        for (Vec2 corner : {Vec2(-half, -half), Vec2(half, -half), Vec2(half, half), Vec2(-half, half)})
          all = all && single.OnSafeFloor(pool.position + corner);
        inside = inside || all;
      }
      if (!inside) r.Fail(e, "does not lie whole on one island, clear of its edge");
      return pool;
    });
  }
  if (const json* gliders = r.Optional(root, "", "gliders")) {
    layout.gliders = ReadList<ArenaGlider>(r, *gliders, "gliders", [&](const json& v, const std::string& e) {
      ArenaGlider g;
      const std::string kind = r.Text(r.Member(v, e, "kind"), e + ".kind");
      if (kind == "raft") {
        g.kind = GliderKind::kRaft;
      } else if (kind == "banner") {
        g.kind = GliderKind::kBanner;
      } else if (kind == "ember") {
        g.kind = GliderKind::kEmber;
      } else {
        r.Fail(e + ".kind", "unknown glider kind '" + kind + "' (raft, banner or ember)");
      }
      if (const json* s = r.Optional(v, e, "scale")) g.scale = r.NumberIn(*s, e + ".scale", 0.05f, 20.0f);
      g.points = ReadList<Vec3>(r, r.Member(v, e, "points"), e + ".points",
                                [&](const json& p, const std::string& pe) { return r.Vector<3>(p, pe); });
      g.orients = ReadList<Vec3>(r, r.Member(v, e, "orients"), e + ".orients",
                                 [&](const json& p, const std::string& pe) { return r.Vector<3>(p, pe); });
      // Must come before the spacing test below, where a single point would be compared with
      // itself.
      if (g.points.size() < 2) r.Fail(e + ".points", "needs at least two points");
      // Each point is paired with the orientation at the same index, so the two lists must match
      // in length.
      if (g.orients.size() != g.points.size())
        r.Fail(e + ".orients", "has " + engine::IntToText(static_cast<int64_t>(g.orients.size())) +
                                   " entries; points has " +
                                   engine::IntToText(static_cast<int64_t>(g.points.size())));
      // The modulo joins the last point to the first, so the closing leg of the loop is tested
      // like the others.
      for (size_t i = 0; i < g.points.size(); ++i) {
        const Vec3 d = g.points[(i + 1) % g.points.size()] - g.points[i];
        // Compares squared lengths, 6 being about 2.45 squared: a step of (2, 0, 1) gives 5 and
        // fails, while (2, 0, 2) gives 8 and passes.
        if (glm::dot(d, d) < 6.0f)
          r.Fail(Reader::Index(e + ".points", static_cast<int>(i)),
                 "lies within 2.45 units of the next point: the glider would never travel");
      }
      return g;
    });
  }
}

}  // namespace

// Tests the point against each island as a regular polygon, then against each bridge as a
// rectangle; the first hit answers, and points exactly on an edge count as on the floor. For an
// island, the point is projected on the middle direction of its sector and compared with the
// edge's distance. With radius 10 and 8 sides that distance is 10 × cos 22.5° = 9.24, so a point
// 9.5 units out is inside towards a corner (projection 8.78) and outside towards the middle of an
// edge.
bool ArenaLayout::OnSafeFloor(Vec2 point) const {
  for (const ArenaIsland& island : islands) {
    const Vec2 d = point - island.center;
    const float sector = 2.0f * kPi / static_cast<float>(island.sides);
    float angle = std::atan2(d.y, d.x);
    // atan2 gives −π to π; the shift makes sectors count up from 0. With 8 sides, −90° becomes
    // 270°, which is sector 6 with its middle at 292.5°.
    if (angle < 0.0f) angle += 2.0f * kPi;
    // The outline's corners sit at angles k × sector; test against the edge of this point's sector.
    const float mid = (std::floor(angle / sector) + 0.5f) * sector;
    if (d.x * std::cos(mid) + d.y * std::sin(mid) <= island.radius * std::cos(sector * 0.5f)) return true;
  }
  for (const ArenaBridge& bridge : bridges) {
    const Vec2 axis = bridge.to - bridge.from;
    const float length = glm::length(axis);
    // A bridge without length has no direction, and dividing by zero would fill dir with NaN.
    // FromJsonText rejects such bridges, but a layout filled in by other code can still hold one.
    if (length <= 0.0f) continue;
    const Vec2 dir = axis / length;
    const Vec2 d = point - bridge.from;
    const float along = glm::dot(d, dir);
    // The 2D cross product with a unit direction is the signed distance from the centre line. On a
    // bridge from (0, 0) to (10, 0) of width 4, the point (5, 1.5) gives along 5 and across −1.5,
    // within the half width of 2. The ends are cut square at from and to, so a bridge must reach
    // into an island to leave no gap.
    const float across = d.x * dir.y - d.y * dir.x;
    if (along >= 0.0f && along <= length && std::abs(across) <= bridge.width * 0.5f) return true;
  }
  return false;
}

// An upper bound on how far the floor reaches from the origin, not from the floor's own middle: an
// island at (10, 0) with radius 5 gives 15. Bridge ends add the full width, more than their
// corners need, so the result can exceed the true reach.
float ArenaLayout::SafeFloorExtent() const {
  float extent = 0.0f;
  for (const ArenaIsland& i : islands) extent = std::max(extent, glm::length(i.center) + i.radius);
  for (const ArenaBridge& b : bridges)
    extent = std::max({extent, glm::length(b.from) + b.width, glm::length(b.to) + b.width});
  return extent;
}

// Later steps read fields that earlier ones filled in, so keep the floor before whatever calls
// OnSafeFloor or SafeFloorExtent, and the spawn points before the obstacles. `file` is used for
// naming faults and is stored in the layout; nothing is opened here.
ArenaLayout ArenaLayout::FromJsonText(std::string_view text, std::string_view file) {
  const Reader r(file);
  const json root = engine::ParseAuthoredJson(text, std::string(file));
  if (!root.is_object()) r.Fail("", "must hold one object");

  ArenaLayout layout;
  layout.file = std::string(file);
  layout.scene = r.Text(r.Member(root, "", "scene"), "scene");
  layout.mapId = r.Whole(r.Member(root, "", "mapId"), "mapId", 0, 1);
  layout.maxCharacters = r.Whole(r.Member(root, "", "maxCharacters"), "maxCharacters", 1, 64);
  // The upper limit, 2 to the power 30, fits in an int, and the lower limit of 0 keeps the cast to
  // unsigned from changing the value.
  if (const json* seed = r.Optional(root, "", "seed")) layout.seed = static_cast<uint32_t>(r.Whole(*seed, "seed", 0, 1 << 30));

  const json& floor = r.Member(root, "", "safeFloor");
  layout.islands = ReadList<ArenaIsland>(r, r.Member(floor, "safeFloor", "islands"), "safeFloor.islands",
                                         [&](const json& v, const std::string& e) {
                                           ArenaIsland island;
                                           island.center = r.Vector<2>(r.Member(v, e, "center"), e + ".center");
                                           island.radius = ReadPositive(r, v, e, "radius", 200.0f);
                                           if (const json* s = r.Optional(v, e, "sides")) island.sides = r.Whole(*s, e + ".sides", 8, 128);
                                           return island;
                                         });
  // An empty array passes ReadList, so it has to be caught here.
  if (layout.islands.empty()) r.Fail("safeFloor.islands", "needs at least one island");
  if (const json* bridges = r.Optional(floor, "safeFloor", "bridges")) {
    layout.bridges = ReadList<ArenaBridge>(r, *bridges, "safeFloor.bridges", [&](const json& v, const std::string& e) {
      ArenaBridge bridge;
      bridge.from = r.Vector<2>(r.Member(v, e, "from"), e + ".from");
      bridge.to = r.Vector<2>(r.Member(v, e, "to"), e + ".to");
      bridge.width = ReadPositive(r, v, e, "width", 50.0f);
      // Keeps the bridge's direction well defined for OnSafeFloor, which divides by this length.
      if (glm::length(bridge.to - bridge.from) < 0.5f) r.Fail(e, "from and to are less than 0.5 units apart");
      return bridge;
    });
  }
  layout.rimRadius = ReadPositive(r, root, "", "rimRadius", 500.0f);
  // Needs the islands and bridges already read. The rim must lie at least one unit past the
  // floor's reach: with a reach of 24, a rimRadius of 24.5 fails and 25 passes.
  if (layout.rimRadius < layout.SafeFloorExtent() + 1.0f)
    r.Fail("rimRadius", Reader::FloatText(layout.rimRadius) + " does not leave lava around the safe floor (it reaches " +
                            Reader::FloatText(layout.SafeFloorExtent()) + ")");

  layout.spawnPoints = ReadList<Vec2>(r, r.Member(root, "", "spawnPoints"), "spawnPoints",
                                      [&](const json& v, const std::string& e) { return r.Vector<2>(v, e); });
  // The count must match exactly; spare points are refused as well as missing ones.
  if (static_cast<int>(layout.spawnPoints.size()) != layout.maxCharacters)
    r.Fail("spawnPoints", "has " + engine::IntToText(static_cast<int64_t>(layout.spawnPoints.size())) +
                              " points; maxCharacters asks for " + engine::IntToText(layout.maxCharacters));
  for (size_t i = 0; i < layout.spawnPoints.size(); ++i) {
    if (!layout.OnSafeFloor(layout.spawnPoints[i]))
      r.Fail(Reader::Index("spawnPoints", static_cast<int>(i)), Reader::PointText(layout.spawnPoints[i]) + " is not on the safe floor");
  }

  if (const json* obstacles = r.Optional(root, "", "obstacles")) {
    layout.obstacles = ReadList<ArenaObstacle>(r, *obstacles, "obstacles", [&](const json& v, const std::string& e) {
      ArenaObstacle o;
      o.kind = ReadObstacleKind(r, r.Member(v, e, "kind"), e + ".kind");
      o.position = r.Vector<2>(r.Member(v, e, "position"), e + ".position");
      o.radius = ReadPositive(r, v, e, "radius", 20.0f);
      o.height = ReadPositive(r, v, e, "height", 50.0f);
      // The centre must keep the obstacle's radius plus 0.6 from each spawn point: a pillar of
      // radius 1.5 has to stand at least 2.1 units away. This relies on spawnPoints having been
      // read above.
      for (size_t s = 0; s < layout.spawnPoints.size(); ++s) {
        if (glm::length(layout.spawnPoints[s] - o.position) < o.radius + 0.6f)
          r.Fail(e, "stands on spawnPoints[" + engine::IntToText(static_cast<int64_t>(s)) + "]");
      }
      return o;
    });
  }

  const json& trap = r.Member(root, "", "trap");
  layout.trap.position = r.Vector<2>(r.Member(trap, "trap", "position"), "trap.position");
  layout.trap.radius = ReadPositive(r, trap, "trap", "radius", 10.0f);
  layout.trap.vents = r.Whole(r.Member(trap, "trap", "vents"), "trap.vents", 1, 16);
  layout.trap.effect = r.Text(r.Member(trap, "trap", "effect"), "trap.effect");
  // Tests the centre alone; the trap's radius plays no part in it.
  if (!layout.OnSafeFloor(layout.trap.position)) r.Fail("trap.position", "is not on the safe floor");

  const json& pickup = r.Member(root, "", "pickup");
  layout.pickup.position = r.Vector<2>(r.Member(pickup, "pickup", "position"), "pickup.position");
  layout.pickup.radius = ReadPositive(r, pickup, "pickup", "radius", 5.0f);
  layout.pickup.cooldown = ReadPositive(r, pickup, "pickup", "cooldown", 600.0f);
  if (const json* o = r.Optional(pickup, "pickup", "labelOffset")) layout.pickup.labelOffset = r.Vector<3>(*o, "pickup.labelOffset");
  if (!layout.OnSafeFloor(layout.pickup.position)) r.Fail("pickup.position", "is not on the safe floor");

  const json& lava = r.Member(root, "", "lava");
  layout.lava.tileSize = r.NumberIn(r.Member(lava, "lava", "tileSize"), "lava.tileSize", 0.25f, 5.0f);
  // The safe floor is at y = 0, so a top limit of 0 keeps the lava's level from being set above
  // it.
  layout.lava.level = r.NumberIn(r.Member(lava, "lava", "level"), "lava.level", -2.0f, 0.0f);
  layout.lava.maxActivationDistance = ReadPositive(r, lava, "lava", "maxActivationDistance", 500.0f);
  layout.lava.speed = r.NumberIn(r.Member(lava, "lava", "speed"), "lava.speed", 0.0f, 20.0f);
  layout.lava.startColor = r.Color(r.Member(lava, "lava", "startColor"), "lava.startColor");
  layout.lava.endColor = r.Color(r.Member(lava, "lava", "endColor"), "lava.endColor");
  layout.lava.glowColor = r.Color(r.Member(lava, "lava", "glowColor"), "lava.glowColor");
  if (const json* e = r.Optional(lava, "lava", "embers")) layout.lava.embers = r.Text(*e, "lava.embers");

  if (const json* lights = r.Optional(root, "", "lights")) {
    layout.lights = ReadList<ArenaLight>(r, *lights, "lights", [&](const json& v, const std::string& e) {
      ArenaLight l;
      l.position = r.Vector<3>(r.Member(v, e, "position"), e + ".position");
      // Color accepts a fourth channel and checks its range, but the conversion to Vec3 drops it,
      // so alpha has no effect on a light.
      l.color = Vec3(r.Color(r.Member(v, e, "color"), e + ".color"));
      l.intensity = r.NumberIn(r.Member(v, e, "intensity"), e + ".intensity", 0.0f, 10.0f);
      l.range = ReadPositive(r, v, e, "range", 100.0f);
      return l;
    });
  }
  if (const json* decoration = r.Optional(root, "", "decoration")) {
    layout.decoration = ReadList<ArenaDecoration>(r, *decoration, "decoration", [&](const json& v, const std::string& e) {
      ArenaDecoration d;
      d.kind = ReadDecorationKind(r, r.Member(v, e, "kind"), e + ".kind");
      d.position = r.Vector<2>(r.Member(v, e, "position"), e + ".position");
      if (const json* s = r.Optional(v, e, "scale")) d.scale = r.NumberIn(*s, e + ".scale", 0.05f, 20.0f);
      if (const json* y = r.Optional(v, e, "yaw")) d.yaw = r.Number(*y, e + ".yaw");
      return d;
    });
  }
  if (const json* colors = r.Optional(root, "", "colors")) {
    if (const json* c = r.Optional(*colors, "colors", "floor")) layout.colors.floor = r.Color(*c, "colors.floor");
    if (const json* c = r.Optional(*colors, "colors", "floorEdge")) layout.colors.floorEdge = r.Color(*c, "colors.floorEdge");
    if (const json* c = r.Optional(*colors, "colors", "rock")) layout.colors.rock = r.Color(*c, "colors.rock");
    if (const json* c = r.Optional(*colors, "colors", "rim")) layout.colors.rim = r.Color(*c, "colors.rim");
  }
  if (const json* over = r.Optional(root, "", "gameOver")) {
    if (const json* p = r.Optional(*over, "gameOver", "modelPosition"))
      layout.gameOver.modelPosition = r.Vector<3>(*p, "gameOver.modelPosition");
    if (const json* v = r.Optional(*over, "gameOver", "viewport")) {
      const engine::Vec4 rect = r.Vector<4>(*v, "gameOver.viewport");
      // Vector has already made sure of four entries, so the indexing is in range, but it allows
      // values up to a million; this pass narrows each to a fraction of the screen.
      for (int i = 0; i < 4; ++i) r.NumberIn((*v)[static_cast<size_t>(i)], Reader::Index("gameOver.viewport", i), 0.0f, 1.0f);
      // The entries are x, y, width and height. Each can be in range while the rectangle still
      // runs off the screen: x 0.6 with width 0.5 reaches 1.1 and fails.
      if (rect.x + rect.z > 1.0f || rect.y + rect.w > 1.0f || rect.z <= 0.0f || rect.w <= 0.0f)
        r.Fail("gameOver.viewport", "must be a non-empty rectangle inside the screen");
      layout.gameOver.x = rect.x;
      layout.gameOver.y = rect.y;
      layout.gameOver.width = rect.z;
      layout.gameOver.height = rect.w;
    }
  }
  // Has to follow the islands, since each pool is tested against them; with none read, every pool
  // would be refused.
  ReadScenery(r, root, layout);
  return layout;
}

ArenaLayout ArenaLayout::Load(const engine::Resources& resources, std::string_view path) {
  const auto text = resources.LoadText(path);
  // The entry is left empty because the fault is with the file as a whole; the message names the
  // assets directory that was searched.
  if (!text) throw engine::AuthoringError(std::string(path), "", "cannot be read from " + resources.AssetsDir());
  // The path doubles as the file name in faults, and `text` owns the characters that FromJsonText
  // views while it runs.
  return FromJsonText(*text, path);
}

}  // namespace content
