#include "bench/allocation_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator, under the names it keeps for interposers like this one.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

// Every hook is placed in this section, so that a stack walk can step over the hook's own frames
// (and whatever the compiler inlined into them) by address alone.
#define ALLOCATION_HOOK __attribute__((section("allocation_hooks"), noinline, used))
extern "C" char __start_allocation_hooks[];
extern "C" char __stop_allocation_hooks[];

namespace bench {

namespace {

constexpr size_t kSources = static_cast<size_t>(Source::kCount);
constexpr int kStackDepth = 32;

// How a module's frames count in the walk from the allocation outward.
enum class Kind : uint8_t {
  kPassThrough,  // the C and C++ runtimes and general-purpose libraries (compression, XML, ...):
                 // whoever called them decides; a stack of nothing else is "other"
  kAsker,        // decides: the module's Source
};

struct Module {
  uintptr_t start = 0;
  uintptr_t end = 0;
  Kind kind = Kind::kAsker;
  Source source = Source::kOther;
};

// The executable segments of every loaded module, sorted by address; rebuilt when an address falls
// in none of them (a library loaded later, such as the GL driver).
constexpr size_t kMaxModules = 2048;
Module gModules[kMaxModules];
size_t gModuleCount = 0;
std::atomic_flag gModuleLock = ATOMIC_FLAG_INIT;

std::atomic<bool> gCounting{false};
std::atomic<int> gSampleEvery{1};
std::atomic<uint64_t> gSampleClock{0};
std::atomic<uint64_t> gCounts[kSources];
thread_local bool tInHook = false;
thread_local Source tLastSource = Source::kOther;

// Sites: who asked, and the innermost two frames of our executable, in an open-addressed table.
struct SiteSlot {
  Source source = Source::kOurs;
  uintptr_t inner = 0;
  uintptr_t outer = 0;
  uint64_t count = 0;
};
constexpr size_t kSiteSlots = 1 << 14;
SiteSlot gSites[kSiteSlots];
std::atomic_flag gSiteLock = ATOMIC_FLAG_INIT;
std::atomic<bool> gKeepSites{false};

class SpinLock {
 public:
  explicit SpinLock(std::atomic_flag& flag) : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~SpinLock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag& flag_;
};

bool Contains(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

void ClassifyName(const char* path, bool isMain, Module& m) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  m.kind = Kind::kAsker;
  if (isMain) {
    m.source = Source::kOurs;
    return;
  }
  static const char* const kRuntimes[] = {"libc.so", "libstdc++", "libgcc_s", "libm.so", "ld-linux",
                                          "libpthread", "libdl.so", "linux-vdso", "librt.so"};
  static const char* const kHelpers[] = {"libz.so", "libzstd", "libexpat", "libelf", "libffi", "libtinfo",
                                         "libedit", "libbsd", "libmd.so", "libbz2", "libbrotli", "liblzma",
                                         "libpng", "libsensors", "libgraphite2", "libglib", "libpcre"};
  static const char* const kBullet[] = {"libBullet", "libLinearMath"};
  static const char* const kRecast[] = {"libRecast", "libDetour"};
  static const char* const kSdl[] = {"libSDL2", "libfreetype", "libharfbuzz", "libfontconfig", "libogg",
                                     "libvorbis", "libFLAC", "libopus", "libmpg123", "libmodplug", "libfluidsynth",
                                     "libpulse", "libasound", "libsndfile"};
  static const char* const kDriver[] = {"libGL", "libEGL", "libglapi", "libgallium", "_dri.so", "libLLVM",
                                        "libepoxy", "libdrm", "libX", "libxcb", "libxshmfence", "libwayland",
                                        "libgbm", "libvulkan"};
  const auto any = [&](const auto& parts) {
    return std::any_of(std::begin(parts), std::end(parts), [&](const char* part) { return Contains(name, part); });
  };
  if (any(kRuntimes) || any(kHelpers)) {
    m.kind = Kind::kPassThrough;
    return;
  }
  if (any(kBullet)) {
    m.source = Source::kBullet;
  } else if (any(kRecast)) {
    m.source = Source::kRecast;
  } else if (any(kSdl)) {
    m.source = Source::kSdl;
  } else if (any(kDriver)) {
    m.source = Source::kDriver;
  } else {
    m.source = Source::kOther;
  }
}

int AddModule(dl_phdr_info* info, size_t, void* data) {
  bool& first = *static_cast<bool*>(data);
  const bool isMain = first;
  first = false;
  for (int i = 0; i < info->dlpi_phnum && gModuleCount < kMaxModules; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    Module& m = gModules[gModuleCount++];
    m.start = info->dlpi_addr + ph.p_vaddr;
    m.end = m.start + ph.p_memsz;
    ClassifyName(info->dlpi_name ? info->dlpi_name : "", isMain, m);
  }
  return 0;
}

void RebuildModules() {
  gModuleCount = 0;
  bool first = true;
  dl_iterate_phdr(AddModule, &first);
  std::sort(gModules, gModules + gModuleCount, [](const Module& a, const Module& b) { return a.start < b.start; });
}

// The module holding `address`, copied out under the lock; false when none does even after a rebuild.
bool FindModule(uintptr_t address, Module& out) {
  SpinLock lock(gModuleLock);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Module* end = gModules + gModuleCount;
    const Module* it = std::upper_bound(gModules, end, address,
                                        [](uintptr_t a, const Module& m) { return a < m.start; });
    if (it != gModules && address < (it - 1)->end) {
      out = *(it - 1);
      return true;
    }
    if (attempt == 0) RebuildModules();
  }
  return false;
}

bool InHooks(uintptr_t address) {
  return address >= reinterpret_cast<uintptr_t>(__start_allocation_hooks) &&
         address < reinterpret_cast<uintptr_t>(__stop_allocation_hooks);
}

ALLOCATION_HOOK void KeepSite(Source source, uintptr_t inner, uintptr_t outer) {
  SpinLock lock(gSiteLock);
  size_t slot = ((inner * 0x9E3779B97F4A7C15ull) ^ (outer * 0xC2B2AE3D27D4EB4Full) ^ static_cast<size_t>(source)) >> 50;
  for (size_t probe = 0; probe < kSiteSlots; ++probe, slot = (slot + 1) & (kSiteSlots - 1)) {
    SiteSlot& s = gSites[slot];
    if (s.count == 0) {
      s.source = source;
      s.inner = inner;
      s.outer = outer;
    }
    if (s.source == source && s.inner == inner && s.outer == outer) {
      ++s.count;
      return;
    }
  }
}

ALLOCATION_HOOK Source Classify() {
  void* frames[kStackDepth];
  const int depth = backtrace(frames, kStackDepth);
  for (int i = 0; i < depth; ++i) {
    // A return address points just past its call; one byte back is inside the calling function.
    const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]) - 1;
    if (InHooks(address)) continue;
    Module m;
    if (!FindModule(address, m)) continue;
    if (m.kind == Kind::kPassThrough) continue;
    if (gKeepSites.load(std::memory_order_relaxed)) {
      // Our two innermost frames: the allocation's own, or for a library's, where we called into it.
      uintptr_t ours[2] = {m.source == Source::kOurs ? address : 0, 0};
      for (int j = i + 1; j < depth && !ours[1]; ++j) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(frames[j]) - 1;
        Module caller;
        if (FindModule(a, caller) && caller.kind == Kind::kAsker && caller.source == Source::kOurs)
          (ours[0] ? ours[1] : ours[0]) = a;
      }
      KeepSite(m.source, ours[0], ours[1]);
    }
    return m.source;
  }
  return Source::kOther;
}

