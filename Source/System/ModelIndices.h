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
