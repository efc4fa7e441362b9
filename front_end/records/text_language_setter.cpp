#include "front_end/records/text_language_setter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "front_end/records/language_manager.h"

void TextLanguageSetter::OnStart() {
  engine::Label* label = Object().GetComponent<engine::Label>();
  if (!label) return;
  if (LanguageManager* languages = LanguageManager::instance.Get()) {
    label->SetText(languages->GetString(key));
  } else {
    engine::log::Warn("\"" + key + "\": no language table in this run; the text shows " +
                      LanguageManager::kMissingText);
    label->SetText(LanguageManager::kMissingText);
  }
  GetWorld().Remove(*this);
}
