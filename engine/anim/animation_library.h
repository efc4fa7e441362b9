#pragma once
// AnimationLibrary: loads animator controllers and clips from the assets folder once and shares
// them. Paths are resource paths with their extension, e.g. "Animations/hero.json"; a controller's
// states name their clip files the same way.
//
// A missing or malformed file is an authoring fault: the library throws AuthoringError (its message
// names the file and the entry at fault), so that the content that asked for it fails at load
// rather than playing without its animation.
//
// A clip file with no curves loads (a state may hold still), but a file loaded to animate that
// animates nothing is almost always a slip: the library logs a warning for it and keeps it in
// Doubts(), which the content check (--check-assets) reports as faults. A clip written inline in a
// controller with only a length is the usual way to time a state and draws no warning.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/authoring_error.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"

namespace engine {

class AnimationLibrary : public WorldSystem {
 public:
  // Reads from the Platform system's resources.
  explicit AnimationLibrary(World& world);
  // Reads from the given resources (tools and tests).
  AnimationLibrary(World& world, Resources resources);

  std::shared_ptr<const AnimatorController> Controller(std::string_view path);
  std::shared_ptr<const AnimationClip> Clip(std::string_view path);

  // The clip files loaded so far that animate nothing, one fault each ("<file>: curves: ...").
  const std::vector<AuthoringError>& Doubts() const { return doubts_; }

 private:
  // Null with `error` set when the clip cannot be had.
  std::shared_ptr<const AnimationClip> TryClip(const std::string& path, std::string& error);

  Resources resources_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  std::vector<AuthoringError> doubts_;
};

}  // namespace engine
