// Model numbers inside the model files, shared by the game (which asks for them) and the data
// generator (which writes the models in this order). A number here must never change alone.
#pragma once

// ":models:global.km3d", model group 0, loaded in every stage.
enum {
  GLOBAL_ObjType_PlayerHat = 0,  // hero's hat, held at his head joint
  GLOBAL_ObjType_PlayerGun,      // hero's revolver (both hands)
  GLOBAL_ObjType_BanditoGun,
  GLOBAL_ObjType_BanditoHat,
  GLOBAL_ObjType_RygarGun,
  GLOBAL_ObjType_RygarHat,
  GLOBAL_ObjType_ShortyGun,
  GLOBAL_ObjType_ShortyHat,
  GLOBAL_ObjType_TremorAlienWeapon,
  GLOBAL_ObjType_Bullet,
  GLOBAL_ObjType_ShootableItem,  // + item parm[0]: 0 plain, 1 explosive, 2 frogman's bomb
  GLOBAL_ObjType_ExplosiveItem,
  GLOBAL_ObjType_FrogmanBomb,
  GLOBAL_ObjType_Crate,  // + item parm[0]: 0, 1 breakable; 2, 3 unbreakable
  GLOBAL_ObjType_Crate1,
  GLOBAL_ObjType_UnbreakableCrate,
  GLOBAL_ObjType_UnbreakableCrate1,
  GLOBAL_ObjType_ShootableProp,  // + item parm[0]: 0, 1
  GLOBAL_ObjType_ShootableProp1,
  GLOBAL_ObjType_CrateDebris,  // the first of GLOBAL_NUM_CRATE_DEBRIS pieces, one model each
  GLOBAL_ObjType_CrateDebrisLast = GLOBAL_ObjType_CrateDebris + 9,
  GLOBAL_ObjType_RollingProp,  // tumbled and rolling prop
  GLOBAL_ObjType_AmmoBox,
  GLOBAL_ObjType_Coin,  // sphere-mapped geometry 0
  GLOBAL_ObjType_ExtraLife,
  GLOBAL_ObjType_ShieldPickup,
  GLOBAL_ObjType_FragileItem,
  GLOBAL_ObjType_ShieldShell,
  GLOBAL_ObjType_Pepper,  // sphere-mapped geometry 0

  GLOBAL_NUM_MODELS
};

enum { GLOBAL_NUM_CRATE_DEBRIS = GLOBAL_ObjType_CrateDebrisLast - GLOBAL_ObjType_CrateDebris + 1 };

static_assert(GLOBAL_ObjType_Bullet == 9 && GLOBAL_ObjType_CrateDebris == 19 &&
              GLOBAL_ObjType_RollingProp == 29 && GLOBAL_ObjType_Pepper == 36 && GLOBAL_NUM_MODELS == 37);

// ":models:town.km3d" and ":models:swamp.km3d", model group 1 (the area's file). The game asks
// for area models by what they do; several item types share an index, and each area's maps use
// one meaning per index. Both files have the same number of models.
enum {
  AREA_ObjType_CameraBackdrop = 0,  // sky dome, radius 10, seen from inside
  AREA_ObjType_AreaProp1 = 1,       // item 30
  AREA_ObjType_Scenery = 1,         // item 3: + parm[0]
  AREA_ObjType_SwampRock = 2,       // swamp rocks: + parm[0]
  AREA_ObjType_TownBreakable = 6,   // item 4 in the town: + parm[0]
  AREA_ObjType_SwampBreakable = 7,  // item 4 in the swamp: + parm[0]
  AREA_ObjType_SlopeProp = 7,       // item 24: + parm[1]; rotated bounding box
  AREA_ObjType_LargeScenery = 9,    // item 5, drawn at scale 18
  AREA_ObjType_ShootableProp = 10,  // item 6: + parm[0]
  AREA_ObjType_GhostSpawner = 11,   // item 28 (swamp)
  AREA_ObjType_AreaProp12 = 12,     // item 29
  AREA_ObjType_TownRock = 12,       // town rocks: + parm[0], 0..3
  AREA_ObjType_AreaProp13 = 13,     // item 33
  AREA_ObjType_BigBreakable = 14,   // item 26, drawn at scale 12; rotated bounding box
  AREA_ObjType_ShootoutProp = 16,   // item 13
  AREA_ObjType_SturdyProp = 17,     // item 18
  AREA_ObjType_WeakProp = 18,       // item 19
  AREA_ObjType_WalkerGun1 = 19,     // the walker's guns, at its joint 7; they fire along -z
  AREA_ObjType_WalkerGun2 = 20,
  AREA_ObjType_WalkerMissile = 21,  // nose along -z

  AREA_NUM_MODELS = 22
};

// What each index of ":models:town.km3d" holds.
enum {
  TOWN_ObjType_SkyDome = 0,   // camera backdrop
  TOWN_ObjType_Saguaro,       // item 30; scenery 0
  TOWN_ObjType_Sagebrush,     // scenery 1
  TOWN_ObjType_CowSkull,      // scenery 2
  TOWN_ObjType_GrassTuft,     // scenery 3
  TOWN_ObjType_BarrelCactus,  // scenery 4
  TOWN_ObjType_HitchingRail,  // breakable 0
  TOWN_ObjType_Barrel,        // breakable 1; slope prop 0
  TOWN_ObjType_HayBale,       // breakable 2; slope prop 1
  TOWN_ObjType_Mesa,          // large scenery
  TOWN_ObjType_WaterTrough,   // shootable area prop 0
  TOWN_ObjType_Signpost,      // shootable area prop 1
  TOWN_ObjType_Boulder,       // rock 0; item 29
  TOWN_ObjType_FlatRock,      // rock 1; item 33
  TOWN_ObjType_SplitRock,     // rock 2; big breakable
  TOWN_ObjType_RockPile,      // rock 3
  TOWN_ObjType_Wagon,         // Shootout shootable prop
  TOWN_ObjType_StoneWell,     // sturdy prop
  TOWN_ObjType_HandCart,      // weak prop
  TOWN_ObjType_WalkerGun1,
  TOWN_ObjType_WalkerGun2,
  TOWN_ObjType_WalkerMissile,

