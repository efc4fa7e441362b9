/*
 * Wraps the engine's JSON reader in free functions that take a Place, the file and the path of a
 * value inside it, so that a fault can name where it lies. Most of them make a short-lived reader
 * for the given object and ask it for one member. Colours and vectors are checked here, element by
 * element, with the index added to the path.
 */
#include "content/json_read.h"

#include "engine/core/json_reader.h"

namespace content::json_read {

// Paths grow step by step: "sounds", then Index(2) gives "sounds[2]", then At("file") gives
// "sounds[2].file". At the top level the path is empty and no dot is added.
Place Place::At(std::string_view member) const {
  return Place{file, where.empty() ? std::string(member) : where + "." + std::string(member)};
}

Place Place::Index(size_t index) const { return Place{file, where + "[" + std::to_string(index) + "]"}; }

namespace {

engine::JsonReader Reader(const Place& place, const Json& value) { return engine::JsonReader(value, place.file, place.where); }

}  // namespace

void Fail(const Place& place, std::string_view message) { throw engine::AuthoringError(place.file, place.where, std::string(message)); }

Json ParseText(std::string_view text, const std::string& file) { return engine::ParseAuthoredJson(text, file); }

// Rejects names outside the known list, comparing text and not pointers. It does not check that
// the known members are present.
void CheckMembers(const Place& place, const Json& object, std::initializer_list<const char*> known) {
  const engine::JsonReader reader = Reader(place, object).Object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* name : known) found = found || it.key() == name;
    if (!found) reader.Fail("unknown member \"" + it.key() + "\"");
  }
}

// Returns a reference into the parsed document, so that document must outlive its use.
const Json& Required(const Place& place, const Json& object, const char* member) {
  return Reader(place, object).Member(member).Value();
}

namespace {

float CheckedNumber(const Place& place, const Json& value, float min, float max) {
  return Reader(place, value).Float(min, max);
}

}  // namespace

float Number(const Place& place, const Json& object, const char* member, float min, float max) {
  return Reader(place, object).Float(member, min, max);
}

float Number(const Place& place, const Json& object, const char* member, float min, float max,
             float fallback) {
  return Reader(place, object).Float(member, min, max, fallback);
}

int Integer(const Place& place, const Json& object, const char* member, int min, int max) {
  return Reader(place, object).Int(member, min, max);
}

int Integer(const Place& place, const Json& object, const char* member, int min, int max, int fallback) {
  return Reader(place, object).Int(member, min, max, fallback);
}

bool Boolean(const Place& place, const Json& object, const char* member, bool fallback) {
  return Reader(place, object).Bool(member, fallback);
}

std::string Text(const Place& place, const Json& object, const char* member) {
  return Reader(place, object).NonEmptyString(member);
}

engine::Vec4 Color(const Place& place, const Json& object, const char* member) {
  const Place at = place.At(member);
  const Json& value = Required(place, object, member);
  if (!value.is_array() || value.size() < 3 || value.size() > 4) Fail(at, "expected 3 or 4 numbers");
  // Starting from ones makes alpha optional: [0.2, 0.4, 0.6] gives an alpha of 1.
  engine::Vec4 c(1.0f);
  for (size_t i = 0; i < value.size(); ++i)
    c[static_cast<int>(i)] = CheckedNumber(at.Index(i), value[i], 0.0f, 1.0f);
  return c;
}

// The limit applies both ways, so 10 accepts -10 to 10 for each component.
engine::Vec3 Vector(const Place& place, const Json& object, const char* member, float limit) {
  const Place at = place.At(member);
  const Json& value = Required(place, object, member);
  if (!value.is_array() || value.size() != 3) Fail(at, "expected 3 numbers");
  engine::Vec3 v(0.0f);
  for (int i = 0; i < 3; ++i)
    v[i] = CheckedNumber(at.Index(static_cast<size_t>(i)), value[static_cast<size_t>(i)], -limit, limit);
  return v;
}

}  // namespace content::json_read
