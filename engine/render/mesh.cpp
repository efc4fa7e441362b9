#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {
// Atomic, so that meshes made on different threads still get different ids.
std::atomic<uint64_t> gNextMeshId{1};
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(gNextMeshId++) {}

// The corner order decides the normal: (0,0,0), (0,0,1), (1,0,0) gives cross((0,0,1), (1,0,0)) =
// (0,1,0), a face seen from above.
void Mesh::AddFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
  const Vec3 n = Normalized(glm::cross(b - a, c - a));
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (const Vec3* p : {&a, &b, &c}) vertices_.push_back(Vertex{*p, n, color, Vec2(0.0f)});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void Mesh::Append(const Mesh& part, const Mat4& transform, const Vec4& color) {
  // The inverse transpose keeps normals at right angles to a surface under uneven scale: with x
  // doubled, a normal along (1,1,0) turns to (0.5,1,0), not (2,1,0). The matrix must be
  // invertible.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + part.vertices_.size());
  for (const Vertex& v : part.vertices_) {
    Vertex out = v;
    out.position = Vec3(transform * Vec4(v.position, 1.0f));
    out.normal = Normalized(normalMatrix * v.normal);
    out.color = v.color * color;
    vertices_.push_back(out);
  }
  indices_.reserve(indices_.size() + part.indices_.size());
  // Written as i + 2 so that an empty list does not wrap below zero; one or two leftover indices
  // are dropped.
  for (size_t i = 0; i + 2 < part.indices_.size(); i += 3) {
    const uint32_t a = base + part.indices_[i];
    const uint32_t b = base + part.indices_[i + 1];
    const uint32_t c = base + part.indices_[i + 2];
    // A mirror turns clockwise corners anticlockwise; swap two to keep the front outside.
    if (mirrored) {
      indices_.insert(indices_.end(), {a, c, b});
    } else {
      indices_.insert(indices_.end(), {a, b, c});
    }
  }
  ++version_;
  // Only the new corners can widen the bounds: a mesh built from many parts is not measured again
  // in full for each one.
  if (base == 0) {
    // The first part is measured afresh, since widening an empty mesh's zero box would keep the
    // origin in it: a part from x 5 to 6 would get 0 to 6.
    RecalculateBounds();
  } else {
    // Widening relies on the bounds being right for the corners already there, so call MarkChanged
    // after direct edits and before Append.
    for (size_t i = base; i < vertices_.size(); ++i) {
      bounds_.min = glm::min(bounds_.min, vertices_[i].position);
      bounds_.max = glm::max(bounds_.max, vertices_[i].position);
    }
  }
}

// Smooths only across triangles that share an index. Corners added by the flat functions are not
// shared, so they keep their face's direction.
void Mesh::RecalculateNormals() {
  for (Vertex& v : vertices_) v.normal = Vec3(0.0f);
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    Vertex& a = vertices_[indices_[i]];
    Vertex& b = vertices_[indices_[i + 1]];
    Vertex& c = vertices_[indices_[i + 2]];
    // Unnormalised: larger faces weigh more.
    const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (Vertex& v : vertices_) v.normal = Normalized(v.normal);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starts from a real corner, because a box starting at zero would take in the origin.
  Bounds b{vertices_[0].position, vertices_[0].position};
  for (const Vertex& v : vertices_) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  bounds_ = b;
}

void Mesh::SetColor(const Vec4& color) {
  for (Vertex& v : vertices_) v.color = color;
  ++version_;
}

// The id and the name stay, so the emptied mesh counts as a new version of the same mesh.
void Mesh::Clear() {
  vertices_.clear();
  indices_.clear();
  MarkChanged();
}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

std::vector<std::shared_ptr<Mesh>> SplitIntoCells(const Mesh& mesh, float cellSize) {
  struct Cell {
    std::shared_ptr<Mesh> mesh;
    std::unordered_map<uint32_t, uint32_t> corners;  // index in `mesh` → index in the cell
  };
  std::vector<std::shared_ptr<Mesh>> out;
  // Written as a negation so that NaN falls back to 1 as well as zero and negative sizes.
  if (!(cellSize > 0.0f)) cellSize = 1.0f;
  std::map<std::pair<int, int>, Cell> cells;  // ordered: the same cells in the same order every time
  const std::vector<Vertex>& v = mesh.Vertices();
  const std::vector<uint32_t>& idx = mesh.Indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (idx[t] >= v.size() || idx[t + 1] >= v.size() || idx[t + 2] >= v.size()) continue;
    const Vec3 centre = (v[idx[t]].position + v[idx[t + 1]].position + v[idx[t + 2]].position) / 3.0f;
    // Floor, not a plain cast, keeps cells equally wide around zero: with cells 10 wide, x = -0.5
    // belongs to -1, where a cast would give 0 and join it to its neighbour.
    const std::pair<int, int> key(static_cast<int>(std::floor(centre.x / cellSize)),
                                  static_cast<int>(std::floor(centre.z / cellSize)));
    Cell& cell = cells[key];
    if (!cell.mesh) {
      cell.mesh = std::make_shared<Mesh>(mesh.Name() + " " + std::to_string(key.first) + "," +
                                         std::to_string(key.second));
    }
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t from = idx[t + k];
      // A corner used by triangles in two cells is copied into both; within one cell it is stored
      // once.
      const auto [it, added] = cell.corners.try_emplace(from, static_cast<uint32_t>(cell.mesh->Vertices().size()));
      if (added) cell.mesh->Vertices().push_back(v[from]);
      cell.mesh->Indices().push_back(it->second);
    }
  }
  for (auto& [key, cell] : cells) {
    // The corners went in through the accessors, so the bounds are still the zero box until this
    // call.
    cell.mesh->MarkChanged();
    out.push_back(std::move(cell.mesh));
  }
  return out;
}

std::shared_ptr<Mesh> CombineMeshes(const std::vector<MeshPart>& parts, std::string name) {
  auto combined = std::make_shared<Mesh>(std::move(name));
  // Counting first lets one reservation hold the lot, so the reserve calls inside Append have
  // nothing to grow.
  size_t vertices = 0;
  size_t indices = 0;
  for (const MeshPart& p : parts) {
    if (!p.mesh) continue;
    vertices += p.mesh->Vertices().size();
    indices += p.mesh->Indices().size();
  }
  combined->Vertices().reserve(vertices);
  combined->Indices().reserve(indices);
  for (const MeshPart& p : parts) {
    if (p.mesh) combined->Append(*p.mesh, p.transform, p.color);
  }
  return combined;
}

}  // namespace engine
