#pragma once
// Recycled storage: free lists of small memory blocks by size class, for what a running game makes
// and frees all the time (components, life tokens, routine frames). A freed block waits on its
// thread's list for the next request of its size class, so a match that keeps casting, hitting and
// removing allocates nothing once its lists hold the peak; the first requests of each class still
// come from the heap.
//
//   void* p = recycled::Allocate(sizeof(T));  // 16-byte aligned
//   recycled::Free(p, sizeof(T));             // the same size it was asked for
//
// Each thread keeps its own lists; a block may be freed on another thread than the one that asked
// for it. Blocks larger than kLargestRecycled go to the heap directly. Memory on the lists is
// returned to the heap when the thread ends, never before: the lists grow to a run's peak.

#include <cstddef>
#include <memory>

namespace engine::recycled {

inline constexpr size_t kLargestRecycled = 2048;

void* Allocate(size_t size);
void Free(void* block, size_t size);

// A standard allocator over the recycled blocks, for std::allocate_shared and the like.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace engine::recycled
