/*
 * Asks the viewing camera for a depth texture and builds the flat grid for the water surface.
 * CreateMesh is static and uses none of the component's fields, so the caller passes size and
 * extent itself.
 */
#include "decoration/pixel_water_controller.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"

void PixelWaterController::OnCreate() {
  engine::Camera* camera = viewCamera.Get();
  if (!camera) camera = GetWorld().System<engine::RenderSystem>().MainCamera();
  if (camera) camera->depthTextureMode = engine::DepthTextureMode::kDepth;
}

std::shared_ptr<engine::Mesh> PixelWaterController::CreateMesh(std::shared_ptr<engine::Mesh> mesh, int size,
                                                               float width, float length) {
  // Sizes below 3, zero and negatives included, all give 2 cells, so the divisions by the cell
  // count stay valid.
  const int n = size < 3 ? 2 : size;
  if (!mesh) mesh = std::make_shared<engine::Mesh>("PixelWater");
  const float cells = static_cast<float>(n);
  std::vector<engine::Vertex>& vertices = mesh->Vertices();
  vertices.clear();
  vertices.reserve(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
  for (int r = 0; r <= n; ++r) {
    for (int c = 0; c <= n; ++c) {
      const float u = static_cast<float>(c) / cells, v = static_cast<float>(r) / cells;
      engine::Vertex vertex;
      // x falls as the column grows and z as the row grows.
      vertex.position = engine::Vec3((0.5f - u) * width, 0.0f, (0.5f - v) * length);
      vertex.normal = engine::Vec3(0.0f, 1.0f, 0.0f);
      vertex.uv = engine::Vec2(u, v);
      vertices.push_back(vertex);
    }
  }
  std::vector<uint32_t>& indices = mesh->Indices();
  indices.clear();
  indices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n) * 6);
  const auto stride = static_cast<uint32_t>(n);
  for (uint32_t q = 0; q < stride * stride; ++q) {
    const uint32_t row = q / stride;
    const uint32_t column = q - row * stride;
    // The vertex grid is one wider than the cell grid. With n = 2, cell 3 is row 1, column 1, so b
    // = 4 and the triangles are 8, 5, 4 and 7, 8, 4. This winding faces +y because x and z both
    // fall as the indices grow.
    const uint32_t b = row * (stride + 1) + column;
    indices.insert(indices.end(), {b + stride + 2, b + 1, b, b + stride + 1, b + stride + 2, b});
  }
  mesh->RecalculateNormals();
  mesh->MarkChanged();
  return mesh;
}
