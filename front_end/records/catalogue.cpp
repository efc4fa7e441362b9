#include "front_end/records/catalogue.h"

// Contents: parsing with the repeated-key check; reading one entry's fields; the two lists; the
// starter rule; loading and template resolution; look-ups.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/json_reader.h"
#include "engine/core/number_text.h"
#include "engine/platform/resources.h"

namespace {

using Json = nlohmann::json;

using engine::AuthoringError;
using engine::QuoteJson;
using engine::QuoteText;

std::string QuotedValue(const Json& value) { return QuoteJson(value); }
std::string QuotedText(std::string_view text) { return QuoteText(text); }

// --- parsing ------------------------------------------------------------------------------------

// nlohmann keeps the last of two equal keys without a word, which would hide an authoring slip
// (a price typed twice); the parser callback follows the nesting to find and place such a key.
class RepeatedKeyFinder {
 public:
  bool OnEvent(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        frames_.push_back(Frame{event == Json::parse_event_t::array_start, ChildPath(), {}, {}, 0});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        break;
      case Json::parse_event_t::key: {
        Frame& frame = frames_.back();
        frame.lastKey = parsed.get<std::string>();
        if (!frame.keys.insert(frame.lastKey).second && !found_) {
          found_ = true;
          path_ = frame.path;
          key_ = frame.lastKey;
        }
        break;
      }
      case Json::parse_event_t::value:
        ChildPath();
        break;
    }
    return true;
  }

  bool Found() const { return found_; }
  const std::string& Path() const { return path_; }  // of the object holding the key; "" at the top
  const std::string& Key() const { return key_; }

 private:
  struct Frame {
    bool isArray;
    std::string path;
    std::set<std::string> keys;
    std::string lastKey;
    int elements;
  };

  // The path of the value that starts now, counting it as an element of an enclosing array.
  std::string ChildPath() {
    if (frames_.empty()) return {};
    Frame& parent = frames_.back();
    if (parent.isArray) return parent.path + "[" + engine::IntToText(parent.elements++) + "]";
    return parent.path.empty() ? parent.lastKey : parent.path + "." + parent.lastKey;
  }

  std::vector<Frame> frames_;
  bool found_ = false;
  std::string path_;
  std::string key_;
};

// The file's list: the array under `listKey` of the top-level object, which holds nothing else.
Json ParseList(std::string_view text, const std::string& file, const char* listKey) {
  RepeatedKeyFinder finder;
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), [&finder](int, Json::parse_event_t event, Json& parsed) {
      return finder.OnEvent(event, parsed);
    });
  } catch (const Json::exception& e) {  // parse_error, or out_of_range for a number beyond a double
    throw AuthoringError(file, "", engine::JsonParseProblem(e));
  }
  if (finder.Found()) {
    throw AuthoringError(file, finder.Path(), "the key " + QuotedText(finder.Key()) + " is given twice");
  }
  const std::string shape = std::string("the file must hold one object {\"") + listKey + "\": [...]}";
  if (!root.is_object()) throw AuthoringError(file, "", shape + ", not " + QuotedValue(root));
  for (const auto& [key, value] : root.items()) {
    if (key != listKey) throw AuthoringError(file, "", "unknown key " + QuotedText(key) + "; " + shape);
  }
  const auto list = root.find(listKey);
  if (list == root.end()) throw AuthoringError(file, "", shape + "; " + QuotedText(listKey) + " is missing");
  if (!list->is_array()) {
    throw AuthoringError(file, "", QuotedText(listKey) + " must be an array, not " + QuotedValue(*list));
  }
  return std::move(*list);
}

// --- one entry ----------------------------------------------------------------------------------

// Reads the fields of one entry, failing with the file and the entry named.
class EntryReader {
 public:
  EntryReader(const Json& value, const std::string& file, std::string entry)
      : entry_(engine::JsonReader(value, file, std::move(entry)).Object()) {}

  // Refuses a key outside `knownKeys` (a misspelt field would otherwise be reported as missing).
  void CheckKeys(std::initializer_list<std::string_view> knownKeys) const { entry_.CheckMembers(knownKeys); }

  // Once the id is known, messages name it too.
  void NameId(int32_t id) { entry_ = entry_.Labelled(" (id " + engine::IntToText(id) + ")"); }

  // A whole number that fits 32 bits and is not negative.
  int32_t Count(const char* key) const {
    const engine::JsonReader field = entry_.Member(key);
    const int32_t number = field.Int();
    if (number < 0) {
      field.Fail("value " + QuotedValue(field.Value()) + ": ids, prices, levels and percentages can't be negative");
    }
    return number;
  }

