#pragma once
// Mesh: triangles on the CPU, the form every drawable shape takes before the renderer uploads it.
//
// Winding: a triangle's front face is the one from which its corners run clockwise, and its
// normal is cross(b − a, c − a); in the engine's left-handed world that normal points out of the
// front face. The renderer culls back faces unless a material says otherwise.
//
// Every face is drawn flat: the renderer takes the normal from the face itself and uploads each
// distinct corner once (see CornerWelder). Vertex normals are kept for code that reads the shape.
//
// A mesh carries a unique id and a version; the renderer keeps its GPU copy by id and uploads again
// whenever the version has moved on (call MarkChanged after editing vertices or indices).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec4 color{1.0f};  // rgba 0..1, multiplied with the material's base colour
  Vec2 uv{0.0f};
};

// A mesh corner as the renderer uploads it (see CornerWelder): the shaders find face normals per pixel.
struct WeldedVertex {
  Vec3 position{0.0f};
  Vec4 color{1.0f};
};

// An axis-aligned box in the mesh's own space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }

  std::vector<Vertex>& Vertices() { return vertices_; }
  const std::vector<Vertex>& Vertices() const { return vertices_; }
  // Three indices per triangle, each below the vertex count.
  std::vector<uint32_t>& Indices() { return indices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  size_t TriangleCount() const { return indices_.size() / 3; }

  // Appends one triangle of three new vertices with the face's own normal (the flat look).
  void AddFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color = Vec4(1.0f));

  // Appends `part` with its positions and normals carried through `transform` and its vertex
  // colours multiplied by `color`. A mirroring transform keeps the faces' fronts outside.
  void Append(const Mesh& part, const Mat4& transform = Mat4(1.0f), const Vec4& color = Vec4(1.0f));

  // Smooth normals: each vertex gets the normalised sum of the normals of the triangles using it.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& GetBounds() const { return bounds_; }

  void SetColor(const Vec4& color);
  void Clear();
  // Bumps the version and recomputes the bounds; the renderer uploads the mesh again.
  void MarkChanged();

 private:
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint64_t id_;
  uint64_t version_ = 1;
};

// One piece of a combined mesh: a mesh placed by a matrix and tinted by a colour.
struct MeshPart {
  std::shared_ptr<const Mesh> mesh;
  Mat4 transform{1.0f};
  Vec4 color{1.0f};
};

// The mesh cut into square cells of the ground plane (x, z), `cellSize` wide: each triangle goes to
// the cell under its centre, each cell with triangles becomes one mesh of just the corners it uses,
// named "<name> <column>,<row>". A large static mesh drawn as cells is culled cell by cell and lit
// only by the lights near each cell.
std::vector<std::shared_ptr<Mesh>> SplitIntoCells(const Mesh& mesh, float cellSize);

// One mesh holding every part, in order, in the space the parts' matrices lead to. Parts without a
// mesh are skipped.
std::shared_ptr<Mesh> CombineMeshes(const std::vector<MeshPart>& parts, std::string name = "Combined");

}  // namespace engine
