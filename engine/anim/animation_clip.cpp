#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/anim_json.h"
#include "engine/core/json_reader.h"

namespace engine {

// --- AnimationCurve -------------------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<Key> keys, CurveInterpolation interpolation, float wrapLength)
    : keys_(std::move(keys)), interpolation_(interpolation) {
  const size_t n = keys_.size();
  // Only smooth curves use slopes, and a single key has no neighbour to take one from.
  if (interpolation_ != CurveInterpolation::kSmooth || n < 2) return;
  for (size_t i = 1; i + 1 < n; ++i) {
    // An inner key's slope is that of the line between its two neighbours. For keys (0, 0), (1, 2)
    // and (3, 6) the middle one gets (6 - 0) / (3 - 0) = 2.
    keys_[i].slope = (keys_[i + 1].value - keys_[i - 1].value) / (keys_[i + 1].time - keys_[i - 1].time);
  }
  // Flat ends ease in and out; a loop that closes on itself gets one slope across the seam instead,
  // so a bob or a sway has no visible hitch where the clip wraps.
  keys_.front().slope = 0.0f;
  keys_.back().slope = 0.0f;
  // The comparisons are exact: the keys must start at 0, end on the clip's length and carry the
  // same value at both ends. At least one inner key is needed to give the seam a direction.
  const bool closesLoop = wrapLength > 0.0f && n >= 3 && keys_.front().time == 0.0f &&
                          keys_.back().time == wrapLength && keys_.front().value == keys_.back().value;
  if (closesLoop) {
    // The neighbours of the seam are the second key and the last but one. With length 2 and keys
    // (0, 0), (0.5, 1), (1.5, -1), (2, 0), the span is 0.5 + 0.5 = 1 and the slope (1 - -1) / 1 =
    // 2.
    const float span = keys_[1].time + (wrapLength - keys_[n - 2].time);
    const float slope = (keys_[1].value - keys_[n - 2].value) / span;
    keys_.front().slope = slope;
    keys_.back().slope = slope;
  }
}

// Times outside the keys hold the nearest end value, and an empty curve gives 0. Past those checks
// the search always finds a key after `time` with another before it. A time exactly on a key
// starts that key's segment, so a step curve already shows the new value there.
float AnimationCurve::Sample(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  return Between(*(next - 1), *next, time);
}

// Gives the same value as the plain overload, but remembers the segment in `segment`, which the
// caller keeps between calls. It tries the remembered segment, then the one after it, and only
// then searches. With keys at 0, 1, 2, 3 and cursor 0, time 1.5 just steps on to segment 1, while
// 2.5 needs the search. The cursor is only a hint: a stale or too large value costs a search, not
// a wrong result.
float AnimationCurve::Sample(float time, uint32_t& segment) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // From here on there are two keys or more and front().time < time < back().time: the segment
  // after the cursor's exists whenever the cursor's own starts at or before `time`.
  const size_t last = keys_.size() - 1;
  size_t a = segment;
  // The index is checked first, so a cursor left over from a longer curve never reads past the
  // keys.
  bool found = a < last && keys_[a].time <= time;
  if (found && !(time < keys_[a + 1].time)) {
    ++a;
    found = time < keys_[a + 1].time;
  }
  if (!found) {
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    a = static_cast<size_t>(next - keys_.begin()) - 1;
  }
  segment = static_cast<uint32_t>(a);
  return Between(keys_[a], keys_[a + 1], time);
}

