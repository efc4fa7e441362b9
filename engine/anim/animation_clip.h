#pragma once
// AnimationClip: key-framed curves over a fixed length, plus named events at clip times. A clip
// drives child transforms (by path relative to the animated object) and float properties of
// components (Component::AnimatedFloat). Clips are immutable once loaded and shared between every
// controller and animator that uses them.
//
// Clip file (JSON), all times in seconds:
//
//   {
//     "length": 0.8,            // > 0.01 (required)
//     "loop": true,             // optional, default false
//     "curves": [
//       // One channel of a child transform. `path` is a '/'-separated list of child names from the
//       // animated object; "" (or no path) is the animated object itself.
//       {"path": "Body/ArmR", "property": "localEulerAngles.x", "keys": [[0, 0], [0.4, -35], [0.8, 0]]},
//       // All three channels at once: each key's value is [x, y, z].
//       {"path": "Body", "property": "localPosition", "interpolation": "linear",
//        "keys": [[0, [0, 0, 0]], [0.4, [0, 0.08, 0]], [0.8, [0, 0, 0]]]},
//       // Anything else names a float property a component of that object exposes.
//       {"path": "Fill", "property": "fillAmount", "interpolation": "step", "keys": [[0, 0], [0.5, 1]]}
//     ],
//     "events": [{"time": 0.2, "operation": "RightStepEvent"}]
//   }
//
// Transform properties: "localPosition", "localEulerAngles" (degrees, applied z, x, y as everywhere in
// the engine) and "localScale", each whole or one channel (".x", ".y", ".z"). Interpolation is
// "smooth" (default: cubic with Catmull-Rom slopes, flat at the ends, wrapping round on a looping
// clip whose first and last keys meet), "linear" or "step" (holds each key until the next). Key
// times lie in [0, length] and increase strictly; before the first key a curve holds the first
// value, after the last it holds the last. Event times lie in [0, length].

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class CurveInterpolation : uint8_t { kSmooth, kLinear, kStep };

// A scalar curve over clip time.
class AnimationCurve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    float slope = 0.0f;  // value units per second, used by smooth interpolation
  };

  AnimationCurve() = default;
  // Keys must be sorted by strictly increasing time (the loader checks). `wrapLength` > 0 makes the
  // end slopes wrap round a loop of that length when the first and last values are equal.
  AnimationCurve(std::vector<Key> keys, CurveInterpolation interpolation, float wrapLength = 0.0f);

  float Sample(float time) const;
  // The same value as Sample(time). `segment` is the caller's cursor into the keys: the search starts
  // there and leaves it at the key the sample started from. A clip playing forward lands in the same
  // or the next segment nearly every frame, so that is tried first; any other cursor (a jump, a wrap
  // to the start of a loop, a fresh 0) only costs the search Sample does.
  float Sample(float time, uint32_t& segment) const;
  const std::vector<Key>& Keys() const { return keys_; }
  CurveInterpolation Interpolation() const { return interpolation_; }

 private:
  float Between(const Key& a, const Key& b, float time) const;

  std::vector<Key> keys_;
  CurveInterpolation interpolation_ = CurveInterpolation::kSmooth;
};

// What a curve drives. Transform channels come in nine: position, Euler angles and scale, x y z each.
enum class ClipChannel : uint8_t {
  kPositionX,
  kPositionY,
  kPositionZ,
  kRotationX,
  kRotationY,
  kRotationZ,
  kScaleX,
  kScaleY,
  kScaleZ,
  kFloat,  // a component's animated float, named by `property`
};
inline constexpr int kTransformChannelCount = 9;

struct ClipCurve {
  std::string path;  // child path from the animated object; empty for the object itself
  ClipChannel channel = ClipChannel::kFloat;
  std::string property;  // for kFloat: the name passed to Component::AnimatedFloat
  AnimationCurve curve;
};

struct ClipEvent {
  float time = 0.0f;  // seconds into the clip
  std::string operation;
};

class AnimationClip {
 public:
  std::string name;  // for messages: the file name, or "file#state" for clips written inline
  float length = 1.0f;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // sorted by time
};

struct ClipParseResult {
  std::shared_ptr<const AnimationClip> clip;  // null on failure
  std::string error;                          // names the file and the entry at fault
};

// Parses a clip file. `fileName` only labels messages and the clip.
ClipParseResult ParseAnimationClip(std::string_view text, const std::string& fileName);

}  // namespace engine
