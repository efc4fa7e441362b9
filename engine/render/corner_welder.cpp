#include "engine/render/corner_welder.h"

#include <cstring>

namespace engine {

namespace {

uint64_t Hash(const std::array<uint32_t, 7>& key) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t b : key) h = (h ^ b) * 1099511628211ull;
  return h ^ (h >> 29);  // the table takes the low bits: fold the high ones in
}

}  // namespace

void CornerWelder::Weld(const Mesh& mesh, std::vector<WeldedVertex>& vertices,
                        std::vector<uint32_t>& indices) {
  const std::vector<Vertex>& in = mesh.Vertices();
  // At most half full, so that probes stay short.
  size_t size = 16;
  while (size < in.size() * 2) size *= 2;
  slots_.assign(size, 0);
  const size_t mask = size - 1;
  keys_.clear();
  remap_.resize(in.size());
  vertices.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    const float values[7] = {in[i].position.x, in[i].position.y, in[i].position.z, in[i].color.x,
                             in[i].color.y,    in[i].color.z,    in[i].color.w};
    Key key;
    for (size_t k = 0; k < key.size(); ++k) {
      // +0 and −0 are one position.
      std::memcpy(&key[k], &values[k], sizeof(float));
      if (values[k] == 0.0f) key[k] = 0;
    }
    size_t slot = Hash(key) & mask;
    while (slots_[slot] != 0 && keys_[slots_[slot] - 1] != key) slot = (slot + 1) & mask;
    if (slots_[slot] == 0) {
      keys_.push_back(key);
      slots_[slot] = static_cast<uint32_t>(keys_.size());
      vertices.push_back(WeldedVertex{in[i].position, in[i].color});
    }
    remap_[i] = slots_[slot] - 1;
  }
  indices.resize(mesh.Indices().size());
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = remap_[mesh.Indices()[i]];
}

}  // namespace engine