// Needs a.time < b.time, since the linear and smooth cases divide by the difference.
float AnimationCurve::Between(const Key& a, const Key& b, float time) const {
  switch (interpolation_) {
    case CurveInterpolation::kStep:
      return a.value;
    case CurveInterpolation::kLinear:
      return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
    case CurveInterpolation::kSmooth:
      break;
  }
  // Cubic Hermite blend. Slopes are in value per unit of time, so they are scaled by the segment's
  // length h. With flat slopes, going from 0 to 10, a quarter of the way (s = 0.25) gives 1.5625
  // where linear would give 2.5.
  const float h = b.time - a.time;
  const float s = (time - a.time) / h;
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * h * a.slope +
         (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * h * b.slope;
}

// --- parsing --------------------------------------------------------------------------------------

namespace anim_json {

std::string Join(const std::string& where, std::string_view member) {
  // At the file's root `where` is empty, and the member's name stands without a leading dot.
  return where.empty() ? std::string(member) : where + "." + std::string(member);
}

std::string Index(const std::string& where, size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

void Fail(const std::string& file, const std::string& where, std::string_view message) {
  throw AuthoringError(file, where, std::string(message));
}

float Number(const std::string& file, const Json& object, const std::string& where, const char* member,
             float fallback) {
  return JsonReader(object, file, where).Float(member, -1e9f, 1e9f, fallback);
}

bool Boolean(const std::string& file, const Json& object, const std::string& where, const char* member,
             bool fallback) {
  return JsonReader(object, file, where).Bool(member, fallback);
}

std::string Text(const std::string& file, const Json& object, const std::string& where, const char* member,
                 const std::string& fallback) {
  return JsonReader(object, file, where).String(member, fallback);
}

const Json& Required(const std::string& file, const Json& object, const std::string& where,
                     const char* member) {
  return JsonReader(object, file, where).Member(member).Value();
}

void CheckMembers(const std::string& file, const Json& object, const std::string& where,
                  std::initializer_list<const char*> known) {
  const JsonReader reader = JsonReader(object, file, where).Object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) reader.Fail("unknown member \"" + it.key() + "\"");
  }
}

namespace {

// The default, kFloat with one channel, stands for any property that isn't part of the transform.
struct PropertyInfo {
  ClipChannel first = ClipChannel::kFloat;
  int channels = 1;  // 3 for a whole vector property
};

PropertyInfo ReadProperty(const std::string& property) {
  static constexpr std::pair<const char*, ClipChannel> kVectors[] = {
      {"localPosition", ClipChannel::kPositionX},
      {"localEulerAngles", ClipChannel::kRotationX},
      {"localScale", ClipChannel::kScaleX},
  };
  for (const auto& [name, first] : kVectors) {
    const std::string base = name;
    if (property == base) return {first, 3};
    for (int axis = 0; axis < 3; ++axis) {
      if (property == base + "." + "xyz"[axis]) {
        // Counts on the x, y and z channels of a property being consecutive in ClipChannel:
        // "localScale.y" becomes kScaleX + 1 with one channel.
        return {static_cast<ClipChannel>(static_cast<int>(first) + axis), 1};
      }
    }
  }
  return {};
}

CurveInterpolation ReadInterpolation(const std::string& file, const Json& curve, const std::string& where) {
  const std::string text = Text(file, curve, where, "interpolation", "smooth");
  if (text == "smooth") return CurveInterpolation::kSmooth;
  if (text == "linear") return CurveInterpolation::kLinear;
  if (text == "step") return CurveInterpolation::kStep;
  Fail(file, Join(where, "interpolation"),
       "must be \"smooth\", \"linear\" or \"step\", not \"" + text + "\"");
}

float KeyNumber(const std::string& file, const Json& value, const std::string& where) {
  return JsonReader(value, file, where).Float(-1e9f, 1e9f);
}

// Turns one JSON entry into one curve, or three for a whole vector, and appends them to the clip.
// The clip's length and loop flag must be set beforehand, as key times are checked against the one
// and the seam depends on the other.
void ReadCurves(const std::string& file, const Json& entry, const std::string& where, AnimationClip& clip) {
  CheckMembers(file, entry, where, {"path", "property", "interpolation", "keys"});
  const std::string path = Text(file, entry, where, "path", "");
  const Json& propertyJson = Required(file, entry, where, "property");
  if (!propertyJson.is_string() || propertyJson.get<std::string>().empty()) {
    Fail(file, Join(where, "property"), "must be a non-empty string");
  }
  const std::string property = propertyJson.get<std::string>();
  const PropertyInfo info = ReadProperty(property);
  // Names beginning with "local" are reserved for the transform: "localRotation" is refused here,
  // while "glow" passes as a float property.
  if (info.first == ClipChannel::kFloat && property.rfind("local", 0) == 0) {
    // Looks like a transform property but isn't one: most likely a typo, so say so.
    Fail(file, Join(where, "property"), "unknown transform property \"" + property + "\"");
  }
  const CurveInterpolation interpolation = ReadInterpolation(file, entry, where);
  const Json& keys = Required(file, entry, where, "keys");
  if (!keys.is_array() || keys.empty()) Fail(file, Join(where, "keys"), "must be a non-empty array");

  std::vector<std::vector<AnimationCurve::Key>> channels(static_cast<size_t>(info.channels));
  // Starts below any permitted time, so a first key at 0 passes the check for increasing times.
  float lastTime = -1.0f;
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string keyWhere = Index(Join(where, "keys"), k);
    const Json& key = keys[k];
    if (!key.is_array() || key.size() != 2) Fail(file, keyWhere, "must be [time, value]");
    const float time = KeyNumber(file, key[0], keyWhere + " time");
    if (time < 0.0f || time > clip.length) {
      Fail(file, keyWhere, "time " + std::to_string(time) + " lies outside the clip's length");
    }
    // Equal times are refused too, because two keys at one time would make the curve divide by
    // zero.
    if (time <= lastTime) Fail(file, keyWhere, "key times must increase");
    lastTime = time;
    if (info.channels == 1) {
      // The slope is a placeholder; the curve's constructor fills it in where it is needed.
      channels[0].push_back({time, KeyNumber(file, key[1], keyWhere + " value"), 0.0f});
    } else {
      if (!key[1].is_array() || key[1].size() != 3) Fail(file, keyWhere, "value must be [x, y, z]");
      for (int axis = 0; axis < 3; ++axis) {
        channels[static_cast<size_t>(axis)].push_back(
            {time, KeyNumber(file, key[1][static_cast<size_t>(axis)], keyWhere + " value"), 0.0f});
      }
    }
  }
  // A wrap length of 0 switches off the shared slope at the seam for clips that don't loop.
  const float wrap = clip.loop ? clip.length : 0.0f;
  for (int c = 0; c < info.channels; ++c) {
    ClipCurve curve;
    curve.path = path;
    curve.channel = info.first == ClipChannel::kFloat
                        ? ClipChannel::kFloat
                        : static_cast<ClipChannel>(static_cast<int>(info.first) + c);
    // Transform curves leave the property name empty and are told apart by channel alone. The
    // check below therefore also catches "localPosition" given together with "localPosition.x" on
    // the same path.
    if (curve.channel == ClipChannel::kFloat) curve.property = property;
    curve.curve = AnimationCurve(std::move(channels[static_cast<size_t>(c)]), interpolation, wrap);
    for (const ClipCurve& other : clip.curves) {
      if (other.path == curve.path && other.channel == curve.channel && other.property == curve.property) {
        Fail(file, where, "\"" + property + "\" on \"" + path + "\" has two curves");
      }
    }
    clip.curves.push_back(std::move(curve));
  }
}

}  // namespace

