#include "engine/anim/animation_library.h"

#include <utility>

#include "engine/core/authoring_error.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {

AnimationLibrary::AnimationLibrary(World& world)
    : WorldSystem(world), resources_(world.System<Platform>().GetResources()) {}

AnimationLibrary::AnimationLibrary(World& world, Resources resources)
    : WorldSystem(world), resources_(std::move(resources)) {}

namespace {

// `message` is a parser's whole error text, which starts with the file it names.
[[noreturn]] void Raise(const std::string& file, const std::string& message) {
  const bool named = message.starts_with(file + ": ");
  throw AuthoringError(file, "", named ? message.substr(file.size() + 2) : message);
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::TryClip(const std::string& path, std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::optional<std::string> text = resources_.LoadText(path);
  if (!text) {
    error = path + ": no such clip file";
    return nullptr;
  }
  ClipParseResult parsed = ParseAnimationClip(*text, path);
  if (!parsed.clip) {
    error = parsed.error;
    return nullptr;
  }
  if (parsed.clip->curves.empty()) {
    doubts_.emplace_back(path, "curves", "the clip animates nothing; a state that only waits needs no clip");
    log::Warn(std::string("animation: ") + doubts_.back().what());
  }
  clips_.emplace(path, parsed.clip);
  return parsed.clip;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view path) {
  std::string error;
  auto clip = TryClip(std::string(path), error);
  if (!clip) Raise(std::string(path), error);
  return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view path) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  const std::string key(path);
  const std::optional<std::string> text = resources_.LoadText(key);
  if (!text) Raise(key, key + ": no such controller file");
  ControllerParseResult parsed = AnimatorController::Parse(
      *text, key,
      [this](const std::string& clipPath, std::string& error) { return TryClip(clipPath, error); });
  if (!parsed.controller) Raise(key, parsed.error);
  controllers_.emplace(key, parsed.controller);
  return parsed.controller;
}

}  // namespace engine
