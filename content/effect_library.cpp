#include "content/effect_library.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/effect_templates.h"
#include "engine/core/json_reader.h"
#include "engine/platform/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_definition_json.h"
#include "engine/render/primitives.h"

namespace content {

namespace {

using Json = nlohmann::json;
using engine::Vec3;

// Reads one file, remembering where it is for every message.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Never returns, which lets callers carry on below a failed check as if it had passed. The shape
  // chain in Mesh, for example, needs no mesh for its last branch.
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw engine::AuthoringError(file_, where, message);
  }

  engine::JsonReader At(const Json& j, const std::string& where) const { return engine::JsonReader(j, file_, where); }

  // Catches misspelled members, which Optional would otherwise pass over in silence. The loop
  // relies on `j` being an object, as nlohmann's it.key() is valid only on object iterators, so
  // Object() has to run first.
  void OnlyMembers(const Json& j, const std::string& where,
                   std::initializer_list<const char*> allowed) const {
    At(j, where).Object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known) Fail(where, "unknown member \"" + it.key() + "\"");
    }
  }

  float Number(const Json& j, const std::string& where, float min, float max) const {
    return At(j, where).Float(min, max);
  }
  template <int N>
  glm::vec<N, float> Vector(const Json& j, const std::string& where, float min, float max) const {
    // The length is settled before the loop because nlohmann does not check the index when a const
    // array is read with []. The same min and max hold for each component.
    At(j, where).Array(N, N);
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = Number(j[static_cast<size_t>(i)], where, min, max);
    return v;
  }
  bool Boolean(const Json& j, const std::string& where) const { return At(j, where).Bool(); }
  std::string String(const Json& j, const std::string& where) const { return At(j, where).NonEmptyString(); }

  // An absent member leaves the target at its default, since `read` is not called. A member
  // written as null counts as present and reaches `read`.
  template <class F>
  void Optional(const Json& j, const char* key, F&& read) const {
    if (auto it = j.find(key); it != j.end()) read(*it);
  }

  void Node(const Json& j, const std::string& where, EffectNode& node, bool isRoot) const {
    if (isRoot) {
      OnlyMembers(j, where, {"particles", "mesh", "sprite", "light"});
    } else {
      OnlyMembers(j, where,
                  {"name", "position", "rotation", "scale", "active", "particles", "mesh", "sprite", "light",
                   "pulse", "children"});
      if (!j.contains("name")) Fail(where, "needs a \"name\"");
      node.name = String(j["name"], where + ".name");
    }
    const std::string at = where + (node.name.empty() ? "" : " (" + node.name + ")");
    const auto sub = [&](const char* member) { return at + ": " + member; };
    Optional(j, "position", [&](const Json& v) { node.position = Vector<3>(v, sub("position"), -100, 100); });
    Optional(j, "rotation", [&](const Json& v) { node.rotation = Vector<3>(v, sub("rotation"), -360, 360); });
    Optional(j, "scale", [&](const Json& v) {
      node.scale =
          v.is_number() ? Vec3(Number(v, sub("scale"), 0.001f, 100)) : Vector<3>(v, sub("scale"), -100, 100);
    });
    Optional(j, "active", [&](const Json& v) { node.active = Boolean(v, sub("active")); });
    Optional(j, "particles", [&](const Json& v) {
      if (!v.is_object()) Fail(sub("particles"), "must be an object");
      const Json& one = v;
      // Every effect states how long it plays and how long its particles may live: the game times
      // removals by them.
      if (!one.contains("duration")) Fail(sub("particles"), "needs a \"duration\"");
      if (!one.contains("startLifetime")) Fail(sub("particles"), "needs a \"startLifetime\"");
      const std::string label = file_ + ": " + sub("particles");
      auto parsed = engine::ParseParticleSystemDefinitions(one.dump(), label);
      if (!parsed.Ok()) {
        // The definition reader names `label` as its file; the fault belongs to this file's entry.
        const bool labelled = parsed.error.starts_with(label + ": ");
        Fail(sub("particles"), labelled ? parsed.error.substr(label.size() + 2) : parsed.error);
      }
      auto found = parsed.definitions.find("");
      if (parsed.definitions.size() != 1 || found == parsed.definitions.end())
        Fail(sub("particles"), "must be one definition");
      node.hasParticles = true;
      node.particles = found->second;
      if (!(node.particles.startLifetimeMax > 0.0f)) Fail(sub("particles"), "needs a start lifetime");
      node.sharedParticles = std::make_shared<const engine::ParticleSystemDefinition>(node.particles);
    });
    Optional(j, "mesh", [&](const Json& v) { Mesh(v, sub("mesh"), node); });
    Optional(j, "sprite", [&](const Json& v) { Sprite(v, sub("sprite"), node); });
    Optional(j, "light", [&](const Json& v) {
      OnlyMembers(v, sub("light"), {"color", "intensity", "range"});
      node.hasLight = true;
      Optional(v, "color", [&](const Json& c) { node.lightColor = Vector<3>(c, sub("light.color"), 0, 1); });
      Optional(v, "intensity",
               [&](const Json& c) { node.lightIntensity = Number(c, sub("light.intensity"), 0, 10); });
      Optional(v, "range",
               [&](const Json& c) { node.lightRange = Number(c, sub("light.range"), 0.01f, 100); });
    });
    Optional(j, "pulse", [&](const Json& v) {
      OnlyMembers(v, sub("pulse"),
                  {"delay", "duration", "period", "startScale", "endScale", "startAlpha", "endAlpha",
                   "followsRootClock"});
      if (!node.mesh) Fail(sub("pulse"), "needs a \"mesh\" on the same node");
      MeshPulseDefinition& d = node.pulse;
      node.hasPulse = true;
      const auto number = [&](const char* key, float& out, float min, float max) {
        Optional(v, key, [&](const Json& n) { out = Number(n, sub("pulse.") + key, min, max); });
      };
      number("delay", d.delay, 0, 100);
      number("duration", d.duration, 0.01f, 100);
      number("period", d.period, 0, 100);
      number("startScale", d.startScale, 0, 100);
      number("endScale", d.endScale, 0, 100);
      number("startAlpha", d.startAlpha, 0, 1);
      number("endAlpha", d.endAlpha, 0, 1);
      Optional(v, "followsRootClock",
               [&](const Json& b) { d.followsRootClock = Boolean(b, sub("pulse.followsRootClock")); });
    });
    Optional(j, "children", [&](const Json& v) { Children(v, at + ": children", node); });
  }

  // Appends the entries to `parent` in file order. Names must differ only among siblings; the same
  // name may appear again at another depth.
  void Children(const Json& j, const std::string& where, EffectNode& parent) const {
    if (!j.is_array()) Fail(where, "must be an array of nodes");
    for (size_t i = 0; i < j.size(); ++i) {
      EffectNode child;
      Node(j[i], where + "[" + std::to_string(i) + "]", child, false);
      // The child is compared with the siblings already stored, before it joins them, so the later
      // of two equal names is reported: "sparks" at 0 and 2 fails at [2].
      for (const EffectNode& other : parent.children) {
        if (other.name == child.name)
          Fail(where + "[" + std::to_string(i) + "]", "repeats the name \"" + child.name + "\"");
      }
      parent.children.push_back(std::move(child));
    }
  }

  // The common dimensions are range-checked whatever the shape, so a box with a radius of 0 fails
  // although a box does not use it. "tube" is the exception: it is read for a torus only.
  void Mesh(const Json& j, const std::string& where, EffectNode& node) const {
    OnlyMembers(j, where,
                {"shape", "radius", "height", "size", "tube", "segments", "rings", "color", "emission", "lit",
                 "blend", "doubleSided", "renderQueue"});
    if (!j.contains("shape")) Fail(where, "needs a \"shape\"");
    const std::string shape = String(j["shape"], where + ".shape");
    const auto num = [&](const char* key, float fallback, float min, float max) {
      return j.contains(key) ? Number(j[key], where + "." + key, min, max) : fallback;
    };
    const float radius = num("radius", 0.5f, 0.001f, 100);
    const float height = num("height", 1.0f, 0.001f, 100);
    // The cast drops the fraction after the range check, so 10.7 gives 10 segments and the result
    // stays within 3 to 64.
    const int segments = static_cast<int>(num("segments", 10, 3, 64));
    const int rings = static_cast<int>(num("rings", 6, 2, 32));
    const Vec3 size = j.contains("size") ? Vector<3>(j["size"], where + ".size", 0.001f, 100) : Vec3(1.0f);
    if (shape == "sphere") {
      node.mesh = engine::Primitives::Sphere(radius, segments, rings);
    } else if (shape == "box") {
      node.mesh = engine::Primitives::Box(size);
    } else if (shape == "cylinder") {
      node.mesh = engine::Primitives::Cylinder(radius, height, segments);
    } else if (shape == "cone") {
      node.mesh = engine::Primitives::Cone(radius, height, segments);
    } else if (shape == "capsule") {
      // Height is raised to the diameter when it is smaller: a radius of 0.75 with the default
      // height of 1 gives a capsule of height 1.5.
      node.mesh = engine::Primitives::Capsule(radius, std::max(height, 2 * radius), segments);
    } else if (shape == "torus") {
      // "rings" is read a second time because a torus needs at least 3, while the read above
      // allows 2. A sphere with 2 rings loads; a torus with 2 is refused.
      node.mesh = engine::Primitives::Torus(radius, num("tube", 0.1f, 0.001f, 100), segments,
                                            static_cast<int>(num("rings", 6, 3, 32)));
    } else {
      Fail(where + ".shape", "must be \"sphere\", \"box\", \"cylinder\", \"cone\", \"capsule\" or \"torus\"");
    }
    // Made anew for each mesh entry, so changing one node's material does not touch another
    // node's. Members not given keep the defaults of engine::Material.
    auto material = std::make_shared<engine::Material>();
    Optional(j, "color", [&](const Json& v) { material->baseColor = Vector<4>(v, where + ".color", 0, 1); });
    Optional(j, "emission",
             [&](const Json& v) { material->emission = Vector<3>(v, where + ".emission", 0, 10); });
    Optional(j, "lit", [&](const Json& v) { material->lit = Boolean(v, where + ".lit"); });
    Optional(j, "doubleSided",
             [&](const Json& v) { material->doubleSided = Boolean(v, where + ".doubleSided"); });
    Optional(j, "renderQueue", [&](const Json& v) {
      material->renderQueue = static_cast<int>(Number(v, where + ".renderQueue", -1000, 1000));
    });
    Optional(j, "blend", [&](const Json& v) {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "opaque") {
        material->blend = engine::BlendMode::kOpaque;
      } else if (s == "alpha") {
        material->blend = engine::BlendMode::kAlpha;
      } else if (s == "additive") {
        material->blend = engine::BlendMode::kAdditive;
      } else {
        Fail(where + ".blend", "must be \"opaque\", \"alpha\" or \"additive\"");
      }
    });
    // The shape chain has set the mesh or thrown by now, so a node that has a mesh also has a
    // material. AddComponents hands both to the MeshRenderer without testing the material.
    node.material = std::move(material);
  }

  void Sprite(const Json& j, const std::string& where, EffectNode& node) const {
    OnlyMembers(j, where, {"shape", "size", "color", "blend", "sortingOrder"});
    // An empty object is a valid sprite: plain shape, size 1 by 1, white, alpha blended, sorting
    // order 0.
    node.hasSprite = true;
    Optional(j, "shape", [&](const Json& v) {
      static const std::pair<const char*, engine::SpriteShape> kShapes[] = {
          {"plain", engine::SpriteShape::kPlain},
          {"softRound", engine::SpriteShape::kSoftRound},
          {"footprint", engine::SpriteShape::kFootprint},
          {"blob", engine::SpriteShape::kBlob}};
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      bool found = false;
      // The whole table is walked without a break; its names differ, so at most one entry can
      // match. A new shape needs an entry here and its name in the message below.
      for (const auto& [name, shape] : kShapes) {
        if (s == name) {
          node.spriteShape = shape;
          found = true;
        }
      }
      if (!found) Fail(where + ".shape", "must be \"plain\", \"softRound\", \"footprint\" or \"blob\"");
    });
    Optional(j, "size", [&](const Json& v) { node.spriteSize = Vector<2>(v, where + ".size", 0.001f, 100); });
    Optional(j, "color", [&](const Json& v) { node.spriteColor = Vector<4>(v, where + ".color", 0, 1); });
    Optional(j, "sortingOrder", [&](const Json& v) {
      node.spriteSortingOrder = static_cast<int>(Number(v, where + ".sortingOrder", -1000, 1000));
    });
    Optional(j, "blend", [&](const Json& v) {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "alpha") {
        node.spriteBlend = engine::SpriteBlend::kAlpha;
      } else if (s == "additive") {
        node.spriteBlend = engine::SpriteBlend::kAdditive;
      } else {
        Fail(where + ".blend", "must be \"alpha\" or \"additive\"");
      }
    });
  }

 private:
  // A reference, not a copy: the string must outlive the Reader. Parse meets this by keeping its
  // Reader on the stack while the caller's `fileName` lives.
  const std::string& file_;
};

}  // namespace

