#include "engine/core/clock.h"

#include <algorithm>

namespace engine {

namespace {
// Game time is summed in doubles; this absorbs the rounding of many small frame times so that a
// step or wait that is due "exactly now" is not put off by one frame.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Clock::BeginFrame(float unscaledSeconds) {
  unscaledFrameTime_ = std::clamp(unscaledSeconds, 0.0f, kMaxFrameTime);
  frameTime_ = unscaledFrameTime_ * timeScale_;
  now_ += frameTime_;
  realTime_ += unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
  ++frameCount_;
}

bool Clock::BeginPhysicsStep() {
  if (physicsTime_ + kPhysicsStep > now_ + kTimeEpsilon) return false;
  physicsTime_ += kPhysicsStep;
  ++physicsStepCount_;
  inPhysicsStep_ = true;
  return true;
}

}  // namespace engine
