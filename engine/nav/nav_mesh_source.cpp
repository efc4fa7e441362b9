#include "engine/nav/nav_mesh_source.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/json_reader.h"

namespace engine {

namespace {

// Entries are named under "navmesh", the member of an arena file that holds the source.
[[noreturn]] void Fail(std::string_view source, const std::string& entry, const std::string& what) {
  throw AuthoringError(std::string(source), entry.empty() ? "navmesh" : "navmesh." + entry, what);
}

// Builds the same path as Fail, so a fault found by the reader is named like one found here.
JsonReader At(const nlohmann::json& value, std::string_view source, const std::string& entry) {
  return JsonReader(value, std::string(source), entry.empty() ? "navmesh" : "navmesh." + entry);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rejects misspelled members, which would otherwise leave a default in place without a word. The
// caller must have checked that `object` is a JSON object, since key() throws the library's own
// exception on an array.
void CheckKeys(const nlohmann::json& object, std::initializer_list<const char*> known,
               std::string_view source, const std::string& entry) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) Fail(source, entry, "unknown member \"" + it.key() + "\"");
  }
}

float Number(const nlohmann::json& value, std::string_view source, const std::string& entry) {
  return At(value, source, entry).FiniteFloat();
}

// A bad component is reported under the entry of the whole vector, without its index.
Vec3 Vector(const nlohmann::json& value, std::string_view source, const std::string& entry) {
  if (!value.is_array() || value.size() != 3) Fail(source, entry, "expected [x, y, z]");
  return Vec3(Number(value[0], source, entry), Number(value[1], source, entry),
              Number(value[2], source, entry));
}

NavShape ShapeFromJson(const nlohmann::json& value, std::string_view source, const std::string& entry) {
  // With exactly one member, begin() is both the shape's kind and its body. {"disc": {"radius":
  // 14}} as the second walkable shape gives kind "disc" and the path "walkable[1].disc".
  if (!value.is_object() || value.size() != 1)
    Fail(source, entry, "expected one of {\"box\": …}, {\"disc\": …}, {\"mesh\": …}");
  const std::string kind = value.begin().key();
  const nlohmann::json& body = value.begin().value();
  const std::string where = entry + "." + kind;
  if (!body.is_object()) Fail(source, where, "expected an object");
  // Starts from NavShape's defaults, so an optional member left out keeps its value there: centre
  // at the origin, yaw 0, height 0, 32 segments. Ranges are left to ValidateShape.
  NavShape shape;
  if (kind == "box") {
    CheckKeys(body, {"center", "size", "yaw"}, source, where);
    shape.kind = NavShapeKind::kBox;
    if (body.contains("center")) shape.center = Vector(body["center"], source, where + ".center");
    // Required although NavShape has a default size, so a forgotten size is an error and not a
    // unit cube. The contains test also has to come before [], which must not be used on a const
    // object for a missing key.
    if (!body.contains("size")) Fail(source, where, "a box needs a size");
    shape.size = Vector(body["size"], source, where + ".size");
    if (body.contains("yaw")) shape.yaw = Number(body["yaw"], source, where + ".yaw");
  } else if (kind == "disc") {
    CheckKeys(body, {"center", "radius", "height", "segments"}, source, where);
    shape.kind = NavShapeKind::kDisc;
    if (body.contains("center")) shape.center = Vector(body["center"], source, where + ".center");
    if (!body.contains("radius")) Fail(source, where, "a disc needs a radius");
    shape.radius = Number(body["radius"], source, where + ".radius");
    if (body.contains("height")) shape.height = Number(body["height"], source, where + ".height");
    if (body.contains("segments")) {
      // get<int> would cut 12.5 down to 12, so fractions are turned away first. A value written as
      // 32.0 is refused too, because the parser stores it as floating point.
      if (!body["segments"].is_number_integer()) Fail(source, where + ".segments", "expected a whole number");
      shape.segments = body["segments"].get<int>();
    }
  } else if (kind == "mesh") {
    CheckKeys(body, {"vertices", "triangles"}, source, where);
    shape.kind = NavShapeKind::kMesh;
    if (!body.contains("vertices") || !body["vertices"].is_array())
      Fail(source, where, "a mesh needs a list of vertices");
    if (!body.contains("triangles") || !body["triangles"].is_array())
      Fail(source, where, "a mesh needs a list of triangles");
    const auto& vertices = body["vertices"];
    for (size_t i = 0; i < vertices.size(); ++i) {
      shape.vertices.push_back(Vector(vertices[i], source, where + ".vertices[" + std::to_string(i) + "]"));
    }
    const auto& triangles = body["triangles"];
    for (size_t i = 0; i < triangles.size(); ++i) {
      const std::string t = where + ".triangles[" + std::to_string(i) + "]";
      if (!triangles[i].is_array() || triangles[i].size() != 3)
        Fail(source, t, "expected three vertex indices");
      for (const auto& index : triangles[i]) {
        if (!index.is_number_integer()) Fail(source, t, "expected three vertex indices");
        // Indices go into one flat list, triangle i taking places 3i to 3i + 2. Whether they point
        // at real vertices is checked in ValidateShape.
        shape.triangles.push_back(index.get<int>());
      }
    }
  } else {
    Fail(source, entry, "unknown shape \"" + kind + "\" (box, disc or mesh)");
  }
  return shape;
}

