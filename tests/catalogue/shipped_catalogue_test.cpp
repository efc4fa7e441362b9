// The game's own catalogue files: they load, hold the starters a new player owns, and keep the
// authoring rules of assets/README.md (prices rising in display order, affordable against what a
// player earns, every weapon a distinct choice whose bonuses the menu can show).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/random.h"
#include "engine/platform/resources.h"
#include "front_end/records/catalogue.h"
#include "front_end/records/save_load_manager.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

// What a kill earns the player once doubled at game over: 2 × 50 gold and 2 × 100 account
// experience, so a player reaching account level L (from 0) has earned 500 × L × (L + 1) experience
// and, without bonuses or advertisements, half as much gold.
int64_t GoldEarnedByLevel(int32_t level) { return 250LL * level * (level + 1); }

class ShippedCatalogueTest : public test::FrontEndRun {
 protected:
  void SetUp() override {
    StartRun();
    Manager().LoadPlayerData();
    catalogue = Catalogue::Load(platform->GetResources());
  }

  Catalogue catalogue;
};

TEST_F(ShippedCatalogueTest, HoldsEnoughItemsAndEveryStarterOfANewRecordFree) {
  EXPECT_GE(catalogue.Characters().size(), 8u);
  EXPECT_GE(catalogue.Weapons().size(), 8u);

  // The live record of this first run is a new one; it owns exactly the free starters.
  const PlayerData& record = Manager().playerData;
  ASSERT_FALSE(record.ownedCharacterIds.empty());
  for (const int32_t id : record.ownedCharacterIds) {
    const CharacterData* c = catalogue.FindCharacter(id);
    ASSERT_NE(c, nullptr) << "character " << id;
    EXPECT_EQ(std::tie(c->goldPrice, c->gemPrice, c->requiredLevel), std::make_tuple(0, 0, 0)) << c->name;
  }
  for (const int32_t id : record.ownedWeaponIds) {
    const WeaponData* w = catalogue.FindWeapon(id);
    ASSERT_NE(w, nullptr) << "weapon " << id;
    EXPECT_EQ(std::tie(w->goldPrice, w->gemPrice, w->requiredLevel), std::make_tuple(0, 0, 0)) << w->name;
  }
  EXPECT_NE(catalogue.FindCharacter(record.equippedCharacterId), nullptr);
  EXPECT_NE(catalogue.FindWeapon(record.equippedWeaponId), nullptr);

  // Ownership reads the live record: the starters are owned, everything else is for sale.
  for (const CharacterData& c : catalogue.Characters()) {
    const bool starter = c.id == 0 || c.id == 1;
    EXPECT_EQ(c.IsOwned(), starter) << c.name;
    if (!starter) {
      EXPECT_TRUE(c.goldPrice > 0 && c.gemPrice > 0) << c.name << " is given away";
    }
  }
  for (const WeaponData& w : catalogue.Weapons()) {
    EXPECT_EQ(w.IsOwned(), w.id == 0) << w.name;
    if (w.id != 0) {
      EXPECT_TRUE(w.goldPrice > 0 && w.gemPrice > 0) << w.name << " is given away";
    }
  }
}

// Display order runs from the cheapest item up: level, gold price and gem price never fall, and an
// item needing account level L costs no more gold than the kills that earned L paid. The first item
// for sale of each kind is within reach of one good early life (6 kills, 600 gold), and the gems of
// a migrated record buy any one item but not a whole kind.
template <class Record>
void CheckPrices(const std::vector<Record>& records) {
  int64_t totalGems = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    SCOPED_TRACE(r.name);
    totalGems += r.gemPrice;
    EXPECT_LE(r.goldPrice, GoldEarnedByLevel(r.requiredLevel));
    EXPECT_LE(r.gemPrice, SaveLoadManager::kMigrationGems);
    if (i == 0) continue;
    const Record& before = records[i - 1];
    EXPECT_GE(r.requiredLevel, before.requiredLevel);
    EXPECT_GE(r.goldPrice, before.goldPrice);
    EXPECT_GE(r.gemPrice, before.gemPrice);
  }
  const auto firstForSale =
      std::find_if(records.begin(), records.end(), [](const Record& r) { return r.goldPrice > 0; });
  ASSERT_NE(firstForSale, records.end());
  EXPECT_LE(firstForSale->goldPrice, 600);
  EXPECT_GT(totalGems, SaveLoadManager::kMigrationGems);
}

TEST_F(ShippedCatalogueTest, PricesRiseWithLevelAndMatchTheEconomy) {
  {
    SCOPED_TRACE("characters");
    CheckPrices(catalogue.Characters());
  }
  {
    SCOPED_TRACE("weapons");
    CheckPrices(catalogue.Weapons());
  }
}

// The menu shows a weapon's first line as talent1, or else the health bonus, or else the gold
// bonus, and the second line as talent2; a bonus the panel cannot show would be a hidden one.
TEST_F(ShippedCatalogueTest, WeaponsAreDistinctChoicesWithVisibleBonuses) {
  int speedWeapons = 0;
  std::set<std::tuple<std::multiset<Talent>, int32_t, int32_t>> seen;
  for (const WeaponData& w : catalogue.Weapons()) {
    SCOPED_TRACE(w.name);
    if (w.talent1 == Talent::FIREBALL_SPEED || w.talent2 == Talent::FIREBALL_SPEED) ++speedWeapons;
    if (w.talent1 != Talent::NONE) {
      EXPECT_EQ(w.maxHpPercentage, 0) << "hidden behind talent1";
      EXPECT_EQ(w.bonusGoldPercentage, 0) << "hidden behind talent1";
    }
    EXPECT_FALSE(w.maxHpPercentage > 0 && w.bonusGoldPercentage > 0) << "the gold bonus would be hidden";
    std::multiset<Talent> talents;
    for (const Talent t : {w.talent1, w.talent2}) {
      if (t != Talent::NONE) talents.insert(t);
    }
    EXPECT_TRUE(seen.emplace(talents, w.bonusGoldPercentage, w.maxHpPercentage).second)
        << "brings the same as an earlier weapon";
  }
  EXPECT_GE(speedWeapons, 2);
}

// Every character has a look of its own, every weapon a model of its own.
TEST_F(ShippedCatalogueTest, EveryItemNamesTemplatesOfItsOwn) {
  std::set<std::string> names;
  std::set<std::string> templates;
  size_t count = 0;
  for (const CharacterData& c : catalogue.Characters()) {
    names.insert(c.name);
    templates.insert({c.enemyPrefabName, c.playerPrefabName, c.modelPrefabName});
    count += 3;
  }
  for (const WeaponData& w : catalogue.Weapons()) {
    names.insert(w.name);
    templates.insert(w.prefabName);
    ++count;
  }
  EXPECT_EQ(names.size(), catalogue.Characters().size() + catalogue.Weapons().size());
  EXPECT_EQ(templates.size(), count);
}

}  // namespace
