#pragma once
// ServiceSettings: the platform-service settings a build chooses and the player never sees, read
// from the packaged file Services/services.json:
//
//   { "leaderboardId": "<18 letters and digits>",
//     "storePageAddress": "https://.../{packageId}" }
//
// The store-page address is a template: "{packageId}" stands for the application's package
// identifier. Opening addresses goes through OpenWebAddress, which refuses an empty or malformed
// one with a log line instead of handing it to the system.

#include <string>
#include <string_view>

namespace engine {
class Resources;
class World;
}  // namespace engine

struct ServiceSettings {
  static constexpr const char* kResource = "Services/services.json";
  static constexpr std::string_view kPackageIdSlot = "{packageId}";

  std::string leaderboardId;      // the rating leaderboard
  std::string storePageTemplate;  // may be empty: the store page then stays shut (and says so in the log)

  // Throws engine::AuthoringError naming the file and the entry for a fault in `text`: unknown
  // members, a leaderboard id that is not 18 letters and digits, a template that is not text.
  static ServiceSettings Parse(std::string_view text, const std::string& file);
  // Parse of the packaged file; a missing file is an AuthoringError too.
  static ServiceSettings Load(const engine::Resources& resources);

  // The template with each "{packageId}" replaced by `packageId`.
  std::string StorePageAddress(std::string_view packageId) const;
};

// 18 ASCII letters and digits.
bool IsLeaderboardId(std::string_view id);
// An http or https address with a host of letters, digits, dots and dashes, and nothing in it a
// browser or a launcher could read as more than one address: no blanks, control characters,
// quotes, angle brackets or backslashes; at most 2048 bytes.
bool IsWellFormedWebAddress(std::string_view address);
// Opens `address` through the device (engine::DeviceInfo::OpenAddress) when it is well formed;
// otherwise writes one line to the log and opens nothing. Returns whether it was handed over.
bool OpenWebAddress(engine::World& world, const std::string& address);
