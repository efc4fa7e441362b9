/*
 * Registers two named operations when the component is created and passes each on to the
 * GUIManager, doing nothing while there is none.
 */
#include "match_ui/talent_manager.h"

#include "match_ui/gui_manager.h"

void TalentManager::OnCreate() {
  RegisterOperation("OnTalentPickedFast", [this] { OnTalentPickedFast(); });
  RegisterOperation("OnTalentPickedOver", [this] { OnTalentPickedOver(); });
}

void TalentManager::OnTalentPickedFast() {
  if (GUIManager* gui = GUIManager::instance.Get()) gui->TalentAnimationOverFast();
}

void TalentManager::OnTalentPickedOver() {
  if (GUIManager* gui = GUIManager::instance.Get()) gui->TalentAnimationOver();
}
