/*
 * Turns authored JSON text into particle system definitions, either one for the whole file or one
 * for each named member. The entry function parses the text, decides which of the two forms it has
 * and passes each definition to a reader that checks values as it stores them. A path such as
 * "bursts[0].time" travels down with the values, so an error can say where it arose. The first
 * fault is thrown as an AuthoringError and caught in the entry function, which then returns the
 * message and no definitions.
 */
#include "engine/render/particle_definition_json.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/json_reader.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Carries the file name for error messages and keeps no state between definitions.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Marked noreturn because callers go straight on to use the value they have just checked.
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw AuthoringError(file_, where, message);
  }

  JsonReader At(const Json& j, const std::string& where) const { return JsonReader(j, file_, where); }

  float Number(const Json& j, const std::string& where) const { return At(j, where).Float(-1e9f, 1e9f); }

  template <size_t N>
  glm::vec<N, float> Vector(const Json& j, const std::string& where) const {
    // Checked before the loop, since indexing a const JSON array past its end is undefined.
    At(j, where).Array(N, N);
    glm::vec<N, float> v(0.0f);
    for (size_t i = 0; i < N; ++i)
      v[static_cast<int>(i)] = Number(j[i], where + "[" + std::to_string(i) + "]");
    return v;
  }

  // A range [min, max] or one number for both.
  void Range(const Json& j, const std::string& where, float& min, float& max) const {
    // A single number sets both ends: 2 becomes the range 2 to 2.
    if (j.is_number()) {
      min = max = Number(j, where);
      return;
    }
    if (!j.is_array() || j.size() != 2) Fail(where, "must be a number or [min, max]");
    min = Number(j[0], where + "[0]");
    max = Number(j[1], where + "[1]");
    // Equal ends pass, so [3, 3] means the same as 3.
    if (min > max) Fail(where, "min is above max");
  }

  // Writes into d in place: a member that is absent leaves the value d came with, and the range
  // checks then test that value. Bursts and lifetime keys are appended, so d should be fresh. On a
  // fault d is left partly filled.
  void Definition(const Json& j, const std::string& where, ParticleSystemDefinition& d) const {
    At(j, where).Object();
    // A new member must be named here as well as read below, or files that use it are refused.
    static const std::initializer_list<const char*> kKnown = {"duration",
                                                              "looping",
                                                              "playOnStart",
                                                              "startDelay",
                                                              "startLifetime",
                                                              "startSpeed",
                                                              "startSize",
                                                              "startRotation",
                                                              "angularVelocity",
                                                              "startColor",
                                                              "emissionRate",
                                                              "bursts",
                                                              "maxParticles",
                                                              "shape",
                                                              "shapeRadius",
                                                              "coneAngle",
                                                              "shapeExtents",
                                                              "gravity",
                                                              "drag",
                                                              "sizeOverLifetime",
                                                              "colorOverLifetime",
                                                              "worldSpace",
                                                              "blend",
                                                              "look",
                                                              "stretch"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kKnown) known = known || it.key() == k;
      // A misspelt member such as "emissonRate" stops the load instead of quietly leaving the
      // default in place.
      if (!known) Fail(where, "unknown member \"" + it.key() + "\"");
    }
    // Joins the path for messages: inside the definition "fire" it gives "fire".duration, and with
    // an empty path just the member name.
    auto at = [&](const char* member) { return where.empty() ? std::string(member) : where + "." + member; };
    auto number = [&](const char* member, float& out) {
      if (auto it = j.find(member); it != j.end()) out = Number(*it, at(member));
    };
    auto boolean = [&](const char* member, bool& out) {
      if (auto it = j.find(member); it != j.end()) {
        out = At(*it, at(member)).Bool();
      }
    };
    auto range = [&](const char* member, float& min, float& max) {
      if (auto it = j.find(member); it != j.end()) Range(*it, at(member), min, max);
    };

    // Read before the bursts, whose times are checked against it.
    number("duration", d.duration);
    if (!(d.duration > 0.0f)) Fail(at("duration"), "must be above 0");
    boolean("looping", d.looping);
    boolean("playOnStart", d.playOnStart);
    number("startDelay", d.startDelay);
    if (d.startDelay < 0.0f) Fail(at("startDelay"), "must not be negative");
    range("startLifetime", d.startLifetimeMin, d.startLifetimeMax);
    // Testing the lower end is enough, as Range refuses a lower end above the upper one.
    if (!(d.startLifetimeMin > 0.0f)) Fail(at("startLifetime"), "must be above 0");
    range("startSpeed", d.startSpeedMin, d.startSpeedMax);
    range("startSize", d.startSizeMin, d.startSizeMax);
    if (d.startSizeMin < 0.0f) Fail(at("startSize"), "must not be negative");
    range("startRotation", d.startRotationMin, d.startRotationMax);
    number("angularVelocity", d.angularVelocity);
    if (auto it = j.find("startColor"); it != j.end()) {
      // The first element tells the forms apart: [[1,0,0,1], [1,1,0,1]] is a pair of colours,
      // while [1,0,0,1] starts with a number and sets both ends to one colour.
      if (it->is_array() && it->size() == 2 && (*it)[0].is_array()) {
        d.startColorA = Vector<4>((*it)[0], at("startColor") + "[0]");
        d.startColorB = Vector<4>((*it)[1], at("startColor") + "[1]");
      } else {
        d.startColorA = d.startColorB = Vector<4>(*it, at("startColor"));
      }
    }
    number("emissionRate", d.emissionRate);
    if (d.emissionRate < 0.0f) Fail(at("emissionRate"), "must not be negative");
    if (auto it = j.find("bursts"); it != j.end()) {
      if (!it->is_array()) Fail(at("bursts"), "must be an array");
      for (size_t i = 0; i < it->size(); ++i) {
        const std::string w = at("bursts") + "[" + std::to_string(i) + "]";
        const Json& b = (*it)[i];
        // Both members must be known to exist before they are read below, because operator[] on a
        // const JSON object does not allow a missing key.
        if (!b.is_object() || !b.contains("time") || !b.contains("count"))
          Fail(w, "must be {\"time\": t, \"count\": n}");
        Burst burst;
        burst.time = Number(b["time"], w + ".time");
        // The end is excluded: with a duration of 5, a burst at 0 or 4.9 passes and one at 5 is
        // refused.
        if (burst.time < 0.0f || burst.time >= d.duration) Fail(w + ".time", "must lie in [0, duration)");
        burst.count = At(b["count"], w + ".count").Int(0, 10000);
        d.bursts.push_back(burst);
      }
    }
    if (auto it = j.find("maxParticles"); it != j.end()) {
      d.maxParticles = At(*it, at("maxParticles")).Int(1, 100000);
    }
    if (auto it = j.find("shape"); it != j.end()) {
      const std::string s = it->is_string() ? it->get<std::string>() : "";
      if (s == "point") {
        d.shape = EmitterShape::kPoint;
      } else if (s == "sphere") {
        d.shape = EmitterShape::kSphere;
      } else if (s == "cone") {
        d.shape = EmitterShape::kCone;
      } else if (s == "box") {
        d.shape = EmitterShape::kBox;
      } else {
        Fail(at("shape"), "must be \"point\", \"sphere\", \"cone\" or \"box\"");
      }
    }
    // The shape's measurements are checked whichever shape was chosen, so a bad cone angle fails
    // even for a box.
    number("shapeRadius", d.shapeRadius);
    if (d.shapeRadius < 0.0f) Fail(at("shapeRadius"), "must not be negative");
    number("coneAngle", d.coneAngle);
    if (d.coneAngle < 0.0f || d.coneAngle > 180.0f) Fail(at("coneAngle"), "must lie in [0, 180]");
    if (auto it = j.find("shapeExtents"); it != j.end()) d.shapeExtents = Vector<3>(*it, at("shapeExtents"));
    if (auto it = j.find("gravity"); it != j.end()) d.gravity = Vector<3>(*it, at("gravity"));
    number("drag", d.drag);
    if (d.drag < 0.0f || d.drag > 1.0f) Fail(at("drag"), "must lie in [0, 1]");
    if (auto it = j.find("sizeOverLifetime"); it != j.end()) {
      // Keys checks the list's form and the ages, and this callback reads the value, so sizes and
      // colours share the same rules.
      Keys(*it, at("sizeOverLifetime"), [&](float t, const Json& v, const std::string& w) {
        d.sizeOverLifetime.push_back({t, Number(v, w)});
      });
    }
    if (auto it = j.find("colorOverLifetime"); it != j.end()) {
      Keys(*it, at("colorOverLifetime"), [&](float t, const Json& v, const std::string& w) {
        d.colorOverLifetime.push_back({t, Vector<4>(v, w)});
      });
    }
    boolean("worldSpace", d.worldSpace);
    if (auto it = j.find("blend"); it != j.end()) {
      const std::string s = it->is_string() ? it->get<std::string>() : "";
      if (s == "additive") {
        d.blend = ParticleBlend::kAdditive;
      } else if (s == "alpha") {
        d.blend = ParticleBlend::kAlpha;
      } else {
        Fail(at("blend"), "must be \"additive\" or \"alpha\"");
      }
    }
    if (auto it = j.find("look"); it != j.end()) {
      // A new look needs a row here and its name in the message below.
      static const std::pair<const char*, ParticleLook> kLooks[] = {
          {"softDisc", ParticleLook::kSoftDisc}, {"flame", ParticleLook::kFlame},
          {"spark", ParticleLook::kSpark},       {"smoke", ParticleLook::kSmoke},
          {"ring", ParticleLook::kRing},         {"star", ParticleLook::kStar}};
      const std::string s = it->is_string() ? it->get<std::string>() : "";
      bool found = false;
      for (const auto& [name, look] : kLooks) {
        if (s == name) {
          d.look = look;
          found = true;
        }
      }
      if (!found)
        Fail(at("look"), "must be one of \"softDisc\", \"flame\", \"spark\", \"smoke\", \"ring\", \"star\"");
    }
    number("stretch", d.stretch);
    if (d.stretch < 0.0f) Fail(at("stretch"), "must not be negative");
  }

 private:
  // Walks a list of [age, value] pairs and hands each checked age to add with its unread value and
  // path. An empty list adds nothing.
  template <class F>
  void Keys(const Json& j, const std::string& where, F&& add) const {
    if (!j.is_array()) Fail(where, "must be an array of [age, value]");
    // Below the lowest age allowed, so the first key passes the order check.
    float last = -1.0f;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string w = where + "[" + std::to_string(i) + "]";
      if (!j[i].is_array() || j[i].size() != 2) Fail(w, "must be [age, value]");
      const float t = Number(j[i][0], w);
      if (t < 0.0f || t > 1.0f) Fail(w, "age must lie in [0, 1]");
      // Equal ages pass: 0, 0.5, 0.5, 1 is accepted, while 0, 0.5, 0.4 fails at index 2.
      if (t < last) Fail(w, "ages must not go back");
      last = t;
      add(t, j[i][1], w);
    }
  }

  // A reference, so the string given to the constructor must outlive the reader.
  const std::string& file_;
};

