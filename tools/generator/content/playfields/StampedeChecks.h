// What a stampede playfield must hold for the race to be winnable, losable both ways and fair, checked
// as the playfield is written. A failed check throws std::invalid_argument with a message that names
// the playfield and the item at fault.
//
// The hero is modelled as the game moves him on a clean run: he stands in the ready pose for 2.1 s,
// accelerates at 1000 units/s² to 850 units/s (reached at 2.95 s, 361 units on) and follows the camera
// rig's spline, which runs down the course from his start; that spline is "the lane". Animals ride
// their splines at their speed in points per second from their item's placement, wrapping at the end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/Playfield.h"

namespace gen::playfields {

// An obstacle's box in world units: half extents along x and z (facing applied) and its top above
// the ground it stands on.
struct ObstacleBox {
  float halfX, halfZ, top;
};

struct StampedeRules {
  std::string name;               // the playfield, for messages
  UInt16 animalType = 0;          // the one spline item type that makes this stampede's animals
  float animalSpeed = 0;          // their points per second
  std::vector<UInt16> forbidden;  // terrain item types that must not appear
  std::vector<UInt16> forbiddenSplineItems;
  // The box of an item the hero trips over; nullopt for anything else.
  std::function<std::optional<ObstacleBox>(const TerrainItemEntryType&)> obstacle;
};

// Limits of the checks, world units and seconds.
struct StampedeLimits {
  float laneClearance = 150;      // animal box to the hero's place on the lane
  float animalHalfBox = 80;       // the animals' trample box, ±80
  float lateSlack = 0.5f;         // the hero may run this much behind the clean-run model (jumps)
  float clearAfterFinish = 0.5f;  // the lane stays clear this long after he crosses
  float animalMargin = 2;         // every animal reaches the finish this long after the hero
  float startZone = 450;          // no animal path this close to the start
  float fenceBehindStart = 1000;  // a fence within this distance behind the start
  float reachable = 600;          // some animal this close to the lane before the finish
  float laneHalfWidth = 150;      // obstacles closer than this to the lane are on it
  float jumpTop = 150, jumpDepth = 250;
  float cameraPastFinish = 1500;  // camera spline points past the finish line
  float cameraStart = 100;        // the camera spline begins this close to the start
};

void CheckStampedePlayfield(const PlayfieldData& playfield, const StampedeRules& rules,
                            const StampedeLimits& limits = {});

}  // namespace gen::playfields
