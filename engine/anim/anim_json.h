#pragma once
// Internal to engine/anim: small helpers for reading the clip and controller files with messages
// that name the file and the entry at fault, over engine::JsonReader. They throw AuthoringError,
// which the public entry points turn into an error text. Not part of the public surface.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/authoring_error.h"

namespace engine {

class AnimationClip;

namespace anim_json {

using Json = nlohmann::json;

// Where in the file a value sits, e.g. "layers[0].states[2] \"Run\"".
std::string Join(const std::string& where, std::string_view member);
std::string Index(const std::string& where, size_t index);

[[noreturn]] void Fail(const std::string& file, const std::string& where, std::string_view message);

// Reads an optional member of the expected kind; a member of the wrong kind is a fault.
float Number(const std::string& file, const Json& object, const std::string& where, const char* member,
             float fallback);
bool Boolean(const std::string& file, const Json& object, const std::string& where, const char* member,
             bool fallback);
std::string Text(const std::string& file, const Json& object, const std::string& where, const char* member,
                 const std::string& fallback);
// A member that must be present.
const Json& Required(const std::string& file, const Json& object, const std::string& where,
                     const char* member);
// Faults on members not in `known` (a misspelt member would otherwise be silently ignored).
void CheckMembers(const std::string& file, const Json& object, const std::string& where,
                  std::initializer_list<const char*> known);

// A clip given as a JSON object; `name` labels it.
std::shared_ptr<const AnimationClip> ParseClip(const std::string& file, const Json& object,
                                               const std::string& where, const std::string& name);

}  // namespace anim_json
}  // namespace engine
