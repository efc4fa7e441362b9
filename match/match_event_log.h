#pragma once
// MatchEventLog: the match's journal for tools and tests (--events FILE): one JSON object per line
// for each match event, in the order they happen. Every object begins with "t" and "type"; the
// types and their fields are a contract that other programs read. "t" is the game time in seconds
// of the frame that wrote the event, so it never decreases through a file: the events of a physics
// step carry the time of the frame that runs the step (the step's own time lies up to one step
// before it), like the input and frame handlers of that frame.
//
//   match_start  map, seed, spawnPoints, cap, rating
//   spawn        id, player, name, character, weapon, bonusHp, bonusGold, talents (11 counts), x, z;
//                bots also difficulty, instantSpawn, nemesis
//   hit          attacker (id or null), victim, damage (as taken), hp (after), dot, source
//                ("fireball", "explosion", "burn", "lava")
//   level_up     id, level, hp, maxHp
//   talent       id, talent (the enumeration's name), count
//   talent_offer id, choices (the three talents the talent panel offers, by the enumeration's name)
//   death        id, killer (id or null), level; with the player's character as killer also
//                xpCollected and goldCollected after the kill
//   game_over    level, rating, ratingChange, xpEarned, goldEarned, accountLevel, accountXp, gold,
//                timeElapsed
//   pickup       id (the taker), kind ("avatar")
//   restart; trap (on)
//
// Fields may be added; none is ever renamed. Numbers are written in their shortest exact form, so
// the same seed and the same input give the same file byte for byte. Lines are flushed at least
// once a second of real time and when the log closes. The match reaches it with
// World::FindSystem<MatchEventLog>(); without one, nothing is recorded.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

class CharacterManager;

class MatchEventLog : public engine::WorldSystem {
 public:
  using Fields = nlohmann::ordered_json;

  // Opens (truncating) `path`; none, with the reason in `error`, when it cannot be written.
  static std::unique_ptr<MatchEventLog> Open(engine::World& world, const std::string& path, std::string& error);
  ~MatchEventLog() override;

  // The log of `world`, or none when the run keeps no journal.
  static MatchEventLog* Of(engine::World& world) { return world.FindSystem<MatchEventLog>(); }

  // Writes one event: {"t": now, "type": type, ...fields}.
  void Record(std::string_view type, const Fields& fields = Fields::object());
  // The character's number in this run, given at its first mention.
  int32_t IdOf(CharacterManager& character);
  // The number, or null for none.
  Fields IdOrNull(CharacterManager* character);
  // A 32-bit float as JSON, written as its shortest decimal form.
  static Fields Number(float value);

  // Writes what is buffered; false once any write has failed.
  bool Flush();
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }

  void OnEndFrame() override;

 private:
  MatchEventLog(engine::World& world, std::FILE* file, std::string path);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string pending_;
  double lastFlush_ = 0.0;
  int32_t nextId_ = 1;
  bool ok_ = true;
};