// "root", "nodes" and "body" are each optional here, so an object without members gives a bare
// root that carries only the effect's name.
EffectSpec EffectLibrary::Parse(std::string_view name, std::string_view text, const std::string& fileName) {
  const Reader reader(fileName);
  const Json j = engine::ParseAuthoredJson(text, fileName);
  reader.OnlyMembers(j, "", {"root", "body", "nodes"});
  EffectSpec spec;
  spec.name = std::string(name);
  spec.file = fileName;
  if (auto it = j.find("root"); it != j.end()) reader.Node(*it, "root", spec.root, true);
  // Set after Node has run; set earlier, the name would turn up in each message about the root, as
  // "root (hit)" instead of "root".
  spec.root.name = spec.name;
  if (auto it = j.find("nodes"); it != j.end()) reader.Children(*it, "nodes", spec.root);
  if (auto it = j.find("body"); it != j.end()) {
    reader.OnlyMembers(*it, "body", {"radius", "layer"});
    spec.hasBody = true;
    // Both are required although EffectSpec has defaults for them, so a body never falls back to
    // layer 0 unnoticed.
    if (!it->contains("radius") || !it->contains("layer"))
      reader.Fail("body", "needs \"radius\" and \"layer\"");
    spec.bodyRadius = reader.Number((*it)["radius"], "body.radius", 0.01f, 10);
    const float layer = reader.Number((*it)["layer"], "body.layer", 0, 31);
    // Number yields a float, so 10.5 passes the range check and has to be refused here. Whole
    // numbers from 0 to 31 are exact in a float, which makes the cast below lossless.
    if (layer != std::floor(layer)) reader.Fail("body.layer", "must be a whole number");
    spec.bodyLayer = static_cast<int>(layer);
  }
  return spec;
}

