// Fuzzes the advertising settings reader. A read either throws engine::AuthoringError naming the
// file, or gives an SDK key of 86 letters, digits, '-' or '_' and an ad unit id of 16 lower-case
// hexadecimal digits.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/authoring_error.h"
#include "fuzz/fuzz_check.h"
#include "services/advertisement_manager.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = AdvertisementManager::kSettingsResource;
  AdvertisingSettings settings;
  try {
    settings = AdvertisingSettings::Parse(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  const std::string& key = settings.sdkKey;
  Check(key.size() == 86 && std::all_of(key.begin(), key.end(),
                                        [](char c) {
                                          return std::isalnum(static_cast<unsigned char>(c)) || c == '-' ||
                                                 c == '_';
                                        }),
        "an SDK key that is not one");
  const std::string& id = settings.rewardedAdUnitId;
  Check(
      id.size() == 16 && std::all_of(id.begin(), id.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
      "an ad unit id that is not one");
  return 0;
}
