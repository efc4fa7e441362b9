#pragma once
// Internal to content: reading authored JSON with messages that name the file and the entry at
// fault ("Characters/looks.json: characters[3] \"HornedWarlock\": robe: expected 3 or 4 numbers").
// A thin layer over engine::JsonReader for the look readers: every fault throws
// engine::AuthoringError; a look file with a fault must never load half-way.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace content::json_read {

using Json = nlohmann::json;

// Where a value sits and in which file, carried through the readers for their messages.
struct Place {
  const std::string& file;
  std::string where;
  Place At(std::string_view member) const;
  Place Index(size_t index) const;
};

[[noreturn]] void Fail(const Place& place, std::string_view message);

// Parses the whole text; a syntax error names the file.
Json ParseText(std::string_view text, const std::string& file);

// Faults on members not in `known` (a misspelt member would otherwise be silently ignored).
void CheckMembers(const Place& place, const Json& object, std::initializer_list<const char*> known);
const Json& Required(const Place& place, const Json& object, const char* member);

// A number in [min, max]; `fallback` when the member is absent and optional.
float Number(const Place& place, const Json& object, const char* member, float min, float max);
float Number(const Place& place, const Json& object, const char* member, float min, float max,
             float fallback);
int Integer(const Place& place, const Json& object, const char* member, int min, int max);
int Integer(const Place& place, const Json& object, const char* member, int min, int max, int fallback);
bool Boolean(const Place& place, const Json& object, const char* member, bool fallback);
std::string Text(const Place& place, const Json& object, const char* member);
// [r, g, b] or [r, g, b, a], each 0..1 (alpha 1 when left out).
engine::Vec4 Color(const Place& place, const Json& object, const char* member);
// [x, y, z], each finite and within ±limit.
engine::Vec3 Vector(const Place& place, const Json& object, const char* member, float limit);

}  // namespace content::json_read
