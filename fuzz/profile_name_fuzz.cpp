// Fuzzes the local game service's reading of the profile name from the stored player record: any
// bytes give a non-empty name of well-formed UTF-8 (it goes to the log and on the board), the
// record's own "name" when that is non-empty text, else "You".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_check.h"
#include "services/local_game_services.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string record(reinterpret_cast<const char*>(data), size);
  const std::string name = LocalGameServices::ProfileNameFromRecord(record);
  Check(!name.empty(), "an empty profile name");
  try {
    (void)nlohmann::json(name).dump();
  } catch (const nlohmann::json::type_error&) {
    Check(false, "a profile name that is not well-formed UTF-8");
  }
  const nlohmann::json parsed = nlohmann::json::parse(record, nullptr, false);
  const bool own = parsed.is_object() && parsed.contains("name") && parsed["name"].is_string() &&
                   !parsed["name"].get<std::string>().empty();
  Check(name == (own ? parsed["name"].get<std::string>() : std::string("You")), "the wrong profile name");
  return 0;
}