// Applies the rules that hold however the shape was made. `obstacle` tightens them: a walkable box
// or disc may be flat, an obstacle needs height and cannot be a mesh. Paths here lack the kind
// that ShapeFromJson adds, as in "walkable[0]" against "walkable[0].box".
void ValidateShape(const NavShape& s, bool obstacle, std::string_view source, const std::string& entry) {
  if (!Finite(s.center)) Fail(source, entry, "centre is not a finite position");
  switch (s.kind) {
    case NavShapeKind::kBox:
      if (!Finite(s.size) || !(s.size.x > 0) || !(s.size.z > 0) || !(s.size.y >= 0)) {
        Fail(source, entry, "box size must be above 0 along x and z and not below 0 along y");
      }
      if (obstacle && !(s.size.y > 0)) Fail(source, entry, "an obstacle box needs a height above 0");
      if (!std::isfinite(s.yaw)) Fail(source, entry, "yaw is not a finite angle");
      break;
    case NavShapeKind::kDisc:
      if (!std::isfinite(s.radius) || !(s.radius > 0)) Fail(source, entry, "radius must be above 0");
      if (!std::isfinite(s.height) || s.height < 0) Fail(source, entry, "height must not be below 0");
      if (obstacle && !(s.height > 0)) Fail(source, entry, "an obstacle disc needs a height above 0");
      if (s.segments < 3 || s.segments > 256) Fail(source, entry, "segments must be from 3 to 256");
      break;
    case NavShapeKind::kMesh: {
      if (obstacle) Fail(source, entry, "obstacles are boxes or discs");
      if (s.triangles.empty() || s.triangles.size() % 3 != 0)
        Fail(source, entry, "a mesh needs whole triangles");
      // Signed, so that a negative index compares as negative. With no vertices the count is 0 and
      // any index fails.
      const int count = static_cast<int>(s.vertices.size());
      for (size_t i = 0; i < s.vertices.size(); ++i) {
        if (!Finite(s.vertices[i]))
          Fail(source, entry + ".vertices[" + std::to_string(i) + "]", "not a finite position");
      }
      for (size_t i = 0; i < s.triangles.size(); ++i) {
        if (s.triangles[i] < 0 || s.triangles[i] >= count) {
          // Dividing by 3 turns the place in the flat list into the triangle's number: place 7
          // belongs to triangle 2.
          Fail(source, entry + ".triangles[" + std::to_string(i / 3) + "]",
               "vertex index " + std::to_string(s.triangles[i]) + " is outside the " + std::to_string(count) +
                   " vertices");
        }
      }
      break;
    }
  }
}

// Both bounds are allowed values. NaN needs the isfinite test, as it is neither below `lo` nor
// above `hi`.
void CheckRange(float value, float lo, float hi, std::string_view source, const char* name) {
  if (!std::isfinite(value) || value < lo || value > hi) {
    Fail(source, std::string("settings.") + name,
         "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
             std::to_string(value));
  }
}

}  // namespace

// The factories check nothing; a bad value shows up only in Validate.
NavShape NavShape::Box(const Vec3& center, const Vec3& size, float yawDegrees) {
  NavShape s;
  s.kind = NavShapeKind::kBox;
  s.center = center;
  s.size = size;
  s.yaw = yawDegrees;
  return s;
}

NavShape NavShape::Disc(const Vec3& center, float radius, float height, int segments) {
  NavShape s;
  s.kind = NavShapeKind::kDisc;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.segments = segments;
  return s;
}

// Takes both lists by value and moves them in, so a caller that moves its vectors avoids a copy.
// `triangles` is flat, three indices to a triangle.
NavShape NavShape::Mesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  NavShape s;
  s.kind = NavShapeKind::kMesh;
  s.vertices = std::move(vertices);
  s.triangles = std::move(triangles);
  return s;
}

