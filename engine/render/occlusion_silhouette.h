#pragma once
// OcclusionSilhouette: shows the opaque meshes of its object, and of everything below it, as a
// flat see-through shape where other opaque things in front hide them, as top-down games show the
// player's character behind a pillar.
//
// What a camera draws of such an object follows the rest of its opaque pass: first the silhouette
// (its meshes once more, in `color`, only where something already drawn lies in front), then the
// meshes themselves, which cover the silhouette wherever they show. So the shape appears only where
// the object is hidden (by more than `depthMargin`), never where its own parts hide each other, and
// each pixel takes the colour once however many of its meshes lie behind one another there.
// Blended meshes below it are drawn as they were, without a silhouette.
//
// The cost is one more draw of each of its meshes in view, shading only the hidden pixels. A mesh
// below two silhouettes takes the nearest one above it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class OcclusionSilhouette : public Component {
 public:
  OcclusionSilhouette() = default;
  explicit OcclusionSilhouette(const Vec4& color) : color(color) {}

  // rgb 0..1 of the shape, unlit; alpha 0..1: how much of it covers what hides the object.
  Vec4 color{0.45f, 0.8f, 1.0f, 0.5f};
  // World units, >= 0: how far in front of the object's surface, along the line of sight,
  // something must stand to count as hiding it. The ground it stands in up to its soles, or the
  // edge of a step it walks over, shows no silhouette; a pillar does.
  float depthMargin = 0.3f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int registryIndex_ = -1;
};

}  // namespace engine