ALLOCATION_HOOK void Count() {
  if (!gCounting.load(std::memory_order_relaxed) || tInHook) return;
  tInHook = true;
  const int every = gSampleEvery.load(std::memory_order_relaxed);
  if (every <= 1 || gSampleClock.fetch_add(1, std::memory_order_relaxed) % static_cast<uint64_t>(every) == 0)
    tLastSource = Classify();
  gCounts[static_cast<size_t>(tLastSource)].fetch_add(1, std::memory_order_relaxed);
  tInHook = false;
}

ALLOCATION_HOOK void* NewOrThrow(size_t size) {
  Count();
  void* p = __libc_malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

ALLOCATION_HOOK void* AlignedNewOrThrow(size_t size, size_t alignment) {
  Count();
  void* p = __libc_memalign(alignment, size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

std::string Demangled(const char* name) {
  if (!name) return "?";
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  return out;
}

// "function+0xoffset", the function cut short when long (templates).
std::string Describe(uintptr_t address) {
  if (!address) return "?";
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(address), &info)) return "?";
  if (!info.dli_sname) {
    // A function of file scope has no exported name: its offset in the module, for addr2line -f.
    char text[64];
    std::snprintf(text, sizeof text, "exe+0x%lx", static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    return text;
  }
  std::string name = Demangled(info.dli_sname);
  if (name.size() > 90) name = name.substr(0, 87) + "...";
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%lx",
                static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(info.dli_saddr)));
  return name + offset;
}

}  // namespace

