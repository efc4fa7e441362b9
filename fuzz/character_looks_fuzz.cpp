// Fuzzes the character looks reader and the figure built from each look. A read either throws
// engine::AuthoringError naming the file, or gives looks within the file's ranges, ids unique,
// each of which builds a figure of whole meshes at finite places.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/character_looks.h"
#include "content/character_model.h"
#include "engine/core/authoring_error.h"
#include "fuzz/finite.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/mesh_check.h"

using fuzz::Check;
using fuzz::IsFinite;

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
  const std::string file = "Characters/looks.json";
  std::vector<content::CharacterLook> looks;
  try {
    looks = content::ParseCharacterLooks(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  std::set<int> ids;
  for (const content::CharacterLook& look : looks) {
    Check(look.id >= 0 && look.id <= 1023 && ids.insert(look.id).second, "an id out of range or given twice");
    Check(look.defaultWeapon >= 0 && look.defaultWeapon <= 1023, "a default weapon out of range");
    Check(IsColor(look.robe) && IsColor(look.trim) && IsColor(look.skin) && IsColor(look.hat) &&
              IsColor(look.accent) && IsColor(look.cape) && IsColor(look.beard),
          "a colour outside 0..1");
    Check(look.scale >= 0.7f && look.scale <= 1.4f && look.robeWidth >= 0.7f && look.robeWidth <= 1.4f &&
              look.height >= 0.8f && look.height <= 1.25f,
          "a size factor out of range");
    const content::CharacterModel model = content::BuildCharacterModel(look);
    for (const auto& mesh : {model.pelvis, model.head, model.armR, model.armL, model.footR, model.footL}) {
      Check(mesh != nullptr, "a figure without one of its parts");
      fuzz::CheckMesh(*mesh);
    }
    Check(IsFinite(model.headPosition) && IsFinite(model.armRPosition) && IsFinite(model.armLPosition) &&
              IsFinite(model.handOffset) && IsFinite(model.footRPosition) && IsFinite(model.footLPosition),
          "a part at no finite place");
    Check(std::isfinite(model.topHeight) && model.topHeight > 0.0f, "a figure without a height");
  }
  return 0;
}
