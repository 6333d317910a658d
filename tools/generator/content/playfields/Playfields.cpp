/*
 * Builds each of the six playfields in turn, checks its layout and writes it to
 * "terrain/<name>.ter". A failed check throws, so that playfield and any after it are never
 * written.
 */
#include "content/playfields/Playfields.h"

#include "content/Content.h"
#include "content/playfields/LayoutChecks.h"

namespace gen {

namespace playfields {

const std::vector<PlayfieldAsset>& AllPlayfields() {
  static const std::vector<PlayfieldAsset> all = {
      {"town_duel", BuildTownDuel},         {"swamp_duel", BuildSwampDuel},
      {"town_shootout", BuildTownShootout}, {"swamp_shootout", BuildSwampShootout},
      {"town_stampede", BuildTownStampede}, {"swamp_stampede", BuildSwampStampede},
  };
  return all;
}

}  // namespace playfields

void WritePlayfields(DataFolder& data) {
  for (const auto& asset : playfields::AllPlayfields()) {
    PlayfieldData playfield = asset.build();
    // Sorting comes before the checks because they expect the item list in file order.
    SortItemsForFile(playfield.items);
    playfields::CheckPlayfieldLayout(asset.name, playfield);
    WritePlayfield(data, std::string("terrain/") + asset.name + ".ter", playfield);
  }
}

}  // namespace gen
