/*
 * Wraps a name and a builder in shared, immutable data, so that copies of a template compare equal
 * and an empty one builds nothing.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, Builder builder)
    : data_(std::make_shared<const Data>(Data{std::move(name), std::move(builder)})) {}

const std::string& ObjectTemplate::Name() const {
  static const std::string empty;
  return data_ ? data_->name : empty;
}

void ObjectTemplate::BuildInto(GameObject& root) const {
  if (data_ && data_->builder) data_->builder(root);
}

}  // namespace engine
