#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/runner.h"
#include "engine/platform/device.h"

int main(int argc, char** argv) {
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
