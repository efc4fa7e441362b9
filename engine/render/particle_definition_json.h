#pragma once
// Reads ParticleSystemDefinitions from JSON, so that effects are tuned in assets/ rather than in
// code. A file holds either one definition or an object of named definitions (one effect made of
// several systems: {"flames": {...}, "smoke": {...}}).
//
// A definition (every member optional; defaults as in ParticleSystemDefinition):
//
//   {
//     "duration": 1.0, "looping": true, "playOnStart": true, "startDelay": 0,
//     "startLifetime": [0.4, 0.8],        // a range [min, max], or one number for both
//     "startSpeed": 2, "startSize": [0.2, 0.35], "startRotation": [0, 360], "angularVelocity": 90,
//     "startColor": [1, 0.6, 0.2, 1],     // rgba, or [[r, g, b, a], [r, g, b, a]] to pick between
//     "emissionRate": 30, "bursts": [{"time": 0, "count": 12}], "maxParticles": 200,
//     "shape": "cone",                    // "point", "sphere", "cone" or "box"
//     "shapeRadius": 0.1, "coneAngle": 25, "shapeExtents": [0.5, 0.5, 0.5],
//     "gravity": [0, -9.8, 0], "drag": 0.2,
//     "sizeOverLifetime": [[0, 0.5], [0.2, 1], [1, 0]],                  // [age 0..1, factor]
//     "colorOverLifetime": [[0, [1, 1, 1, 1]], [1, [1, 0.2, 0, 0]]],     // [age 0..1, rgba]
//     "worldSpace": true, "blend": "additive", "look": "flame", "stretch": 0
//   }
//
// Looks: "softDisc", "flame", "spark", "smoke", "ring", "star"; blends: "additive", "alpha".
// Limits: duration > 0; lifetimes > 0 with min <= max (the same for speed, size, rotation);
// maxParticles 1..100000; drag 0..1; burst times in [0, duration); curve keys in [0, 1], in order.
// A fault gives no definition and an error that names the file and the entry.

#include <map>
#include <string>
#include <string_view>

#include "engine/render/particle_system.h"

namespace engine {

struct ParticleDefinitionsParseResult {
  std::map<std::string, ParticleSystemDefinition> definitions;  // "" for a file of one definition
  std::string error;                                            // empty on success
  bool Ok() const { return error.empty(); }
};

ParticleDefinitionsParseResult ParseParticleSystemDefinitions(std::string_view text,
                                                              const std::string& fileName);

}  // namespace engine
