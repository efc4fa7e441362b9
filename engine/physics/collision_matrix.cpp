#include "engine/physics/collision_matrix.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/json_reader.h"

namespace engine {

namespace {

[[noreturn]] void Fail(std::string_view source, const std::string& entry, const std::string& what) {
  throw AuthoringError(std::string(source), entry, what);
}

bool ValidLayer(int layer) { return layer >= 0 && layer < CollisionMatrix::kLayerCount; }

}  // namespace

// Until told otherwise, every layer collides with every other and with itself.
CollisionMatrix::CollisionMatrix() { SetAll(true); }

bool CollisionMatrix::Collides(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  // For layers 2 and 5 this tests bit 5 of masks_[2]; bit 2 of masks_[5] always agrees.
  return (masks_[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

void CollisionMatrix::SetCollides(int layerA, int layerB, bool collides) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
  auto set = [collides](uint32_t& mask, int bit) {
    if (collides) {
      mask |= 1u << bit;
    } else {
      mask &= ~(1u << bit);
    }
  };
  set(masks_[static_cast<size_t>(layerA)], layerB);
  set(masks_[static_cast<size_t>(layerB)], layerA);
}

void CollisionMatrix::SetAll(bool collides) { masks_.fill(collides ? kAllLayers : 0u); }

uint32_t CollisionMatrix::Mask(int layer) const {
  return ValidLayer(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

CollisionMatrix CollisionMatrix::FromJson(const nlohmann::json& data, std::string_view source,
                                          std::span<const NamedLayer> layerNames) {
  std::map<std::string_view, int, std::less<>> names;
  for (const NamedLayer& n : layerNames) {
    if (!ValidLayer(n.layer))
      throw std::invalid_argument("collision matrix: layer name \"" + std::string(n.name) + "\" stands for " +
                                  std::to_string(n.layer) + ", outside 0..31");
    if (!names.emplace(n.name, n.layer).second)
      throw std::invalid_argument("collision matrix: layer name \"" + std::string(n.name) + "\" given twice");
  }

  const JsonReader root(data, std::string(source));
  root.CheckMembers({"default", "collide", "ignore"});

  CollisionMatrix matrix;
  if (auto it = data.find("default"); it != data.end()) {
    matrix.SetAll(root.Bool("default"));
  }

  auto layerOf = [&](const nlohmann::json& value, const std::string& entry) -> int {
    if (value.is_number_integer()) {
      return JsonReader(value, std::string(source), entry).Int(0, kLayerCount - 1);
    }
    if (value.is_string()) {
      auto found = names.find(value.get_ref<const std::string&>());
      if (found == names.end())
        Fail(source, entry, "unknown layer name \"" + value.get<std::string>() + "\"");
      return found->second;
    }
    Fail(source, entry, "expected a layer number or name");
  };

  for (const char* listName : {"collide", "ignore"}) {
    auto it = data.find(listName);
    if (it == data.end()) continue;
    if (!it->is_array()) Fail(source, listName, "expected a list of layer pairs");
    const bool collides = std::string_view(listName) == "collide";
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string entry = std::string(listName) + "[" + std::to_string(i) + "]";
      const nlohmann::json& pair = (*it)[i];
      if (!pair.is_array() || pair.size() != 2) Fail(source, entry, "expected a pair of layers");
      matrix.SetCollides(layerOf(pair[0], entry), layerOf(pair[1], entry), collides);
    }
  }
  return matrix;
}

CollisionMatrix CollisionMatrix::FromJsonText(std::string_view text, std::string_view source,
                                              std::span<const NamedLayer> layerNames) {
  const nlohmann::json data = ParseAuthoredJson(text, std::string(source));
  return FromJson(data, source, layerNames);
}

}  // namespace engine
