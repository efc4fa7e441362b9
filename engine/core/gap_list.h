#pragma once
// CloseGaps: for the engine's lists that leave nullptr where an entry went, so that taking one out
// costs nothing and nothing else moves (animators, particle systems, components). The list is
// closed up, keeping order, and each entry is told its new place:
//
//   CloseGaps(animators_, [](Animator& a, size_t slot) { a.systemIndex_ = slot; });

#include <cstddef>
#include <vector>

namespace engine {

template <class T, class TellSlot>
void CloseGaps(std::vector<T*>& list, TellSlot tellSlot) {
  size_t out = 0;
  for (T* entry : list) {
    if (!entry) continue;
    tellSlot(*entry, out);
    list[out++] = entry;
  }
  list.resize(out);
}

}  // namespace engine
