#include "engine/input/action_set.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Reading the description

bool SameText(std::string_view a, std::string_view b) {
  // Compares without regard to case, byte by byte. The casts to unsigned char are needed because
  // std::tower's C functions are undefined for negative char values, which non-ASCII bytes can be.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Returns a view into the caller's text, not a copy, so the result must not outlive the string
// behind it. Text that is all white space gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  return out;
}

// Reads one description; every error names the origin and the entry being read.
class Reader {
 public:
  explicit Reader(std::string origin) : origin_(std::move(origin)) {}

  // Being noreturn lets callers such as Bool and Processor end a branch here without returning a
  // value.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw AuthoringError(origin_, where, what);
  }

  // A text field; missing reads as empty unless required.
  std::string Text(const Json& object, const char* key, const std::string& where,
                   bool required = false) const {
    // Absence and a wrong type are treated differently: a missing key gives an empty string unless
    // required, while a key that is present goes through JsonReader. A required key may still hold
    // an empty string, so callers that need content test for that themselves.
    if (!object.contains(key)) {
      if (required) Fail(where, "missing " + Quoted(key));
      return {};
    }
    return JsonReader(object, origin_, where).String(key);
  }

  bool Flag(const Json& object, const char* key, const std::string& where) const {
    if (!object.contains(key)) return false;
    return JsonReader(object, origin_, where).Bool(key);
  }

  const Json& List(const Json& object, const char* key, const std::string& where, bool required) const {
    // Static because a reference to it is returned: an optional list that is absent reads as this
    // empty array, and the caller's loop simply does nothing.
    static const Json kEmpty = Json::array();
    if (!object.contains(key)) {
      if (required) Fail(where, "missing " + Quoted(key));
      return kEmpty;
    }
    return JsonReader(object, origin_, where).Member(key).Array().Value();
  }

  // "Name(a=1,b=false),Other" -> processors that must fit a value of the given kind.
  std::vector<ActionProcessor> Processors(std::string_view text, bool vector2,
                                          const std::string& where) const {
    std::vector<ActionProcessor> out;
    size_t start = 0;
    int depth = 0;
    // Runs one step past the end, where an imaginary comma closes the last entry. Commas inside
    // parentheses do not split: "ScaleVector2(x=2,y=3),InvertVector2" gives two entries, not
    // three.
    for (size_t i = 0; i <= text.size(); ++i) {
      const char c = i < text.size() ? text[i] : ',';
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c != ',' || depth > 0) continue;
      const std::string_view one = Trim(text.substr(start, i - start));
      start = i + 1;
      // Empty entries are skipped, so a trailing comma or a blank text is accepted. Processor
      // relies on this: it looks at the last character of its text without checking for emptiness.
      if (!one.empty()) out.push_back(Processor(one, vector2, where));
    }
    // An unclosed parenthesis keeps the last entry from being split off in the loop, so this check
    // is what keeps it from being dropped silently.
    if (depth != 0) Fail(where, "processors " + Quoted(text) + " have unbalanced parentheses");
    return out;
  }

 private:
  ActionProcessor Processor(std::string_view text, bool vector2, const std::string& where) const {
    std::string_view name = text;
    std::string_view params;
    if (const size_t open = text.find('('); open != std::string_view::npos) {
      if (text.back() != ')')
        Fail(where, "processor " + Quoted(text) + " is not written Name(parameter=value,...)");
      name = Trim(text.substr(0, open));
      // Cuts out what lies between the parentheses. For "Scale(factor=2)" the size is 15 and open
      // is 5, so 15 - 5 - 2 = 8 characters are taken: "factor=2".
      params = text.substr(open + 1, text.size() - open - 2);
    }
    // Each kind starts with the factor it has when written without parameters; the parameters
    // below then overwrite single components.
    ActionProcessor p;
    bool wantsVector2 = false;
    if (SameText(name, "InvertVector2")) {
      p.kind = ActionProcessor::Kind::kInvertVector2;
      p.factor = Vec2(-1.0f);
      wantsVector2 = true;
    } else if (SameText(name, "ScaleVector2")) {
      p.kind = ActionProcessor::Kind::kScaleVector2;
      p.factor = Vec2(1.0f);
      wantsVector2 = true;
    } else if (SameText(name, "Invert")) {
      p.kind = ActionProcessor::Kind::kInvert;
      p.factor = Vec2(-1.0f, 1.0f);
    } else if (SameText(name, "Scale")) {
      p.kind = ActionProcessor::Kind::kScale;
      p.factor = Vec2(1.0f);
    } else {
      Fail(where, "unknown processor " + Quoted(name));
    }
    // The kind of processor must match the kind of value it will be given, so a mismatch is
    // reported at load time. "Scale" on a 2D control is an error, as is "ScaleVector2" on a
    // one-number control.
    if (wantsVector2 != vector2) {
      Fail(where,
           "processor " + Quoted(name) + (vector2 ? " needs a one-number value" : " needs a 2D value"));
    }

    size_t start = 0;
    while (start < params.size()) {
      // The last parameter has no comma after it; min turns the npos of that search into the end
      // of the text. When a parameter is repeated, the later one wins.
      const size_t end = std::min(params.find(',', start), params.size());
      const std::string_view param = Trim(params.substr(start, end - start));
      start = end + 1;
      if (param.empty()) continue;
      const size_t eq = param.find('=');
      if (eq == std::string_view::npos) Fail(where, "processor parameter " + Quoted(param) + " has no value");
      const std::string_view key = Trim(param.substr(0, eq));
      const std::string_view value = Trim(param.substr(eq + 1));
      switch (p.kind) {
        case ActionProcessor::Kind::kInvertVector2: {
          // Both axes start inverted, so naming one leaves the other as it was:
          // "InvertVector2(invertX=false)" ends with the factor (1, -1).
          const bool invert = Bool(value, where);
          if (SameText(key, "invertX")) {
            p.factor.x = invert ? -1.0f : 1.0f;
          } else if (SameText(key, "invertY")) {
            p.factor.y = invert ? -1.0f : 1.0f;
          } else {
            Fail(where, "InvertVector2 has no parameter " + Quoted(key));
          }
          break;
        }
        case ActionProcessor::Kind::kScaleVector2:
          if (SameText(key, "x")) {
            p.factor.x = Number(value, where);
          } else if (SameText(key, "y")) {
            p.factor.y = Number(value, where);
          } else {
            Fail(where, "ScaleVector2 has no parameter " + Quoted(key));
          }
          break;
        case ActionProcessor::Kind::kScale:
          if (!SameText(key, "factor")) Fail(where, "Scale has no parameter " + Quoted(key));
          p.factor.x = Number(value, where);
          break;
        case ActionProcessor::Kind::kInvert:
          // Reached only when a parameter was written; "Invert" and "Invert()" never enter this
          // loop.
          Fail(where, "Invert has no parameter " + Quoted(key));
      }
    }
    return p;
  }

  bool Bool(std::string_view value, const std::string& where) const {
    if (SameText(value, "true")) return true;
    if (SameText(value, "false")) return false;
    Fail(where, "processor parameter value " + Quoted(value) + " is not true or false");
  }

  // Accepts the text only if the whole of it is one finite number. "2x" fails because parsing
  // stops before the end, and "inf" or "nan", which from_chars can read, fail the isfinite test.
  float Number(std::string_view value, const std::string& where) const {
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
      Fail(where, "processor parameter value " + Quoted(value) + " is not a number");
    }
    return number;
  }

  std::string origin_;
};