// Length and loop are read before the curves and events, which are checked against them. `name` is
// used only if the object has no name of its own.
std::shared_ptr<const AnimationClip> ParseClip(const std::string& file, const Json& object,
                                               const std::string& where, const std::string& name) {
  if (!object.is_object()) Fail(file, where, "a clip must be an object");
  CheckMembers(file, object, where, {"name", "length", "loop", "curves", "events"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = Text(file, object, where, "name", name);
  // Makes the length mandatory, so the fallback in the next line never takes effect.
  Required(file, object, where, "length");
  clip->length = Number(file, object, where, "length", 1.0f);
  // Written as a negation so that a NaN would be refused as well.
  if (!(clip->length >= 0.01f)) Fail(file, Join(where, "length"), "must be at least 0.01 seconds");
  clip->loop = Boolean(file, object, where, "loop", false);

  if (auto curves = object.find("curves"); curves != object.end()) {
    if (!curves->is_array()) Fail(file, Join(where, "curves"), "must be an array");
    for (size_t i = 0; i < curves->size(); ++i) {
      const std::string curveWhere = Index(Join(where, "curves"), i);
      if (!(*curves)[i].is_object()) Fail(file, curveWhere, "must be an object");
      ReadCurves(file, (*curves)[i], curveWhere, *clip);
    }
  }
  if (auto events = object.find("events"); events != object.end()) {
    if (!events->is_array()) Fail(file, Join(where, "events"), "must be an array");
    for (size_t i = 0; i < events->size(); ++i) {
      const std::string eventWhere = Index(Join(where, "events"), i);
      const Json& e = (*events)[i];
      if (!e.is_object()) Fail(file, eventWhere, "must be an object");
      CheckMembers(file, e, eventWhere, {"time", "operation"});
      Required(file, e, eventWhere, "time");
      ClipEvent event;
      event.time = Number(file, e, eventWhere, "time", 0.0f);
      if (event.time < 0.0f || event.time > clip->length) {
        Fail(file, Join(eventWhere, "time"), "lies outside the clip's length");
      }
      const Json& op = Required(file, e, eventWhere, "operation");
      if (!op.is_string() || op.get<std::string>().empty()) {
        Fail(file, Join(eventWhere, "operation"), "must be a non-empty string");
      }
      event.operation = op.get<std::string>();
      clip->events.push_back(std::move(event));
    }
    // Events may stand in any order in the file, unlike keys. The stable sort keeps the file's
    // order for events at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return clip;
}

}  // namespace anim_json

// Only AuthoringError is turned into text; other exceptions pass through. After a fault `clip`
// keeps its initial value, because the assignment is never reached. The file name also serves as
// the clip's fallback name.
ClipParseResult ParseAnimationClip(std::string_view text, const std::string& fileName) {
  ClipParseResult result;
  try {
    const anim_json::Json json = ParseAuthoredJson(text, fileName);
    result.clip = anim_json::ParseClip(fileName, json, "", fileName);
  } catch (const AuthoringError& fault) {
    result.error = fault.what();
  }
  return result;
}

}  // namespace engine