const char* SourceName(Source source) {
  switch (source) {
    case Source::kOurs: return "ours";
    case Source::kBullet: return "Bullet";
    case Source::kRecast: return "Recast/Detour";
    case Source::kSdl: return "SDL2";
    case Source::kDriver: return "GL driver";
    case Source::kOther: return "other";
    case Source::kCount: break;
  }
  return "?";
}

uint64_t AllocationTally::Total() const {
  uint64_t sum = 0;
  for (uint64_t n : bySource) sum += n;
  return sum;
}

uint64_t AllocationTally::Libraries() const { return Total() - Of(Source::kOurs) - Of(Source::kDriver); }

AllocationTally AllocationTally::operator-(const AllocationTally& earlier) const {
  AllocationTally d;
  for (size_t i = 0; i < kSources; ++i) d.bySource[i] = bySource[i] - earlier.bySource[i];
  return d;
}

void StartCounting(int sampleEvery) {
  // The first stack walk loads the unwinder; the module table is made once up front.
  tInHook = true;
  void* frames[4];
  backtrace(frames, 4);
  {
    SpinLock lock(gModuleLock);
    RebuildModules();
  }
  tInHook = false;
  gSampleEvery.store(std::max(1, sampleEvery));
  gCounting.store(true);
}

void StopCounting() { gCounting.store(false); }

AllocationTally Tally() {
  AllocationTally t;
  for (size_t i = 0; i < kSources; ++i) t.bySource[i] = gCounts[i].load(std::memory_order_relaxed);
  return t;
}

void KeepSites(bool keep) { gKeepSites.store(keep); }

void ClearSites() {
  SpinLock lock(gSiteLock);
  for (SiteSlot& s : gSites) s = SiteSlot{};
}

std::vector<Site> TopSites(size_t limit) {
  std::vector<SiteSlot> slots;
  {
    SpinLock lock(gSiteLock);
    for (const SiteSlot& s : gSites) {
      if (s.count > 0) slots.push_back(s);
    }
  }
  std::sort(slots.begin(), slots.end(), [](const SiteSlot& a, const SiteSlot& b) { return a.count > b.count; });
  if (slots.size() > limit) slots.resize(limit);
  std::vector<Site> out;
  for (const SiteSlot& s : slots) out.push_back({s.source, s.count, Describe(s.inner) + "  <-  " + Describe(s.outer)});
  return out;
}

}  // namespace bench

// --- the replaced and interposed entry points ---

ALLOCATION_HOOK void* operator new(size_t size) { return bench::NewOrThrow(size); }
ALLOCATION_HOOK void* operator new[](size_t size) { return bench::NewOrThrow(size); }
ALLOCATION_HOOK void* operator new(size_t size, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_malloc(size ? size : 1);
}
ALLOCATION_HOOK void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_malloc(size ? size : 1);
}
ALLOCATION_HOOK void* operator new(size_t size, std::align_val_t alignment) {
  return bench::AlignedNewOrThrow(size, static_cast<size_t>(alignment));
}
ALLOCATION_HOOK void* operator new[](size_t size, std::align_val_t alignment) {
  return bench::AlignedNewOrThrow(size, static_cast<size_t>(alignment));
}
ALLOCATION_HOOK void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_memalign(static_cast<size_t>(alignment), size ? size : 1);
}
ALLOCATION_HOOK void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  bench::Count();
  return __libc_memalign(static_cast<size_t>(alignment), size ? size : 1);
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }

extern "C" {

ALLOCATION_HOOK void* malloc(size_t size) {
  bench::Count();
  return __libc_malloc(size);
}

ALLOCATION_HOOK void* calloc(size_t count, size_t size) {
  bench::Count();
  return __libc_calloc(count, size);
}

// A grow or a shrink may move the block: each call counts as one allocation, as a fresh one does.
ALLOCATION_HOOK void* realloc(void* pointer, size_t size) {
  if (size > 0) bench::Count();
  return __libc_realloc(pointer, size);
}

ALLOCATION_HOOK void* memalign(size_t alignment, size_t size) {
  bench::Count();
  return __libc_memalign(alignment, size);
}

ALLOCATION_HOOK void* aligned_alloc(size_t alignment, size_t size) {
  bench::Count();
  return __libc_memalign(alignment, size);
}

ALLOCATION_HOOK int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  bench::Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