// What an expected control type promises about the value.
enum class ExpectedKind { kAny, kOneNumber, kVector2, kUnknown };

// An empty type promises nothing and leaves the decision to the bindings. A word outside both
// lists gives kUnknown, which FromJson rejects.
ExpectedKind KindOfExpected(std::string_view type) {
  if (type.empty()) return ExpectedKind::kAny;
  for (const char* t : {"Button", "Key", "Axis", "Analog"}) {
    if (SameText(type, t)) return ExpectedKind::kOneNumber;
  }
  for (const char* t : {"Vector2", "Stick", "Dpad"}) {
    if (SameText(type, t)) return ExpectedKind::kVector2;
  }
  return ExpectedKind::kUnknown;
}

// Ignores direction, so a one-number value of -0.7 counts as much as 0.7 when bindings are
// compared or a press is tested.
float Magnitude(Vec2 value, bool vector2) { return vector2 ? glm::length(value) : std::fabs(value.x); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building a set

std::unique_ptr<ActionSet> ActionSet::FromJson(std::string_view json, std::string_view origin) {
  const Reader reader{std::string(origin)};
  const Json root = ParseAuthoredJson(json, std::string(origin));
  if (!root.is_object()) reader.Fail("", "is not a JSON object");

  std::unique_ptr<ActionSet> set(new ActionSet());
  set->origin_ = origin;
  set->name_ = reader.Text(root, "name", "");
  const std::string setWhere = "action set " + Quoted(set->name_);

  for (const Json& scheme : reader.List(root, "controlSchemes", setWhere, false)) {
    if (!scheme.is_object()) reader.Fail(setWhere, "a control scheme is not an object");
    set->controlSchemes_.push_back(reader.Text(scheme, "name", setWhere + ", control scheme", true));
  }

  for (const Json& mapJson : reader.List(root, "maps", setWhere, true)) {
    if (!mapJson.is_object()) reader.Fail(setWhere, "a map is not an object");
    std::unique_ptr<ActionMap> map(new ActionMap());
    map->set_ = set.get();
    map->name_ = reader.Text(mapJson, "name", setWhere + ", a map", true);
    const std::string mapWhere = "map " + Quoted(map->name_);
    if (map->name_.empty()) reader.Fail(mapWhere, "has an empty name");
    // FindAction("Map/Action") splits at the first '/', so such a map could never be reached.
    if (map->name_.find('/') != std::string::npos) reader.Fail(mapWhere, "has a '/' in its name");
    if (set->TryFindMap(map->name_)) reader.Fail(mapWhere, "appears twice");
    map->id_ = reader.Text(mapJson, "id", mapWhere);

    for (const Json& actionJson : reader.List(mapJson, "actions", mapWhere, true)) {
      if (!actionJson.is_object()) reader.Fail(mapWhere, "an action is not an object");
      std::unique_ptr<InputAction> action(new InputAction());
      action->map_ = map.get();
      action->name_ = reader.Text(actionJson, "name", mapWhere + ", an action", true);
      const std::string where = mapWhere + ", action " + Quoted(action->name_);
      if (action->name_.empty()) reader.Fail(where, "has an empty name");
      if (action->name_.find('/') != std::string::npos) reader.Fail(where, "has a '/' in its name");
      if (map->TryFindAction(action->name_)) reader.Fail(where, "appears twice");
      action->id_ = reader.Text(actionJson, "id", where);
      const std::string type = reader.Text(actionJson, "type", where);
      if (type.empty() || SameText(type, "Value")) {
        action->type_ = ActionType::kValue;
      } else if (SameText(type, "Button")) {
        action->type_ = ActionType::kButton;
      } else {
        reader.Fail(where, "unknown action type " + Quoted(type) + " (Button or Value)");
      }
      action->expectedControlType_ = reader.Text(actionJson, "expectedControlType", where);
      if (KindOfExpected(action->expectedControlType_) == ExpectedKind::kUnknown) {
        reader.Fail(where, "unknown expected control type " + Quoted(action->expectedControlType_));
      }
      if (!Trim(reader.Text(actionJson, "interactions", where)).empty()) {
        reader.Fail(where, "interactions are not supported");
      }
      map->actions_.push_back(std::move(action));
    }

    // The kind of each action's value: fixed by its expected control type, else by its bindings.
    std::vector<std::optional<bool>> kinds;
    for (const auto& action : map->actions_) {
      const ExpectedKind expected = KindOfExpected(action->expectedControlType_);
      kinds.push_back(expected == ExpectedKind::kAny
                          ? std::optional<bool>()
                          : std::optional<bool>(expected == ExpectedKind::kVector2));
    }

    const Json& bindings = reader.List(mapJson, "bindings", mapWhere, false);
    for (size_t b = 0; b < bindings.size(); ++b) {
      const Json& bindingJson = bindings[b];
      std::string where = mapWhere + ", binding " + std::to_string(b + 1);
      if (!bindingJson.is_object()) reader.Fail(where, "is not an object");
      auto binding = std::make_unique<InputBinding>();
      binding->path = reader.Text(bindingJson, "path", where, true);
      where += " (" + Quoted(binding->path) + ")";
      binding->name = reader.Text(bindingJson, "name", where);
      binding->id = reader.Text(bindingJson, "id", where);
      binding->groups = reader.Text(bindingJson, "groups", where);
      binding->processorsText = reader.Text(bindingJson, "processors", where);
      if (reader.Flag(bindingJson, "isComposite", where) ||
          reader.Flag(bindingJson, "isPartOfComposite", where)) {
        reader.Fail(where, "composite bindings are not supported");
      }
      if (!Trim(reader.Text(bindingJson, "interactions", where)).empty()) {
        reader.Fail(where, "interactions are not supported");
      }
      const std::optional<ControlPath> control = ParseControlPath(binding->path);
      if (!control) reader.Fail(where, "unknown control path");
      binding->control = *control;
      binding->defaultPath = binding->path;
      binding->defaultControl = *control;

      const std::string actionName = reader.Text(bindingJson, "action", where, true);
      size_t index = map->actions_.size();
      for (size_t a = 0; a < map->actions_.size(); ++a) {
        if (map->actions_[a]->name_ == actionName ||
            (!actionName.empty() && map->actions_[a]->id_ == actionName)) {
          index = a;
          break;
        }
      }
      if (index == map->actions_.size())
        reader.Fail(where, "names the action " + Quoted(actionName) + ", which the map does not have");
      InputAction& action = *map->actions_[index];

      const bool vector2 = control->IsVector2();
      std::optional<bool>& kind = kinds[index];
      // A Button action takes the actuation of any control; a Value action's controls must all
      // give the kind of value it promises.
      if (kind && *kind != vector2 &&
          !(action.type_ == ActionType::kButton && action.expectedControlType_.empty())) {
        reader.Fail(where, std::string("gives a ") + (vector2 ? "2D value" : "one-number value") +
                               " but the action " + Quoted(action.name_) + " expects " +
                               (*kind ? "a 2D value" : "a one-number value"));
      }
      if (!kind && action.type_ == ActionType::kValue) kind = vector2;
      binding->processors = reader.Processors(binding->processorsText, vector2, where);
      binding->action = &action;
      action.bindings_.push_back(binding.get());
      map->bindings_.push_back(std::move(binding));
    }

    for (size_t a = 0; a < map->actions_.size(); ++a) {
      InputAction& action = *map->actions_[a];
      action.vector2_ = kinds[a].value_or(false);
      const std::string where = mapWhere + ", action " + Quoted(action.name_);
      const std::string processors = reader.Text(mapJson["actions"][a], "processors", where);
      action.processors_ = reader.Processors(processors, action.vector2_, where);
    }
    set->maps_.push_back(std::move(map));
  }
  return set;
}

// ---------------------------------------------------------------------------------------------
// Lookups

ActionMap* ActionSet::TryFindMap(std::string_view name) const {
  for (const auto& map : maps_) {
    if (map->name_ == name) return map.get();
  }
  return nullptr;
}

// The throwing form of TryFindMap, for callers that cannot go on without the map.
ActionMap& ActionSet::FindMap(std::string_view name) const {
  if (ActionMap* map = TryFindMap(name)) return *map;
  throw AuthoringError(origin_, "", "action set " + Quoted(name_) + " has no map " + Quoted(name));
}

// "Map/Action" looks in that map alone, with no fallback when the map is missing. A bare name is
// searched through the maps in the order of the description, so when two maps share an action name
// the earlier map wins.
InputAction* ActionSet::TryFindAction(std::string_view nameOrPath) const {
  if (const size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    const ActionMap* map = TryFindMap(nameOrPath.substr(0, slash));
    return map ? map->TryFindAction(nameOrPath.substr(slash + 1)) : nullptr;
  }
  for (const auto& map : maps_) {
    if (InputAction* action = map->TryFindAction(nameOrPath)) return action;
  }
  return nullptr;
}

InputAction& ActionSet::FindAction(std::string_view nameOrPath) const {
  if (InputAction* action = TryFindAction(nameOrPath)) return *action;
  throw AuthoringError(origin_, "", "action set " + Quoted(name_) + " has no action " + Quoted(nameOrPath));
}

InputAction* ActionMap::TryFindAction(std::string_view name) const {
  for (const auto& action : actions_) {
    if (action->name_ == name) return action.get();
  }
  return nullptr;
}

InputAction& ActionMap::FindAction(std::string_view name) const {
  if (InputAction* action = TryFindAction(name)) return *action;
  throw AuthoringError(set_->origin_, "", "map " + Quoted(name_) + " has no action " + Quoted(name));
}

// ---------------------------------------------------------------------------------------------
// Limits

namespace {

// Splits a ';' separated list into trimmed, non-empty views: "Pad; Keys;" gives "Pad" and "Keys".
// The views point into the given text, which must outlive them.
std::vector<std::string_view> Groups(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // The bound keeps start within the text, which substr requires. After the last group start
  // becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view group = Trim(text.substr(start, end - start));
    if (!group.empty()) out.push_back(group);
    start = end + 1;
  }
  return out;
}

}  // namespace

