/*
 * Reads the service settings from JSON and decides which web addresses may be opened. Load passes
 * the packaged text to Parse, which throws on a bad entry instead of returning partial settings.
 * Parse does not check the form of the store-page template; StorePageAddress fills it in, and
 * OpenWebAddress tests the finished address.
 */
#include "services/service_settings.h"

#include <algorithm>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace {

// Unlike std::isalnum, these ranges ignore the locale and accept a negative char without undefined
// behaviour.
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool IsLeaderboardId(std::string_view id) {
  return id.size() == 18 && std::all_of(id.begin(), id.end(), IsAsciiAlnum);
}

bool IsWellFormedWebAddress(std::string_view address) {
  if (address.size() > 2048) return false;
  std::string_view rest;
  if (address.starts_with("https://")) {
    rest = address.substr(8);
  } else if (address.starts_with("http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  for (const char c : address) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
      return false;
  }
  // The host ends at the first delimiter, or at the end of the text when there is none:
  // "host:80/a" gives "host".
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#:"));
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return IsAsciiAlnum(c) || c == '.' || c == '-'; });
}

ServiceSettings ServiceSettings::Parse(std::string_view text, const std::string& file) {
  const nlohmann::json document = engine::ParseAuthoredJson(text, file);
  const engine::JsonReader root(document, file);
  root.Object().CheckMembers({"leaderboardId", "storePageAddress"});
  ServiceSettings settings;
  const engine::JsonReader id = root.Member("leaderboardId");
  settings.leaderboardId = id.String();
  if (!IsLeaderboardId(settings.leaderboardId))
    throw engine::AuthoringError(
        file, id.Entry(), "must be 18 letters and digits, not " + engine::QuoteText(settings.leaderboardId));
  settings.storePageTemplate = root.String("storePageAddress");
  return settings;
}

ServiceSettings ServiceSettings::Load(const engine::Resources& resources) {
  const std::optional<std::string> text = resources.LoadText(kResource);
  if (!text) throw engine::AuthoringError(kResource, "", "the file is missing");
  return Parse(*text, kResource);
}

std::string ServiceSettings::StorePageAddress(std::string_view packageId) const {
  std::string address;
  std::string_view rest = storePageTemplate;
  // The search resumes after each slot in the template, so inserted text is never searched again.
  // With the id "x", "a{packageId}b{packageId}" becomes "axbx".
  for (size_t slot; (slot = rest.find(kPackageIdSlot)) != std::string_view::npos;) {
    address.append(rest.substr(0, slot)).append(packageId);
    rest.remove_prefix(slot + kPackageIdSlot.size());
  }
  return address.append(rest);
}

bool OpenWebAddress(engine::World& world, const std::string& address) {
  // An empty template yields an empty address, which gets its own log message here.
  if (address.empty()) {
    engine::log::Warn("services: the address to open is empty; nothing was opened");
    return false;
  }
  if (!IsWellFormedWebAddress(address)) {
    engine::log::Warn("services: " + engine::QuoteText(address) +
                      " is not a web address; nothing was opened");
    return false;
  }
  return world.System<engine::Platform>().Device().OpenAddress(address);
}
