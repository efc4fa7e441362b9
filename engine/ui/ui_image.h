#pragma once
// UiImage: a coloured rectangle, optionally textured by a sprite, drawn plain, nine-sliced
// (rounded panels and buttons keep their corners) or filled in part: a horizontal or vertical
// fill for bars, a radial one (360 degrees from the top, clockwise by default) for cooldowns. A
// horizontal or vertical fill of a sprite with nine-slice borders is cut from the nine-slice, so a
// rounded bar keeps its ends at any length.
// The animated floats "fillAmount" and "colorA" drive it for clips. Images block input.

#include <string_view>

#include "engine/ui/image_mesh.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_sprite.h"

namespace engine {

class UiImage : public UiGraphic {
 public:
  UiImage() : UiGraphic(true) {}

  const UiSprite& GetSprite() const { return sprite_; }
  // An invalid sprite draws the plain colour.
  void SetSprite(const UiSprite& sprite) { sprite_ = sprite; }
  ImageType Type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }

  // Switches to a filled image with this method.
  void SetFill(FillMethod method, FillOrigin origin = FillOrigin::kStart, bool clockwise = true);
  FillMethod GetFillMethod() const { return fillMethod_; }
  // 0..1, clamped.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // The triangles it draws now, in local units (tests check fills with it).
  void BuildMesh(ImageMesh& mesh) const;

  void AddGeometry(const UiDrawContext& context) override;
  float* AnimatedFloat(std::string_view property) override;

 private:
  void MeshIn(const UiRectBox& box, const AtlasRegion& white, ImageMesh& mesh) const;

  UiSprite sprite_;
  ImageType type_ = ImageType::kSimple;
  FillMethod fillMethod_ = FillMethod::kHorizontal;
  FillOrigin fillOrigin_ = FillOrigin::kStart;
  bool clockwise_ = true;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
