#pragma once
// Material: how a mesh's surface is shaded. Plain data shared by every renderer that uses it;
// change a field and every user shows the change from the next frame on.

#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace engine {

enum class BlendMode : uint8_t {
  kOpaque,    // writes depth, drawn first
  kAlpha,     // blended by alpha, drawn after the opaque pass from far to near, no depth write
  kAdditive,  // adds its colour × alpha (glows, fire), drawn with the blended ones
};

enum class MaterialKind : uint8_t {
  kStandard,
  // A water surface: shaded from how much scene lies beneath it, read from the camera's depth
  // texture (the camera needs DepthTextureMode::kDepth; without it the water is flat deep colour).
  kWater,
};

struct Material {
  Vec4 baseColor{1.0f};  // rgba 0..1, multiplied with the mesh's vertex colours
  Vec3 emission{0.0f};   // added after lighting, rgb 0.. (1 = full brightness)
  bool lit = true;       // false: base colour as it is, no light or shade
  BlendMode blend = BlendMode::kOpaque;
  bool doubleSided = false;
  // Higher draws later within its pass (opaque, then blended), whatever the distance. An opaque
  // surface that most others cover (a floor far below) drawn late is shaded only where it shows.
  int renderQueue = 0;

  MaterialKind kind = MaterialKind::kStandard;
  // Water: colour where the water is shallow and where it is deep, the depth (world units) at
  // which it turns fully deep, the width of the foam line at the shore, and the size of its
  // pixels on screen (the blocky look; 1 for smooth).
  Vec4 shallowColor{0.35f, 0.8f, 0.85f, 0.6f};
  Vec4 deepColor{0.05f, 0.25f, 0.45f, 0.9f};
  float depthFade = 2.0f;
  float foamWidth = 0.25f;
  float pixelSize = 4.0f;

  static std::shared_ptr<Material> Lit(const Vec4& color) {
    auto m = std::make_shared<Material>();
    m->baseColor = color;
    return m;
  }
  static std::shared_ptr<Material> Unlit(const Vec4& color, BlendMode blend = BlendMode::kOpaque) {
    auto m = std::make_shared<Material>();
    m->baseColor = color;
    m->lit = false;
    m->blend = blend;
    return m;
  }
};

}  // namespace engine
