#include "content/prompt_badge.h"

#include "content/hud_style.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace content {

void AddPromptBadge(engine::World& w, engine::GameObject& parent, const engine::UiPlacement& at,
                                       ControlPrompts& prompts, ControlPrompts::Control control, float fontSize,
                                       float maxWidth) {
  engine::UiImage& badge = engine::ui::CreateImage(w, parent, "Key", at, kHudGold);
  // Round ends at any width: a circle while it holds one character.
  badge.SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(static_cast<int>(at.size.y / 2.0f)));
  badge.SetType(engine::ImageType::kSliced);
  badge.SetBlocksInput(false);
  engine::Label& name = HudLabel(w, badge.Object(), "Name", {}, fontSize);
  name.Object().GetComponent<engine::UiRect>()->StretchToParent();
  name.SetColor(engine::Vec4(0.2f, 0.07f, 0.03f, 1.0f));
  name.SetOutline(0, kHudOutline);

  ControlPrompts::Prompt prompt;
  prompt.control = control;
  prompt.badge = badge.Object().GetComponent<engine::UiRect>();
  prompt.label = &name;
  prompt.fontSize = fontSize;
  prompt.minWidth = at.size.x;
  prompt.maxWidth = maxWidth;
  prompts.prompts.push_back(prompt);
}

}  // namespace content