bool LooksLikeDefinition(const Json& j) {
  // A file of named definitions holds only objects; a definition holds at least one non-object
  // member or none at all.
  if (j.empty()) return true;
  // {"duration": 2} is one definition and {"fire": {}} a set of named ones. A set with a stray
  // number beside its objects is taken for one definition, and then fails on its unknown members.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_object()) return true;
  }
  return false;
}

}  // namespace

ParticleDefinitionsParseResult ParseParticleSystemDefinitions(std::string_view text,
                                                              const std::string& fileName) {
  ParticleDefinitionsParseResult result;
  Reader reader(fileName);
  try {
    // Parsing sits inside the try, so an AuthoringError from it is reported in the same way as a
    // bad value. Exceptions of other types pass on to the caller.
    const Json root = ParseAuthoredJson(text, fileName);
    if (!root.is_object()) reader.Fail("", "the file must hold one object");
    if (LooksLikeDefinition(root)) {
      reader.Definition(root, "", result.definitions[""]);
    } else {
      for (auto it = root.begin(); it != root.end(); ++it) {
        // The entry is made first and then filled in place. Its path is the quoted name, which
        // leads the messages about its members.
        reader.Definition(*it, "\"" + it.key() + "\"", result.definitions[it.key()]);
      }
    }
  } catch (const AuthoringError& fault) {
    // Takes out the entries read before the fault, including the half-filled one: if the third of
    // five is bad, the caller gets none, not two.
    result.definitions.clear();
    result.error = fault.what();
  }
  return result;
}

}  // namespace engine
