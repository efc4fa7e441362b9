// Fuzzes the weapon looks reader and the model built from each look. A read either throws
// engine::AuthoringError naming the file, or gives looks within the file's ranges, ids and names
// unique, each of which builds a model of whole meshes reaching a finite distance from its grip.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/weapon_looks.h"
#include "content/weapon_model.h"
#include "engine/core/authoring_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/mesh_check.h"

using fuzz::Check;

namespace {

bool IsColor(const engine::Vec4& c) {
  for (int i = 0; i < 4; ++i) {
    if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Weapons/looks.json";
  std::vector<content::WeaponLook> looks;
  try {
    looks = content::ParseWeaponLooks(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  std::set<int> ids;
  std::set<std::string> names;
  for (const content::WeaponLook& look : looks) {
    Check(look.id >= 0 && look.id <= 1023 && ids.insert(look.id).second, "an id out of range or given twice");
    Check(names.insert(look.name).second, "a name given twice");
    Check(look.length >= 0.2f && look.length <= 2.5f && look.headSize >= 0.5f && look.headSize <= 2.0f,
          "a size out of range");
    Check(IsColor(look.shaft) && IsColor(look.head) && IsColor(look.glow), "a colour outside 0..1");
    const content::WeaponModel model = content::BuildWeaponModel(look);
    Check(model.body != nullptr, "a weapon without a body");
    fuzz::CheckMesh(*model.body);
    if (model.glow) fuzz::CheckMesh(*model.glow);
    Check(std::isfinite(model.topDistance) && model.topDistance > 0.0f, "a weapon reaching nowhere");
  }
  return 0;
}
