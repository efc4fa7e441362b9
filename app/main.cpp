#include <cstdio>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/runner.h"
#include "engine/platform/device.h"

namespace {

// glibc serves a large block from its own mapping, and once such a block is freed it raises that
// threshold to the block's size, so that later blocks up to that size come from the main heap. The
// GL driver makes and frees buffers of hundreds of kilobytes all match long (a mesh growing, the
// sprite stream's storage renewed), and so the heap grew by tens of megabytes of holes over the first
// minutes of a windowed match. A fixed threshold keeps every large block in a mapping of its own,
// given back whole when it is freed.
void KeepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksOutOfTheHeap();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::Parse(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "emberwake: %s\n\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("Emberwake: a top-down arena of fire-casters.\n\n%s", app::UsageText().c_str());
    return 0;
  }
  if (parsed.options.version) {
    std::printf("emberwake %s\n", engine::DeviceInfo().VersionText().c_str());
    return 0;
  }
  if (parsed.options.checkAssets) {
    const std::string& dir = parsed.options.checkAssetsDir;
    return app::RunContentCheck(dir.empty() ? parsed.options.assetsDir : dir);
  }
  return app::Run(parsed.options);
}