void NavMeshSource::Validate() const {
  if (walkable.empty()) Fail(name, "walkable", "no walkable shapes");
  for (size_t i = 0; i < walkable.size(); ++i)
    ValidateShape(walkable[i], false, name, "walkable[" + std::to_string(i) + "]");
  for (size_t i = 0; i < obstacles.size(); ++i)
    ValidateShape(obstacles[i], true, name, "obstacles[" + std::to_string(i) + "]");
  const NavBuildSettings& s = settings;
  // The cell sizes come first because the limits of agentHeight and agentRadius are computed from
  // them.
  CheckRange(s.cellSize, 0.02f, 1.0f, name, "cellSize");
  CheckRange(s.cellHeight, 0.01f, 1.0f, name, "cellHeight");
  // Changing one setting can put another out of range: a cellHeight of 1 raises this minimum to 3,
  // so the default agentHeight of 2 fails. At the default cellHeight of 0.05 the minimum is 0.15.
  CheckRange(s.agentHeight, 3 * s.cellHeight, 100.0f, name, "agentHeight");
  CheckRange(s.agentRadius, 0.0f, 200 * s.cellSize, name, "agentRadius");
  CheckRange(s.agentMaxClimb, 0.0f, 100.0f, name, "agentMaxClimb");
  CheckRange(s.agentMaxSlope, 0.0f, 89.0f, name, "agentMaxSlope");
  CheckRange(s.regionMinSize, 0.0f, 150.0f, name, "regionMinSize");
  CheckRange(s.regionMergeSize, 0.0f, 150.0f, name, "regionMergeSize");
  CheckRange(s.edgeMaxLength, 0.0f, 1000.0f, name, "edgeMaxLength");
  CheckRange(s.edgeMaxError, 0.1f, 10.0f, name, "edgeMaxError");
  CheckRange(s.detailSampleDistance, 0.0f, 100.0f, name, "detailSampleDistance");
  CheckRange(s.detailSampleMaxError, 0.0f, 100.0f, name, "detailSampleMaxError");
}

NavMeshSource NavMeshSource::FromJson(const nlohmann::json& data, std::string_view source) {
  if (!data.is_object()) Fail(source, "", "expected an object");
  CheckKeys(data, {"walkable", "obstacles", "settings"}, source, "");
  NavMeshSource out;
  // Set before Validate runs, which names the source by this member.
  out.name = std::string(source);
  for (const char* list : {"walkable", "obstacles"}) {
    auto it = data.find(list);
    // A missing list is no fault yet; without walkable shapes, Validate reports it.
    if (it == data.end()) continue;
    if (!it->is_array()) Fail(source, list, "expected a list of shapes");
    // Wrapped in a string_view to compare the text; == on two plain C strings would compare their
    // addresses.
    auto& target = std::string_view(list) == "walkable" ? out.walkable : out.obstacles;
    for (size_t i = 0; i < it->size(); ++i) {
      target.push_back(ShapeFromJson((*it)[i], source, std::string(list) + "[" + std::to_string(i) + "]"));
    }
  }
  if (auto it = data.find("settings"); it != data.end()) {
    if (!it->is_object()) Fail(source, "settings", "expected an object");
    NavBuildSettings& s = out.settings;
    // Maps each member name to the field it sets in `out`, so a setting the data leaves out keeps
    // its default. A new setting needs a row here and a range in Validate.
    const std::pair<const char*, float*> fields[] = {
        {"cellSize", &s.cellSize},
        {"cellHeight", &s.cellHeight},
        {"agentHeight", &s.agentHeight},
        {"agentRadius", &s.agentRadius},
        {"agentMaxClimb", &s.agentMaxClimb},
        {"agentMaxSlope", &s.agentMaxSlope},
        {"regionMinSize", &s.regionMinSize},
        {"regionMergeSize", &s.regionMergeSize},
        {"edgeMaxLength", &s.edgeMaxLength},
        {"edgeMaxError", &s.edgeMaxError},
        {"detailSampleDistance", &s.detailSampleDistance},
        {"detailSampleMaxError", &s.detailSampleMaxError},
    };
    // Walks the members given and not the table, so a name without a row is caught by the same
    // lookup.
    for (auto f = it->begin(); f != it->end(); ++f) {
      float* field = nullptr;
      for (const auto& [key, ptr] : fields) {
        if (f.key() == key) field = ptr;
      }
      if (!field) Fail(source, "settings", "unknown member \"" + f.key() + "\"");
      *field = Number(f.value(), source, "settings." + f.key());
    }
  }
  // Runs last, since some limits depend on the final mix of given and default settings.
  out.Validate();
  return out;
}

NavMeshSource NavMeshSource::FromJsonText(std::string_view text, std::string_view source) {
  return FromJson(ParseAuthoredJson(text, std::string(source)), source);
}

}  // namespace engine
