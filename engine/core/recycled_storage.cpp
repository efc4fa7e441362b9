#include "engine/core/recycled_storage.h"

#include <new>

namespace engine::recycled {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = kLargestRecycled / kGranule;

// A free block holds the link to the next one.
struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it stays usable while the thread's other objects are destroyed
// (a component freed by a static's destructor after the release below goes to the heap).
struct Lists {
  FreeBlock* heads[kClasses];
  bool released;
};
thread_local Lists lists{};

// Hands the thread's blocks back to the heap when the thread ends.
struct Release {
  ~Release() {
    for (FreeBlock*& head : lists.heads) {
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head, std::align_val_t(kGranule));
        head = next;
      }
    }
    lists.released = true;
  }
};
thread_local Release release;

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

// Under AddressSanitizer every block goes back to the heap, which keeps its use-after-free checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycles = false;
#else
constexpr bool kRecycles = true;
#endif

void* Allocate(size_t size) {
  if (size == 0) size = 1;
  if (!kRecycles || size > kLargestRecycled) return ::operator new(size, std::align_val_t(kGranule));
  const size_t c = ClassOf(size);
  (void)&release;  // the thread's release runs at its end once the lists have been used
  if (FreeBlock* block = lists.heads[c]) {
    lists.heads[c] = block->next;
    return block;
  }
  return ::operator new((c + 1) * kGranule, std::align_val_t(kGranule));
}

void Free(void* block, size_t size) {
  if (!block) return;
  if (size == 0) size = 1;
  if (!kRecycles || size > kLargestRecycled || lists.released) {
    ::operator delete(block, std::align_val_t(kGranule));
    return;
  }
  const size_t c = ClassOf(size);
  auto* free = static_cast<FreeBlock*>(block);
  free->next = lists.heads[c];
  lists.heads[c] = free;
}

}  // namespace engine::recycled
