#include "match/match_hud.h"

engine::Ref<MatchHud> MatchHud::current;
engine::Ref<PlayerSteering> PlayerSteering::current;
