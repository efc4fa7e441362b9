// Fuzzes the service settings reader. A read either throws engine::AuthoringError naming the file,
// or gives an 18-character leaderboard id of letters and digits and a store-page template whose
// address is the template with a package id in each of its slots. The web-address check runs over
// the text and the address too (under the sanitizers: it never reads past either).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/authoring_error.h"
#include "fuzz/fuzz_check.h"
#include "services/service_settings.h"

using fuzz::Check;

namespace {

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IsWellFormedWebAddress(text);
  const std::string file = ServiceSettings::kResource;
  ServiceSettings settings;
  try {
    settings = ServiceSettings::Parse(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  Check(IsLeaderboardId(settings.leaderboardId), "a leaderboard id that is not one");
  const std::string_view packageId = "com.example.fuzz";
  const std::string address = settings.StorePageAddress(packageId);
  const size_t slots = Count(settings.storePageTemplate, ServiceSettings::kPackageIdSlot);
  Check(address.size() == settings.storePageTemplate.size() +
                              slots * (packageId.size() - ServiceSettings::kPackageIdSlot.size()),
        "the store page is not its template with each slot filled");
  IsWellFormedWebAddress(address);
  return 0;
}
