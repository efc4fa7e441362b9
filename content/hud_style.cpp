#include "content/hud_style.h"

#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "front_end/records/text_language_setter.h"

namespace content {

engine::Label& HudLabel(engine::World& w, engine::GameObject& parent, const char* name,
                        const engine::UiPlacement& at, float size, engine::TextAlign align) {
  engine::Label& label = engine::ui::CreateLabel(w, parent, name, at, "", size);
  label.SetColor(kHudText);
  label.SetOutline(2, kHudOutline);
  label.SetAlignment(align);
  label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  return label;
}

engine::Label& HudLocalisedLabel(engine::World& w, engine::GameObject& parent, const char* name,
                                 const char* key, const engine::UiPlacement& at, float size,
                                 engine::TextAlign align) {
  engine::Label& label = HudLabel(w, parent, name, at, size, align);
  // The setter sits on the label's own object, so it lives as long as the label it fills; `name`
  // only identifies the object.
  label.Object().AddComponent<TextLanguageSetter>(key);
  return label;
}

}  // namespace content
