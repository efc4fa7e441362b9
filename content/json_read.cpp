#include "content/json_read.h"

#include <cmath>
#include <stdexcept>

namespace content::json_read {

Place Place::At(std::string_view member) const {
  return Place{file, where.empty() ? std::string(member) : where + "." + std::string(member)};
}

Place Place::Index(size_t index) const { return Place{file, where + "[" + std::to_string(index) + "]"}; }

void Fail(const Place& place, std::string_view message) {
  throw std::runtime_error(place.file + ": " + (place.where.empty() ? "" : place.where + ": ") +
                           std::string(message));
}

Json ParseText(std::string_view text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw std::runtime_error(file + ": not valid JSON: " + e.what());
  }
}

void CheckMembers(const Place& place, const Json& object, std::initializer_list<const char*> known) {
  if (!object.is_object()) Fail(place, "expected an object");
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* name : known) found = found || it.key() == name;
    if (!found) Fail(place, "unknown member \"" + it.key() + "\"");
  }
}

const Json& Required(const Place& place, const Json& object, const char* member) {
  auto it = object.find(member);
  if (it == object.end()) Fail(place, std::string("missing \"") + member + "\"");
  return *it;
}

namespace {

float CheckedNumber(const Place& place, const Json& value, float min, float max) {
  if (!value.is_number()) Fail(place, "expected a number");
  const float v = value.get<float>();
  if (!std::isfinite(v) || v < min || v > max) {
    Fail(place, "value " + value.dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  return v;
}

}  // namespace

float Number(const Place& place, const Json& object, const char* member, float min, float max) {
  return CheckedNumber(place.At(member), Required(place, object, member), min, max);
}

float Number(const Place& place, const Json& object, const char* member, float min, float max,
             float fallback) {
  auto it = object.find(member);
  return it == object.end() ? fallback : CheckedNumber(place.At(member), *it, min, max);
}

int Integer(const Place& place, const Json& object, const char* member, int min, int max) {
  const Json& value = Required(place, object, member);
  if (!value.is_number_integer()) Fail(place.At(member), "expected a whole number");
  const auto v = value.get<int64_t>();
  if (v < min || v > max) {
    Fail(place.At(member),
         "value " + value.dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  return static_cast<int>(v);
}

int Integer(const Place& place, const Json& object, const char* member, int min, int max, int fallback) {
  return object.contains(member) ? Integer(place, object, member, min, max) : fallback;
}

bool Boolean(const Place& place, const Json& object, const char* member, bool fallback) {
  auto it = object.find(member);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) Fail(place.At(member), "expected true or false");
  return it->get<bool>();
}

std::string Text(const Place& place, const Json& object, const char* member) {
  const Json& value = Required(place, object, member);
  if (!value.is_string() || value.get<std::string>().empty())
    Fail(place.At(member), "expected a non-empty text");
  return value.get<std::string>();
}

engine::Vec4 Color(const Place& place, const Json& object, const char* member) {
  const Place at = place.At(member);
  const Json& value = Required(place, object, member);
  if (!value.is_array() || value.size() < 3 || value.size() > 4) Fail(at, "expected 3 or 4 numbers");
  engine::Vec4 c(1.0f);
  for (size_t i = 0; i < value.size(); ++i)
    c[static_cast<int>(i)] = CheckedNumber(at.Index(i), value[i], 0.0f, 1.0f);
  return c;
}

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