namespace {

bool Shows(const EffectNode& node) {
  if (node.hasParticles || node.mesh || node.hasSprite || node.hasLight) return true;
  for (const EffectNode& child : node.children) {
    if (Shows(child)) return true;
  }
  return false;
}

// "nodes[2] (flameTrail)", as the reader names a node in its messages.
std::string NodeEntry(const EffectNode& root, size_t i) {
  return "nodes[" + std::to_string(i) + "] (" + root.children[i].name + ")";
}

// The index of the root's child `name`, or the number of children.
size_t FindChild(const EffectNode& root, std::string_view name) {
  size_t i = 0;
  while (i < root.children.size() && root.children[i].name != name) ++i;
  return i;
}

// What effect_templates.h promises the game of each tree.
void CheckWhatTheGameFinds(const EffectSpec& spec) {
  const auto fail = [&spec](const std::string& entry, const std::string& problem) {
    throw engine::AuthoringError(spec.file, entry, problem);
  };
  if (!Shows(spec.root))
    fail("", "shows nothing: no particles, mesh, sprite or light on the root or any node");
  if (spec.name == "fireball") {
    if (!spec.hasBody) fail("body", "the fireball needs its body, or it never hits anything");
    for (const char* trail : kFireballTrails) {
      const size_t i = FindChild(spec.root, trail);
      if (i == spec.root.children.size())
        fail("nodes", std::string("the fireball needs its trail node \"") + trail + "\"");
      if (!spec.root.children[i].hasParticles) fail(NodeEntry(spec.root, i), "a trail needs \"particles\"");
    }
  }
  static constexpr const char* kRootSystems[] = {"muzzleFlash", "hit",    "explosion", "shieldStopEffect",
                                                 "avatarAura",  "shield", "trap",      "lavaGlow"};
  for (const char* name : kRootSystems) {
    if (spec.name == name && !spec.root.hasParticles)
      fail("root", "needs \"particles\": the game plays and times this effect by its root's system");
  }
  if (spec.name == "burnEffects" || spec.name == "deathEffects") {
    if (spec.root.children.empty()) fail("nodes", "needs at least one particle system node");
    for (size_t i = 0; i < spec.root.children.size(); ++i) {
      if (!spec.root.children[i].hasParticles)
        fail(NodeEntry(spec.root, i), "needs \"particles\": the game plays each node's system");
    }
  }
}

}  // namespace

EffectSpec EffectLibrary::Read(const engine::Resources& resources, const std::string& name) {
  const std::string file = "Effects/" + name + ".json";
  const auto text = resources.LoadText(file);
  if (!text) throw engine::AuthoringError(file, "", "is missing from " + resources.AssetsDir());
  EffectSpec spec = Parse(name, *text, file);
  CheckWhatTheGameFinds(spec);
  return spec;
}

std::shared_ptr<const EffectLibrary> EffectLibrary::Load(const engine::Resources& resources) {
  auto library = std::make_shared<EffectLibrary>();
  for (const std::string& name : EffectNames()) library->effects_.emplace(name, Read(resources, name));
  return library;
}

// The pointer leads into the map and is good only while the library lives, so whoever keeps it
// must keep the library too. The map's std::less<> lets a string_view be looked up without
// building a string.
const EffectSpec* EffectLibrary::Find(std::string_view name) const {
  const auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : &it->second;
}

}  // namespace content
