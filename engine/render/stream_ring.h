#pragma once
// StreamRing: where each write to a streaming vertex buffer goes, counted in vertices. Writes follow
// one another through the current storage; one that does not fit in what is left starts again at
// the front of the next storage (the renderer takes its storages in turn, each once the draws from
// its last round are done, so that nothing a pending draw still reads is overwritten), and the
// storage doubles when a single frame's writes go round more than once. The storage therefore grows
// to hold about a frame, and a frame moves on to the next storage about once at most.
//
// It holds no GL object: the renderer asks it where to write, and moves on to its next storage,
// with room for `capacity` vertices, whenever a place says `renew`.

#include <cstddef>
#include <cstdint>

namespace engine {

class StreamRing {
 public:
  struct Place {
    size_t first = 0;     // the write's first vertex in the storage
    bool renew = false;   // the write goes to the front of the next storage, of `capacity` vertices
    size_t capacity = 0;  // of the storage the write goes into
  };

  // `initialCapacity` vertices of storage at the first write (more if that write needs it).
  explicit StreamRing(size_t initialCapacity);

  // The place for `count` vertices (more than 0) written during `frame`.
  Place Reserve(size_t count, int64_t frame);
  size_t Capacity() const { return capacity_; }

 private:
  size_t capacity_;
  size_t head_ = 0;  // the first free vertex of the current storage
  bool hasStorage_ = false;
  int64_t lastRenewFrame_ = 0;
};

}  // namespace engine
