#include "content/talent_panel.h"

#include <memory>
#include <string>

#include "content/arena_builder.h"
#include "content/hud_style.h"
#include "content/pause_panel.h"
#include "content/prompt_badge.h"
#include "content/talent_icons.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/vertical_list.h"
#include "front_end/records/talent.h"
#include "front_end/records/text_language_setter.h"
#include "match_ui/control_prompts.h"
#include "match_ui/gui_manager.h"
#include "match_ui/talent_button.h"
#include "match_ui/talent_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using engine::World;

const Vec4 kPanelBack{0.1f, 0.05f, 0.04f, 0.82f};
const Vec4 kCardFace{0.32f, 0.12f, 0.06f, 1.0f};

constexpr Vec2 kPanelSize{780.0f, 360.0f};
constexpr Vec2 kCardSize{236.0f, 210.0f};
// A prompt up to this wide keeps most of the card's icon clear.
constexpr float kPromptMaxWidth = 132.0f;

// The sprite is sliced so that stretching it to the image's size leaves the corners at their
// radius.
void Rounded(World& w, engine::UiImage& image, int radius) {
  image.SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(radius));
  image.SetType(engine::ImageType::kSliced);
}

TalentButton& Card(World& w, GameObject& panel, GUIManager& gui, ControlPrompts& prompts, int index) {
  const float x = (static_cast<float>(index) - 1.0f) * (kCardSize.x + 16.0f);
  engine::Button& button =
      engine::ui::CreateButton(w, panel, "Card " + engine::IntToText(index + 1),
                               {Vec2(0.5f), Vec2(0.5f), Vec2(x, 8.0f), kCardSize}, "", kCardFace);
  if (auto* face = button.Object().GetComponent<engine::UiImage>()) Rounded(w, *face, 18);
  button.Tints().focused = Vec4(1.9f, 1.6f, 1.0f, 1.0f);  // the gamepad's and the keyboard's focus
  engine::Ref<GUIManager> ref(gui);
  button.SetOnClick([ref, index] {
    if (GUIManager* g = ref.Get()) {
      g->PlayButtonSound();
      g->TalentPicked(index);
    }
  });
  GameObject& card = button.Object();

  TalentButton& talent = card.AddComponent<TalentButton>();
  engine::UiImage& icon = engine::ui::CreateImage(
      w, card, "Icon", {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -18.0f), Vec2(112.0f)});
  icon.SetBlocksInput(false);
  talent.icon = &icon;
  talent.sprites = TalentIcons(w);
  icon.SetSprite(talent.sprites.front());
  // Two lines for the longest names ("Tamaño de bola de fuego").
  talent.talentName = &HudLabel(
      w, card, "Name", {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 10.0f), Vec2(226.0f, 68.0f)}, 27.0f);
  talent.talentName->SetWraps(true);

  // The key or pad button that takes this card, in its top-left corner.
  AddPromptBadge(w, card, {Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(8.0f, -8.0f), Vec2(44.0f)}, prompts,
                 static_cast<ControlPrompts::Control>(static_cast<int>(ControlPrompts::Control::kTalent1) + index),
                 28.0f, kPromptMaxWidth);
  return talent;
}

