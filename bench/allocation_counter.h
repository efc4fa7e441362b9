#pragma once
// A counting allocator for the allocation benchmark: linked into a program, it replaces the global
// operator new and delete and interposes malloc, calloc, realloc and the aligned forms (forwarding
// to glibc's own __libc_* entry points), so that the C libraries' allocations are seen too.
//
// While counting is on, every allocation (or one in `sampleEvery`, whose class then stands for the
// others) is classified by its call stack: the innermost frame outside the C and C++ runtimes
// (libc, libstdc++, libgcc_s, libm, the loader) names who asked, our executable or a library. Off,
// the hooks only forward. Any thread's allocations count; the classification is safe off the main
// thread too.
//
//   bench::StartCounting();            // once, before the first counted frame
//   bench::AllocationTally before = bench::Tally();
//   world.RunFrame(...);
//   bench::AllocationTally frame = bench::Tally() - before;

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Who asked for an allocation.
enum class Source : uint8_t {
  kOurs,     // our executable (the game, the engine and what they inline from the C++ library)
  kBullet,   // libBullet*, libLinearMath
  kRecast,   // libRecast, libDetour, libDetourCrowd
  kSdl,      // SDL2 and its mixer and text libraries (with FreeType, HarfBuzz, fontconfig)
  kDriver,   // the GL driver and the window system: libGL*, Mesa (libGLX_mesa, swrast/llvmpipe
             // through libgallium or the *_dri.so), libLLVM, libepoxy, libdrm, X11 and xcb
  kOther,    // any other library (SQLite, ...), or a stack that never leaves the runtimes
  kCount
};

const char* SourceName(Source source);

struct AllocationTally {
  uint64_t bySource[static_cast<size_t>(Source::kCount)] = {};

  uint64_t Of(Source s) const { return bySource[static_cast<size_t>(s)]; }
  uint64_t Total() const;
  // Everything but ours and the driver's.
  uint64_t Libraries() const;
  AllocationTally operator-(const AllocationTally& earlier) const;
};

// Turns counting on (after warming up what the classification itself needs). `sampleEvery` > 1
// classifies one allocation in that many and counts the rest with the last class seen.
void StartCounting(int sampleEvery = 1);
void StopCounting();
AllocationTally Tally();

// Where the allocations came from, most frequent first: who asked and the innermost two frames of
// our executable on each classified stack (for a library's, where our code called into it), with
// their function names. Kept while counting when `keep` is on.
struct Site {
  Source source = Source::kOurs;
  uint64_t count = 0;
  std::string where;
};
void KeepSites(bool keep);
void ClearSites();
std::vector<Site> TopSites(size_t limit);

}  // namespace bench
