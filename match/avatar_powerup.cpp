/*
 * Runs the base pick-up handling, then journals the pick before the power-up starts on the
 * character who took it.
 */
#include "match/avatar_powerup.h"

#include "match/character_manager.h"
#include "match/match_event_log.h"

void AvatarPowerup::OnPowerupPicked(CharacterManager& character) {
  Powerup::OnPowerupPicked(character);
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld()))
    events->Record("pickup", {{"id", events->IdOf(character)}, {"kind", "avatar"}});
  character.ActivateAvatarpowerup();
}