  TOWN_NUM_MODELS
};

// What each index of ":models:swamp.km3d" holds.
enum {
  SWAMP_ObjType_SkyDome = 0,  // camera backdrop
  SWAMP_ObjType_DeadStump,    // item 30; scenery 0
  SWAMP_ObjType_MossyRock,    // rocks 0..3 (scenery 1..4)
  SWAMP_ObjType_MossyRock1,
  SWAMP_ObjType_MossyRock2,
  SWAMP_ObjType_MossyRock3,
  SWAMP_ObjType_Reeds,        // scenery 5
  SWAMP_ObjType_RottenLog,    // breakable 0; slope prop 0
  SWAMP_ObjType_Toadstools,   // breakable 1; slope prop 1
  SWAMP_ObjType_DeadTree,     // large scenery
  SWAMP_ObjType_LanternPole,  // shootable area prop 0
  SWAMP_ObjType_Crypt,        // ghost spawner
  SWAMP_ObjType_StiltShack,   // item 29
  SWAMP_ObjType_Cypress,      // item 33
  SWAMP_ObjType_FallenTree,   // big breakable
  SWAMP_ObjType_Pilings,      // spare
  SWAMP_ObjType_Skiff,        // Shootout shootable prop
  SWAMP_ObjType_StoneIdol,    // sturdy prop
  SWAMP_ObjType_CrateStack,   // weak prop
  SWAMP_ObjType_WalkerGun1,   // not used in the swamp; kept so both files share one layout
  SWAMP_ObjType_WalkerGun2,
  SWAMP_ObjType_WalkerMissile,

  SWAMP_NUM_MODELS
};

static_assert(int(TOWN_ObjType_Mesa) == AREA_ObjType_LargeScenery &&
              int(TOWN_ObjType_Boulder) == AREA_ObjType_TownRock &&
              int(TOWN_ObjType_SplitRock) == AREA_ObjType_BigBreakable &&
              int(TOWN_ObjType_Wagon) == AREA_ObjType_ShootoutProp &&
              int(TOWN_ObjType_WalkerMissile) == AREA_ObjType_WalkerMissile &&
              int(TOWN_NUM_MODELS) == AREA_NUM_MODELS);
static_assert(int(SWAMP_ObjType_MossyRock) == AREA_ObjType_SwampRock &&
              int(SWAMP_ObjType_DeadTree) == AREA_ObjType_LargeScenery &&
              int(SWAMP_ObjType_Crypt) == AREA_ObjType_GhostSpawner &&
              int(SWAMP_ObjType_FallenTree) == AREA_ObjType_BigBreakable &&
              int(SWAMP_ObjType_Skiff) == AREA_ObjType_ShootoutProp &&
              int(SWAMP_NUM_MODELS) == AREA_NUM_MODELS);

// ":models:buildings.km3d", model group 3, loaded in the town duels and the town Shootout.
// Building items pick a model by parm[0]; the Shootout's swapping building shows model 0, and
// model 16 while the current stop is 2 or 3 (the two share their base and footprint).
enum {
  BUILDING_ObjType_Saloon = 0,  // also the swapping building's normal state
  BUILDING_ObjType_Bank,
  BUILDING_ObjType_GeneralStore,
  BUILDING_ObjType_SheriffsOffice,
  BUILDING_ObjType_Jail,
  BUILDING_ObjType_Hotel,
  BUILDING_ObjType_LiveryStable,
  BUILDING_ObjType_Church,
  BUILDING_ObjType_Blacksmith,
  BUILDING_ObjType_Barber,
  BUILDING_ObjType_Undertaker,
  BUILDING_ObjType_WaterTower,
  BUILDING_ObjType_Windmill,
  BUILDING_ObjType_Depot,
  BUILDING_ObjType_Outhouse,
  BUILDING_ObjType_PostOffice,
  BUILDING_ObjType_SaloonShotUp,  // the swapping building's other state

  BUILDING_NUM_MODELS
};

enum {
  BUILDING_ObjType_SwappingNormal = 0,     // the saloon
  BUILDING_ObjType_SwappingAlternate = 16  // the saloon, shot up
};
static_assert(BUILDING_ObjType_SaloonShotUp == 16 && BUILDING_NUM_MODELS == 17 &&
              int(BUILDING_ObjType_SwappingAlternate) == BUILDING_ObjType_SaloonShotUp);

// ":models:targetpractice.km3d", model group 1 in the target practices.
enum {
  TARGET_ObjType_TownArena = 0,  // stage 5's sky and floor, radius 10, seen from inside
  TARGET_ObjType_SwampArena,     // stage 11's
  TARGET_ObjType_Explosive,
  TARGET_ObjType_Crate,
  TARGET_ObjType_TimeBonus,
  TARGET_ObjType_RapidFire,
  TARGET_ObjType_DeathSkull,  // sphere-mapped geometry 0 (env map 0)
  TARGET_ObjType_Glass,       // sphere-mapped geometry 0 (env map 1)

  TARGET_NUM_MODELS
};
static_assert(TARGET_ObjType_Glass == 7 && TARGET_NUM_MODELS == 8);
