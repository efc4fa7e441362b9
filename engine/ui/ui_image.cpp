/*
 * Turns an image's sprite, type and fill into triangles. MeshIn describes the shape and has
 * BuildImageMesh cut it in local units; BuildMesh returns that result for the current rectangle,
 * while AddGeometry moves it to screen pixels and appends it to the draw list. Without a valid
 * sprite, the atlas's white block supplies the texture.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

void UiImage::SetFill(FillMethod method, FillOrigin origin, bool clockwise) {
  type_ = ImageType::kFilled;
  fillMethod_ = method;
  fillOrigin_ = origin;
  clockwise_ = clockwise;
}

void UiImage::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void UiImage::MeshIn(const UiRectBox& box, const AtlasRegion& white, ImageMesh& mesh) const {
  ImageShape shape;
  shape.rect = Vec4(box.min, box.Max());
  const AtlasRegion& region = sprite_.Valid() ? sprite_.region : white;
  shape.uv = region.uv;
  shape.type = type_;
  const bool borders = sprite_.Valid() && sprite_.border != Vec4(0.0f);
  if ((type_ == ImageType::kSliced || type_ == ImageType::kFilled) && borders) {
    shape.border = sprite_.border;
    const Vec2 size = sprite_.PixelSize();
    const Vec2 uvSize(region.uv.z - region.uv.x, region.uv.w - region.uv.y);
    // Turns borders from sprite pixels into texture units: a border of 16 on a 64-pixel sprite
    // spanning 0.03125 in u is 0.25 * 0.03125 = 0.0078.
    shape.uvBorder = Vec4(sprite_.border.x / size.x * uvSize.x, sprite_.border.y / size.y * uvSize.y,
                          sprite_.border.z / size.x * uvSize.x, sprite_.border.w / size.y * uvSize.y);
  } else if (type_ == ImageType::kSliced) {
    shape.type = ImageType::kSimple;  // nothing to slice
  }
  shape.fillMethod = fillMethod_;
  shape.fillOrigin = fillOrigin_;
  shape.clockwise = clockwise_;
  // The animation system may write any value into the fill amount.
  shape.fillAmount = std::clamp(fillAmount_, 0.0f, 1.0f);
  BuildImageMesh(shape, mesh);
}

void UiImage::BuildMesh(ImageMesh& mesh) const {
  const UiRect* rect = Rect();
  MeshIn(rect ? rect->Rect() : UiRectBox{}, GetWorld().System<CanvasSystem>().Atlas().White(), mesh);
}

void UiImage::AddGeometry(const UiDrawContext& context) {
  const Vec4 color = DrawColor(context.alpha);
  if (color.w <= 0.0f) return;
  ImageMesh mesh;
  const AtlasRegion& white = context.canvas.Atlas().White();
  MeshIn(context.rect, white, mesh);
  // Both early returns come before BeginVertices, so an image that draws nothing does not open a
  // batch or split the current one.
  if (mesh.indexCount == 0) return;
  const uint32_t packed = UiDrawList::PackColor(color);
  // Must pick the same region as MeshIn did, or the uvs would sample another page.
  const uint32_t first = context.list.BeginVertices(sprite_.Valid() ? sprite_.region.page : white.page);
  for (int i = 0; i < mesh.vertexCount; ++i) {
    context.list.AddVertex(Vec2(context.world * Vec4(mesh.vertices[i].position, 0.0f, 1.0f)),
                           mesh.vertices[i].uv, packed);
  }
  // Mesh indices start at 0 and are shifted to this image's vertices: with first = 40, the
  // triangle 0, 1, 2 becomes 40, 41, 42.
  for (int i = 0; i + 2 < mesh.indexCount; i += 3) {
    context.list.AddTriangle(first + mesh.indices[i], first + mesh.indices[i + 1],
                             first + mesh.indices[i + 2]);
  }
}

float* UiImage::AnimatedFloat(std::string_view property) {
  if (property == "fillAmount") return &fillAmount_;
  return UiGraphic::AnimatedFloat(property);
}

}  // namespace engine