// The path is parsed before the old mask is replaced, so an unknown path throws and leaves the
// current mask in force. Passing nullopt lifts the mask.
void ActionSet::SetBindingMask(std::optional<InputBinding> mask) {
  if (mask && !mask->path.empty()) {
    const std::optional<ControlPath> control = ParseControlPath(mask->path);
    if (!control) throw AuthoringError(origin_, "binding mask", "unknown control path " + Quoted(mask->path));
    mask->control = *control;
  }
  bindingMask_ = std::move(mask);
}

// A mask with both a path and groups demands both: the same control, and at least one shared
// group. An empty part demands nothing. With the mask groups "Pad", a binding in "Keys;pad" is
// admitted, while a binding with no groups is not.
bool ActionSet::MaskAdmits(const InputBinding& binding) const {
  if (!bindingMask_) return true;
  if (!bindingMask_->path.empty() && !(bindingMask_->control == binding.control)) return false;
  const std::vector<std::string_view> wanted = Groups(bindingMask_->groups);
  if (wanted.empty()) return true;
  for (const std::string_view group : Groups(binding.groups)) {
    for (const std::string_view w : wanted) {
      if (SameText(group, w)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Rebinding

const InputBinding* InputAction::FirstBinding(ControlDevice device) const {
  for (const InputBinding* binding : bindings_) {
    if (binding->control.device == device) return binding;
  }
  return nullptr;
}

std::string InputAction::ControlName(ControlDevice device) const {
  // The binding the set reads: one its mask leaves out acts on nothing, so it names nothing.
  const ActionSet& set = map_->Set();
  for (const InputBinding* binding : bindings_) {
    if (binding->control.device == device && set.MaskAdmits(*binding)) return ControlDisplayName(binding->control);
  }
  return std::string();
}

BindingOverrideResult ActionSet::OverrideBinding(InputAction& action, std::string_view path) {
  const std::optional<ControlPath> control = ParseControlPath(path);
  if (!control) return BindingOverrideResult::kUnknownPath;
  // The action's bindings are the map's, which this set owns: the const view is ours to change.
  auto* binding = const_cast<InputBinding*>(action.FirstBinding(control->device));
  if (!binding) return BindingOverrideResult::kNoBinding;
  // The binding's processors were read for the kind of value its default control gives.
  if (control->IsVector2() != binding->defaultControl.IsVector2()) return BindingOverrideResult::kWrongKind;
  binding->control = *control;
  binding->path = std::string(path);
  return BindingOverrideResult::kApplied;
}

void ActionSet::RemoveBindingOverrides() {
  for (const auto& map : maps_) {
    for (const auto& binding : map->bindings_) {
      binding->control = binding->defaultControl;
      binding->path = binding->defaultPath;
    }
  }
}

int ActionSet::ApplyBindingOverrides(const std::vector<BindingOverride>& overrides) {
  RemoveBindingOverrides();
  int applied = 0;
  for (const BindingOverride& o : overrides) {
    if (o.set != name_) continue;
    InputAction* action = TryFindAction(o.action);
    const BindingOverrideResult result =
        action ? OverrideBinding(*action, o.path) : BindingOverrideResult::kNoBinding;
    if (result == BindingOverrideResult::kApplied) {
      ++applied;
      continue;
    }
    const char* why = !action                                         ? "the set has no such action"
                      : result == BindingOverrideResult::kUnknownPath ? "no such control"
                      : result == BindingOverrideResult::kNoBinding
                          ? "the action has no binding on that device"
                          : "the control gives another kind of value";
    log::Warn("input: the rebinding of " + Quoted(o.action) + " in " + Quoted(name_) + " to " +
              Quoted(o.path) + " is skipped: " + why);
  }
  return applied;
}

// ---------------------------------------------------------------------------------------------
// Enabling and evaluating

void ActionSet::Enable() {
  for (const auto& map : maps_) map->Enable();
}

void ActionSet::Disable() {
  for (const auto& map : maps_) map->Disable();
}

void ActionSet::Update(const ControlReader& controls, double time) {
  // A handler that calls Update while this walk is running gets no nested evaluation.
  if (updating_) return;
  updating_ = true;
  // Stored before any handler runs, so that a map disabled by a handler, or later between updates,
  // stamps its cancel events with this time.
  lastTime_ = time;
  ForEachAction([](InputAction& action) { action.ForgetRemovedOwners(); });
  for (const auto& map : maps_) {
    // The enabled test is repeated for each action because a handler may disable the map midway;
    // the remaining actions are then left alone.
    for (size_t a = 0; a < map->actions_.size() && map->enabled_; ++a)
      map->actions_[a]->Evaluate(controls, time);
  }
  updating_ = false;
}

void ActionMap::Enable() {
  // Enabling an enabled map does nothing, so actions in progress are not reset.
  if (enabled_) return;
  enabled_ = true;
  for (const auto& action : actions_) action->OnMapEnabled();
}

void ActionMap::Disable() {
  if (!enabled_) return;
  // Cleared before the actions are told, so cancel handlers already see the map as disabled. This
  // is why OnMapDisabled must ask Deliver to go ahead regardless.
  enabled_ = false;
  for (const auto& action : actions_) action->OnMapDisabled(set_->lastTime_);
}

// Starts the action afresh. firstUpdate_ lets the next Evaluate notice a button that was already
// held when the map was enabled.
void InputAction::OnMapEnabled() {
  phase_ = ActionPhase::kWaiting;
  value_ = Vec2(0.0f);
  firstUpdate_ = true;
  awaitRelease_ = false;
}

void InputAction::OnMapDisabled(double time) {
  // Asked before phase_ is overwritten. Only an action in progress gets a cancel event; an idle
  // one is disabled silently.
  const bool inProgress = IsInProgress();
  phase_ = ActionPhase::kDisabled;
  value_ = Vec2(0.0f);
  if (inProgress) Deliver(ActionPhase::kCancelled, time, true);
}

void InputAction::Evaluate(const ControlReader& controls, double time) {
  // The binding actuated furthest drives the action.
  Vec2 value(0.0f);
  float best = 0.0f;
  const ActionSet& set = map_->Set();
  const std::optional<std::vector<InputDevice>>& devices = set.Devices();
  for (const InputBinding* binding : bindings_) {
    if (!set.MaskAdmits(*binding)) continue;
    Vec2 v =
        devices ? controls.ReadControlOn(binding->control, *devices) : controls.ReadControl(binding->control);
    if (!binding->control.IsVector2()) v.y = 0.0f;
    for (const ActionProcessor& p : binding->processors) v = p.Apply(v);
    const float m = Magnitude(v, binding->control.IsVector2());
    if (m > best) {
      best = m;
      value = v;
    }
  }
  if (!vector2_ && type_ == ActionType::kButton && best > 0.0f) value = Vec2(best, 0.0f);
  for (const ActionProcessor& p : processors_) value = p.Apply(value);
  const float actuation = Magnitude(value, vector2_);
  const bool firstUpdate = firstUpdate_;
  firstUpdate_ = false;

  if (type_ == ActionType::kButton) {
    if (firstUpdate && actuation >= kPressPoint) awaitRelease_ = true;
    if (awaitRelease_) {
      if (actuation >= kReleasePoint) return;
      awaitRelease_ = false;
    }
    if (phase_ == ActionPhase::kWaiting) {
      if (actuation < kPressPoint) return;
      phase_ = ActionPhase::kPerformed;
      value_ = value;
      if (Deliver(ActionPhase::kStarted, time)) Deliver(ActionPhase::kPerformed, time);
    } else if (actuation < kReleasePoint) {
      phase_ = ActionPhase::kWaiting;
      value_ = Vec2(0.0f);
      Deliver(ActionPhase::kCancelled, time);
    } else {
      value_ = value;
    }
    return;
  }

  const bool actuated = value.x != 0.0f || value.y != 0.0f;
  if (phase_ == ActionPhase::kWaiting) {
    if (!actuated) return;
    phase_ = ActionPhase::kPerformed;
    value_ = value;
    if (Deliver(ActionPhase::kStarted, time)) Deliver(ActionPhase::kPerformed, time);
  } else if (!actuated) {
    phase_ = ActionPhase::kWaiting;
    value_ = Vec2(0.0f);
    Deliver(ActionPhase::kCancelled, time);
  } else if (value != value_) {
    value_ = value;
    Deliver(ActionPhase::kPerformed, time);
  }
}

bool InputAction::Deliver(ActionPhase phase, double time, bool evenIfDisabled) {
  // Checked again before each handler, so once one of them disables the map the remaining handlers
  // are not called for this event. The forced cancel from OnMapDisabled skips the test.
  const auto live = [&] { return evenIfDisabled || map_->Enabled(); };
  if (!live()) return false;
  const ActionContext context{*this, phase, phase == ActionPhase::kCancelled ? Vec2(0.0f) : value_, time};
  // A count rather than a flag, because deliveries nest: a handler that disables its map sets off
  // a cancel delivery of the same action inside this one.
  ++delivering_;
  // Handlers added meanwhile wait for the next event: the count is taken now.
  const size_t count = handlers_.size();
  for (size_t i = 0; i < count && live(); ++i) {
    Handler& h = handlers_[i];
    if (h.Gone() || h.phase != phase) continue;
    h.call(context);
  }
  // Only the outermost delivery erases; erasing in a nested one would shift the entries the outer
  // loop is still indexing.
  if (--delivering_ == 0) std::erase_if(handlers_, [](const Handler& h) { return h.Gone(); });
  return live();
}

ActionHandlerId InputAction::AddHandler(ActionPhase phase, ActionHandler handler,
                                        std::shared_ptr<LifeToken> owner) {
  // Id 0 tells the caller that nothing was registered.
  if (!handler) return 0;
  const ActionHandlerId id = nextHandler_++;
  handlers_.push_back(Handler{id, phase, std::move(handler), std::move(owner), false});
  return id;
}

ActionHandlerId InputAction::AddOwnedHandler(ActionPhase phase, Component& owner, ActionHandler handler) {
  // An owner whose removal is pending still takes handlers: it lives to the end of this frame.
  if (!owner.IsAlive()) return 0;
  return AddHandler(phase, std::move(handler), owner.Token());
}

ActionHandlerId InputAction::OnStarted(Component& owner, ActionHandler handler) {
  return AddOwnedHandler(ActionPhase::kStarted, owner, std::move(handler));
}
ActionHandlerId InputAction::OnPerformed(Component& owner, ActionHandler handler) {
  return AddOwnedHandler(ActionPhase::kPerformed, owner, std::move(handler));
}
ActionHandlerId InputAction::OnCancelled(Component& owner, ActionHandler handler) {
  return AddOwnedHandler(ActionPhase::kCancelled, owner, std::move(handler));
}

// Runs for each action at the start of Update. A delivery can be in progress even then, when a
// cancel handler run by Disable calls Update; in that case the entries are only marked, and
// Deliver erases them when it finishes.
void InputAction::ForgetRemovedOwners() {
  if (delivering_ > 0) {
    for (Handler& h : handlers_) h.removed = h.Gone();
  } else {
    std::erase_if(handlers_, [](const Handler& h) { return h.Gone(); });
  }
}

void InputAction::RemoveHandler(ActionHandlerId id) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    // An unknown id, or one already removed, finds no match and changes nothing.
    if (it->id != id || it->removed) continue;
    if (delivering_ > 0) {
      it->removed = true;  // erased once delivery is over
    } else {
      // Erasing invalidates the iterator, so the loop must be left at once, as the return below
      // does.
      handlers_.erase(it);
    }
    return;
  }
}

// Counts only handlers that can still be called; removed ones may stay in the list until a
// delivery ends or the next Update.
size_t InputAction::HandlerCount() const {
  return static_cast<size_t>(
      std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.Gone(); }));
}

// For a 2D action this is the length, so direction is lost: (0.6, 0.8) reads as 1. A one-number
// action keeps its sign.
float InputAction::ReadFloat() const { return vector2_ ? glm::length(value_) : value_.x; }
Vec2 InputAction::ReadVector2() const { return vector2_ ? value_ : Vec2(value_.x, 0.0f); }

// Reads the value carried by the event, not the action's current one, with the same conversions as
// InputAction. In a cancelled event it is zero.
float ActionContext::ReadFloat() const { return action.IsVector2() ? glm::length(value) : value.x; }
Vec2 ActionContext::ReadVector2() const { return action.IsVector2() ? value : Vec2(value.x, 0.0f); }

}  // namespace engine