// Makes one slot for each enum value below FIREBALL_SPEED, so the talents that can be gained have
// to stay contiguous from 0 and ahead of it in the enum. Ten slots of 68 with nine gaps of 6 need
// 734 of the strip's 760 height; another talent would not fit.
void TopTalentStrip(World& w, GameObject& hudGroup, GUIManager& gui) {
  GameObject& strip = engine::ui::CreateElement(
      w, hudGroup, "Top Talents",
      {Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(-28.0f, -124.0f), Vec2(72.0f, 760.0f)});
  auto& list = strip.AddComponent<engine::VerticalList>();
  list.SetSpacing(6.0f);
  const std::vector<engine::UiSprite>& icons = TalentIcons(w);
  for (int t = 0; t < static_cast<int>(Talent::FIREBALL_SPEED); ++t) {
    engine::UiImage& slot =
        engine::ui::CreateImage(w, strip, std::string(TalentName(static_cast<Talent>(t))),
                                {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(68.0f)}, kPanelBack);
    Rounded(w, slot, 14);
    engine::UiImage& icon =
        engine::ui::CreateImage(w, slot.Object(), "Icon", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(60.0f)});
    // The cards' table, so that slot and card show a talent alike.
    icon.SetSprite(icons[static_cast<size_t>(TalentButton::IconEntry(static_cast<Talent>(t)))]);
    engine::Label& count = HudLabel(w, slot.Object(), "Count",
                                {Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(2.0f, -4.0f), Vec2(60.0f, 34.0f)},
                                30.0f, engine::TextAlign::kRight);
    count.SetColor(kHudGold);
    // The list is appended to in enum order, so entry t is talent t's count only if the list was
    // empty before this loop.
    gui.topTalentTexts.push_back(&count);
    // The slot is switched off after its children are made, and the count stored above still
    // refers to a live label inside it.
    slot.Object().SetActive(false);
  }
}

}  // namespace

GameObject& BuildTalentPanel(World& w, GameObject& hudGroup, GUIManager& gui) {
  GameObject& panel = engine::ui::CreateElement(
      w, hudGroup, "Talent Panel", {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f), kPanelSize});
  auto& group = panel.AddComponent<engine::OpacityGroup>();
  group.SetOpacity(0.0f);
  engine::UiImage& back =
      engine::ui::CreateImage(w, panel, "Back", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kPanelSize}, kPanelBack);
  Rounded(w, back, 24);
  back.Object().GetComponent<engine::UiRect>()->StretchToParent();

  HudLocalisedLabel(w, panel, "Title", "choose_talent",
            {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -8.0f), Vec2(700.0f, 52.0f)}, 38.0f)
      .SetColor(kHudGold);
  auto& prompts = panel.AddComponent<ControlPrompts>();
  for (int i = 0; i < 3; ++i) gui.talentButtons[static_cast<size_t>(i)] = &Card(w, panel, gui, prompts, i);

  // Along the bottom: the picks still to make on the left, the automatic pick on the right.
  HudLocalisedLabel(w, panel, "Picks Left", "picks_left",
            {Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), Vec2(28.0f, 10.0f), Vec2(250.0f, 44.0f)}, 28.0f,
            engine::TextAlign::kLeft);
  engine::Label& count =
      HudLabel(w, panel, "Count", {Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), Vec2(280.0f, 10.0f), Vec2(70.0f, 44.0f)},
           34.0f, engine::TextAlign::kLeft);
  count.SetColor(kHudGold);
  count.SetText("0");
  gui.talentCountText = &count;
  engine::Button& autoPick = engine::ui::CreateButton(
      w, panel, "Auto Pick", {Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(-24.0f, 10.0f), Vec2(240.0f, 46.0f)},
      "", Vec4(0.85f, 0.45f, 0.15f, 1.0f));
  autoPick.Tints().focused = Vec4(1.5f, 1.35f, 1.0f, 1.0f);
  BindWithSound(autoPick, gui, &GUIManager::AutoTalentPicked);
  if (auto* caption = autoPick.Object().GetComponentInChildren<engine::Label>()) {
    caption->SetFontSize(28.0f);
    caption->Object().AddComponent<TextLanguageSetter>("auto_pick");
  }
  // Its prompt beside it, growing to the left into the room before the count.
  AddPromptBadge(w, autoPick.Object(), {Vec2(0.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(-10.0f, 0.0f), Vec2(40.0f)},
                 prompts, ControlPrompts::Control::kAutoPick, 24.0f, 140.0f);

  auto* library = w.FindSystem<engine::AnimationLibrary>();
  if (!library) library = &w.AddSystem(std::make_unique<engine::AnimationLibrary>(w, ContentResources(w)));
  gui.talentAnimator = &panel.AddComponent<engine::Animator>(library->Controller(kTalentPanelController));
  panel.AddComponent<TalentManager>();

  TopTalentStrip(w, hudGroup, gui);
  return panel;
}

}  // namespace content