  // A text that is not empty.
  std::string Text(const char* key) const { return entry_.NonEmptyString(key); }

  // A talent a weapon can grant: a counted one or NONE.
  Talent WeaponTalent(const char* key) const {
    const std::string name = [&] {
      const Json& value = Field(key);
      if (!value.is_string()) {
        Fail(QuotedText(key) + " must be a talent name such as \"FIREBALL_SPEED\" or \"NONE\", not " +
             QuotedValue(value));
      }
      return value.get<std::string>();
    }();
    const std::optional<Talent> talent = TalentFromName(name);
    if (!talent) {
      std::string problem = QuotedText(key) + " is " + QuotedText(name) + ", not a talent name";
      if (const std::optional<Talent> near = CaseInsensitiveMatch(name)) {
        problem += " (names are case-sensitive: " + std::string(TalentName(*near)) + ")";
      }
      Fail(problem);
    }
    if (!IsCountedTalent(*talent) && *talent != Talent::NONE) {
      Fail(QuotedText(key) + " is " + QuotedText(name) +
           ", which no weapon can grant (a counted talent or \"NONE\")");
    }
    return *talent;
  }

  [[noreturn]] void Fail(const std::string& problem) const { entry_.Fail(problem); }

 private:
  const Json& Field(const char* key) const { return entry_.Member(key).Value(); }

  static std::optional<Talent> CaseInsensitiveMatch(std::string_view name) {
    for (int32_t value = 0; value <= static_cast<int32_t>(Talent::NONE); ++value) {
      const std::string_view candidate = TalentName(static_cast<Talent>(value));
      const bool same =
          candidate.size() == name.size() &&
          std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          });
      if (same) return static_cast<Talent>(value);
    }
    return std::nullopt;
  }

  engine::JsonReader entry_;
};

// --- the lists ----------------------------------------------------------------------------------

// Reads every entry of `list` with `readEntry` (which names the id through the reader), refusing an
// id used twice.
template <class Record, class ReadEntry>
std::vector<Record> ReadList(const Json& list, const std::string& file, const char* listKey,
                             std::initializer_list<std::string_view> knownKeys, ReadEntry readEntry) {
  std::vector<Record> records;
  records.reserve(list.size());
  std::unordered_map<int32_t, size_t> firstIndex;
  for (size_t i = 0; i < list.size(); ++i) {
    EntryReader reader(list[i], file,
                       std::string(listKey) + "[" + engine::IntToText(static_cast<int64_t>(i)) + "]");
    Record record;
    record.id = reader.Count("id");
    reader.NameId(record.id);
    reader.CheckKeys(knownKeys);
    if (auto [it, inserted] = firstIndex.emplace(record.id, i); !inserted) {
      reader.Fail("the id is used before, by " + std::string(listKey) + "[" +
                  engine::IntToText(static_cast<int64_t>(it->second)) + "]");
    }
    record.requiredLevel = reader.Count("requiredLevel");
    record.goldPrice = reader.Count("goldPrice");
    record.gemPrice = reader.Count("gemPrice");
    record.name = reader.Text("name");
    readEntry(reader, record);
    records.push_back(std::move(record));
  }
  return records;
}

// Every new player owns the starters, so the catalogue must hold them, free and at level 0.
template <class Record, size_t N>
void CheckStarters(const std::vector<Record>& records, const std::array<int32_t, N>& starterIds,
                   const std::string& file, const char* listKey, const char* kind) {
  for (const int32_t id : starterIds) {
    const auto it =
        std::find_if(records.begin(), records.end(), [id](const Record& r) { return r.id == id; });
    if (it == records.end()) {
      throw AuthoringError(file, "",
                           std::string("the free starter ") + kind + " with id " + engine::IntToText(id) +
                               " is missing; every new player owns it");
    }
    if (it->goldPrice != 0 || it->gemPrice != 0 || it->requiredLevel != 0) {
      const auto index = static_cast<int64_t>(it - records.begin());
      throw AuthoringError(
          file,
          std::string(listKey) + "[" + engine::IntToText(index) + "] (id " + engine::IntToText(id) + ")",
          std::string("a free starter ") + kind +
              " (every new player owns it) needs goldPrice 0, gemPrice 0 and requiredLevel 0");
    }
  }
}

template <class Record>
int32_t IndexOf(const std::vector<Record>& records, int32_t id) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string Entry(const char* listKey, size_t index, int32_t id) {
  return std::string(listKey) + "[" + engine::IntToText(static_cast<int64_t>(index)) + "] (id " +
         engine::IntToText(id) + ")";
}

}  // namespace

