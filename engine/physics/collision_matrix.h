#pragma once
// CollisionMatrix: which pairs of physics layers interact. A pair that does not interact never
// touches: no contact response, no contact handler, no trigger enter or exit. Layers are the
// scene objects' layers, 0 to 31. The matrix is symmetric and by default every pair interacts.
//
// As data (JSON), applied in this order:
//
//   {
//     "default": true,                                optional; every pair first gets this value
//     "collide": [["Character", "Obstacle"], [3, 3]], optional; these pairs interact
//     "ignore":  [["Character", 12]]                  optional; these pairs do not
//   }
//
// A layer is its number or a name from the table the caller passes: the layers' names belong to
// the game, so the data never defines them.
//
// Faults in the data are authoring errors: FromJson throws engine::AuthoringError naming the source
// and the entry (for example "Physics/collision_matrix.json: ignore[1]: value 40 is outside 0..31").
// A table with a layer outside 0..31 or a name given twice is the caller's fault: std::invalid_argument.

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "engine/core/authoring_error.h"

namespace engine {

// A mask with one bit per layer, as ray casts take it.
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class CollisionMatrix {
 public:
  static constexpr int kLayerCount = 32;

  // Every pair interacts.
  CollisionMatrix();

  // Layers outside 0..31 never interact with anything and are ignored by the setters.
  bool Collides(int layerA, int layerB) const;
  void SetCollides(int layerA, int layerB, bool collides);
  void SetAll(bool collides);
  // The layers that `layer` interacts with, as a mask.
  uint32_t Mask(int layer) const;

  // A name the data may use for a layer.
  struct NamedLayer {
    std::string_view name;
    int layer = 0;  // 0..31
  };

  static CollisionMatrix FromJson(const nlohmann::json& data, std::string_view source,
                                  std::span<const NamedLayer> layerNames);
  static CollisionMatrix FromJsonText(std::string_view text, std::string_view source,
                                      std::span<const NamedLayer> layerNames);

  friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

 private:
  std::array<uint32_t, kLayerCount> masks_{};
};

}  // namespace engine
