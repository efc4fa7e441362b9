#include "match/arena_host.h"

engine::Ref<ArenaHost> ArenaHost::current;
engine::Ref<GameSounds> GameSounds::current;