Catalogue::Catalogue(std::vector<CharacterData> characters, std::vector<WeaponData> weapons)
    : characters_(std::move(characters)), weapons_(std::move(weapons)) {}

std::vector<CharacterData> Catalogue::ReadCharacters(std::string_view text, std::string_view file) {
  const std::string fileName(file);
  const Json list = ParseList(text, fileName, "characters");
  std::vector<CharacterData> records = ReadList<CharacterData>(
      list, fileName, "characters",
      {"id", "requiredLevel", "goldPrice", "gemPrice", "name", "enemyPrefab", "playerPrefab", "modelPrefab"},
      [](const EntryReader& reader, CharacterData& record) {
        record.enemyPrefabName = reader.Text("enemyPrefab");
        record.playerPrefabName = reader.Text("playerPrefab");
        record.modelPrefabName = reader.Text("modelPrefab");
      });
  CheckStarters(records, kStarterCharacterIds, fileName, "characters", "character");
  return records;
}

std::vector<WeaponData> Catalogue::ReadWeapons(std::string_view text, std::string_view file) {
  const std::string fileName(file);
  const Json list = ParseList(text, fileName, "weapons");
  std::vector<WeaponData> records =
      ReadList<WeaponData>(list, fileName, "weapons",
                           {"id", "requiredLevel", "goldPrice", "gemPrice", "name", "talent1", "talent2",
                            "bonusGoldPercentage", "maxHpPercentage", "prefab"},
                           [](const EntryReader& reader, WeaponData& record) {
                             record.talent1 = reader.WeaponTalent("talent1");
                             record.talent2 = reader.WeaponTalent("talent2");
                             record.bonusGoldPercentage = reader.Count("bonusGoldPercentage");
                             record.maxHpPercentage = reader.Count("maxHpPercentage");
                             record.prefabName = reader.Text("prefab");
                           });
  CheckStarters(records, kStarterWeaponIds, fileName, "weapons", "weapon");
  return records;
}

Catalogue Catalogue::Load(const engine::Resources& resources) {
  auto read = [&resources](const char* file) {
    std::optional<std::string> text = resources.LoadText(file);
    if (!text)
      throw AuthoringError(file, "", "missing from the assets folder " + QuotedText(resources.AssetsDir()));
    return std::move(*text);
  };
  std::vector<CharacterData> characters = ReadCharacters(read(kCharactersFile), kCharactersFile);
  std::vector<WeaponData> weapons = ReadWeapons(read(kWeaponsFile), kWeaponsFile);
  return Catalogue(std::move(characters), std::move(weapons));
}

void Catalogue::ResolveTemplates(const TemplateLookup& lookup) {
  auto resolve = [&lookup](const std::string& name, const char* file, const std::string& entry,
                           const char* field) {
    engine::ObjectTemplate found = lookup(name);
    if (!found) {
      throw AuthoringError(file, entry,
                           QuotedText(field) + " names the template " + QuotedText(name) +
                               ", which the content does not build");
    }
    return found;
  };
  for (size_t i = 0; i < characters_.size(); ++i) {
    CharacterData& c = characters_[i];
    const std::string entry = Entry("characters", i, c.id);
    c.enemyPrefab = resolve(c.enemyPrefabName, kCharactersFile, entry, "enemyPrefab");
    c.playerPrefab = resolve(c.playerPrefabName, kCharactersFile, entry, "playerPrefab");
    c.modelPrefab = resolve(c.modelPrefabName, kCharactersFile, entry, "modelPrefab");
  }
  for (size_t i = 0; i < weapons_.size(); ++i) {
    WeaponData& w = weapons_[i];
    w.prefab = resolve(w.prefabName, kWeaponsFile, Entry("weapons", i, w.id), "prefab");
  }
}

const CharacterData* Catalogue::FindCharacter(int32_t id) const {
  const int32_t index = CharacterIndex(id);
  return index < 0 ? nullptr : &characters_[static_cast<size_t>(index)];
}

const WeaponData* Catalogue::FindWeapon(int32_t id) const {
  const int32_t index = WeaponIndex(id);
  return index < 0 ? nullptr : &weapons_[static_cast<size_t>(index)];
}

int32_t Catalogue::CharacterIndex(int32_t id) const { return IndexOf(characters_, id); }
int32_t Catalogue::WeaponIndex(int32_t id) const { return IndexOf(weapons_, id); }
