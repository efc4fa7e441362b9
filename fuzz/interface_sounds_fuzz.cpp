// Fuzzes the reading of the interface sounds from the sound manifest. A read either throws
// engine::AuthoringError naming the file, or gives each of the five sounds a clip and a volume in
// 0..1.

#include <cstdint>
#include <string>
#include <string_view>

#include "content/interface_sounds.h"
#include "engine/core/authoring_error.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Sounds/sounds.json";
  content::InterfaceSounds sounds;
  try {
    sounds = content::ReadInterfaceSounds(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  for (const content::InterfaceSound* sound : {&sounds.buttonClick, &sounds.buySuccess, &sounds.buyFail,
                                               &sounds.accountLevelUp, &sounds.menuMusic}) {
    Check(sound->volume >= 0.0f && sound->volume <= 1.0f, "a volume outside 0..1");
  }
  return 0;
}
