#pragma once
// Object templates and scenes: named builders. A template makes one object tree (a character, a
// fireball, an effect); a scene makes the objects of a whole scene. Both are plain code that reads
// its data from assets/, so that content can be authored without touching the engine.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class World;

class ObjectTemplate {
 public:
  // Fills `root` (already created, named after the template) with children and components.
  using Builder = std::function<void(GameObject& root)>;

  ObjectTemplate() = default;
  ObjectTemplate(std::string name, Builder builder);

  const std::string& Name() const;
  bool IsEmpty() const { return !data_; }
  explicit operator bool() const { return data_ != nullptr; }
  void BuildInto(GameObject& root) const;

  friend bool operator==(const ObjectTemplate& a, const ObjectTemplate& b) { return a.data_ == b.data_; }

 private:
  struct Data {
    std::string name;
    Builder builder;
  };
  std::shared_ptr<const Data> data_;
};

using SceneBuilder = std::function<void(World& world)>;

// The progress of an asynchronous scene load. The switch happens at the end of the frame in which
// the load was asked for; IsDone() is true from the next frame on.
class SceneLoad {
 public:
  explicit SceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  const std::string& SceneName() const { return sceneName_; }
  bool IsDone() const { return done_; }

 private:
  friend class World;
  std::string sceneName_;
  bool done_ = false;
};

}  // namespace engine
