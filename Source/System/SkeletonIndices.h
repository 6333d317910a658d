// Skeleton types, and the joint and animation numbers of each, shared by the game (which asks for
// them) and the data generator (which writes the skeleton files in this order). A number here must
// never change alone: the skeleton files are built from these constants.
//
// Joints whose number the game uses are named for that use; the others are named for the body part
// they carry. A "hand" joint of an outlaw or of the hero sits at the elbow and carries the forearm
// and the hand, so that the held gun's offset from it reaches the palm.
#pragma once

enum {
  SKELETON_TYPE_VARKO = 0,
  SKELETON_TYPE_BANDITO,
  SKELETON_TYPE_RYGAR,
  SKELETON_TYPE_SHORTY,
  SKELETON_TYPE_KANGACOW,
  SKELETON_TYPE_KANGAREX,
  SKELETON_TYPE_WALKER,
  SKELETON_TYPE_TREMORALIEN,
  SKELETON_TYPE_TREMORGHOST,
  SKELETON_TYPE_FROGMAN,

  MAX_SKELETON_TYPES
};

// ---- The hero.
enum {
  VARKO_JOINT_PELVIS = 0,
  VARKO_JOINT_SPINE,
  VARKO_JOINT_CHEST,     // duel hit target
  VARKO_JOINT_HEAD,      // hat, Shootout camera (looks along the joint's -z), outlaws' target
  VARKO_JOINT_LHOLSTER,  // left thigh: left gun in its holster
  VARKO_JOINT_LSHIN,
  VARKO_JOINT_LFOOT,
  VARKO_JOINT_RHOLSTER,  // right thigh: right gun in its holster
  VARKO_JOINT_RSHIN,
  VARKO_JOINT_RFOOT,
  VARKO_JOINT_LSHOULDER,
  VARKO_JOINT_LUPPERARM,
  VARKO_JOINT_LHAND,  // left forearm and hand: left gun in the hand
  VARKO_JOINT_RSHOULDER,
  VARKO_JOINT_RUPPERARM,
  VARKO_JOINT_RHAND,  // right forearm and hand: right gun in the hand

  VARKO_NUM_JOINTS
};

enum {
  VARKO_ANIM_STAND = 0,  // stand / aim
  VARKO_ANIM_WALK,
  VARKO_ANIM_DRAW1,  // duel draw against one outlaw: flag 0 guns to hands, flags 1-3 shots
  VARKO_ANIM_HIT,    // hit and killed
  VARKO_ANIM_DRAW3,  // against three: flag 1 right gun, 2 right gun, 3 left gun
  VARKO_ANIM_RUN,    // flag 0 at every footfall
  VARKO_ANIM_READY,  // crouched at the Stampede start
  VARKO_ANIM_JUMP,
  VARKO_ANIM_TRAMPLED,
  VARKO_ANIM_UNUSED9,
  VARKO_ANIM_TRIP,
  VARKO_ANIM_DUCK,
  VARKO_ANIM_DRAW2,  // against two: flag 1 right gun, 3 left gun (never flag 2)
  VARKO_ANIM_FLINCH,

  VARKO_NUM_ANIMS
};

// ---- The bandito.
enum {
  BANDITO_JOINT_PELVIS = 0,
  BANDITO_JOINT_TORSO,  // duel hit target
  BANDITO_JOINT_CHEST,  // hat, hanging on his back
  BANDITO_JOINT_HEAD,
  BANDITO_JOINT_RHOLSTER,  // right thigh: gun in its holster
  BANDITO_JOINT_RSHIN,
  BANDITO_JOINT_RFOOT,
  BANDITO_JOINT_LTHIGH,
  BANDITO_JOINT_LSHIN,
  BANDITO_JOINT_LFOOT,
  BANDITO_JOINT_RSHOULDER,  // miss target for the hero's right gun
  BANDITO_JOINT_RUPPERARM,
  BANDITO_JOINT_GUNHAND,    // right forearm and hand
  BANDITO_JOINT_LSHOULDER,  // miss target for the hero's left gun
  BANDITO_JOINT_LUPPERARM,
  BANDITO_JOINT_LHAND,

  BANDITO_NUM_JOINTS
};

enum {
  BANDITO_ANIM_STANCE = 0,
  BANDITO_ANIM_UNUSED1,
  BANDITO_ANIM_DRAW,  // flag 0 gun to hand, flag 1 fires
  BANDITO_ANIM_AIM,
  BANDITO_ANIM_SHOOT,  // flag 0 fires
  BANDITO_ANIM_DEATH,

  BANDITO_NUM_ANIMS
};

// ---- Rygar, the tall gunslinger with two guns.
enum {
  RYGAR_JOINT_PELVIS = 0,
  RYGAR_JOINT_SPINE,
  RYGAR_JOINT_CHEST,  // duel hit target
  RYGAR_JOINT_NECK,
  RYGAR_JOINT_HEAD,      // hat
  RYGAR_JOINT_RHOLSTER,  // right thigh: first gun in its holster
  RYGAR_JOINT_RSHIN,
  RYGAR_JOINT_RFOOT,
  RYGAR_JOINT_LHOLSTER,  // left thigh: second gun in its holster
  RYGAR_JOINT_LSHIN,
  RYGAR_JOINT_LFOOT,  // miss target for the hero's right gun
  RYGAR_JOINT_RSHOULDER,
  RYGAR_JOINT_RUPPERARM,
  RYGAR_JOINT_GUNHAND1,   // right forearm and hand: first gun, muzzle
  RYGAR_JOINT_LUPPERARM,  // miss target for the hero's left gun
  RYGAR_JOINT_LFOREARM,   // the bracer that glints
  RYGAR_JOINT_LWRIST,
  RYGAR_JOINT_GUNHAND2,  // left forearm and hand: second gun

  RYGAR_NUM_JOINTS
};

enum {
  RYGAR_ANIM_STANCE = 0,
  RYGAR_ANIM_DRAW,  // flag 0 both guns to hands, flag 1 fires
  RYGAR_ANIM_DEATH,

  RYGAR_NUM_ANIMS
};

// ---- Shorty.
enum {
  SHORTY_JOINT_PELVIS = 0,
  SHORTY_JOINT_SPINE,
  SHORTY_JOINT_CHEST,      // duel hit target
  SHORTY_JOINT_HEAD,       // hat, 70 above
  SHORTY_JOINT_RUPPERARM,  // miss target for the hero's right gun
  SHORTY_JOINT_RFOREARM,
  SHORTY_JOINT_GUNHAND,    // right forearm and hand: gun, muzzle
  SHORTY_JOINT_LUPPERARM,  // miss target for the hero's left gun
  SHORTY_JOINT_LFOREARM,
  SHORTY_JOINT_LHAND,
  SHORTY_JOINT_RHOLSTER,  // right thigh: gun in its holster
  SHORTY_JOINT_RSHIN,
  SHORTY_JOINT_LTHIGH,
  SHORTY_JOINT_LSHIN,

  SHORTY_NUM_JOINTS
};

enum {
  SHORTY_ANIM_STANCE = 0,
  SHORTY_ANIM_DRAW,  // flag 0 gun to hand, flag 1 fires
  SHORTY_ANIM_DEATH,
  SHORTY_ANIM_AIM,
  SHORTY_ANIM_SHOOT0,  // shooting variants 0, 2 and 1: flag 0 fires
  SHORTY_ANIM_SHOOT2,
  SHORTY_ANIM_SHOOT1,
  SHORTY_ANIM_TUMBLE,  // target practice

  SHORTY_NUM_ANIMS
};

// ---- The kanga-cow (and the kanga-rex, built on the same frame).
enum {
  KANGA_JOINT_PELVIS = 0,
  KANGA_JOINT_SPINE,
  KANGA_JOINT_CHEST,
  KANGA_JOINT_NECK,
  KANGA_JOINT_HEAD,
  KANGA_JOINT_TAIL1,
  KANGA_JOINT_TAIL2,
  KANGA_JOINT_TAIL3,
  KANGA_JOINT_LHIP,
  KANGA_JOINT_LSHIN,
  KANGA_JOINT_LFOOT,
  KANGA_JOINT_RHIP,
  KANGA_JOINT_RSHIN,
  KANGA_JOINT_RFOOT,
  KANGA_JOINT_LARM,
  KANGA_JOINT_LFOREARM,
  KANGA_JOINT_RARM,
  KANGA_JOINT_RFOREARM,
  KANGA_JOINT_JAW,

  KANGA_NUM_JOINTS
};

enum {
  KANGACOW_ANIM_GRAZE = 0,
  KANGACOW_ANIM_CHARGE,  // flag 0 at each hoof contact
  KANGACOW_ANIM_FLAIL,   // target practice

  KANGACOW_NUM_ANIMS
};

enum {
  KANGAREX_ANIM_UNUSED0 = 0,
  KANGAREX_ANIM_CHARGE,

  KANGAREX_NUM_ANIMS
};

// ---- The walker.
enum {
  WALKER_JOINT_HIPS = 0,
  WALKER_JOINT_LTHIGH,
  WALKER_JOINT_LSHIN,
  WALKER_JOINT_LFOOT,
  WALKER_JOINT_RTHIGH,
  WALKER_JOINT_RSHIN,
  WALKER_JOINT_RFOOT,
  WALKER_JOINT_CAB,  // the turret: guns at (-26, 35, 21) and (26, 35, 21)

  WALKER_NUM_JOINTS
};

enum {
  WALKER_ANIM_UNUSED0 = 0,
  WALKER_ANIM_WALK,
  WALKER_ANIM_TURN,       // turns round; the walker then walks the other way
  WALKER_ANIM_FIRELEFT,   // hero on the walker's left (-x): flag 0 launches
  WALKER_ANIM_FIRERIGHT,  // hero on the walker's right (+x)
  WALKER_ANIM_FIRE,       // hero ahead
  WALKER_ANIM_DIE,

  WALKER_NUM_ANIMS
};

// ---- The tremor alien.
enum {
  TREMORALIEN_JOINT_BODY = 0,  // the jet under it
  TREMORALIEN_JOINT_CHEST,
  TREMORALIEN_JOINT_HEAD,
  TREMORALIEN_JOINT_LUPPERARM,
  TREMORALIEN_JOINT_LFOREARM,
  TREMORALIEN_JOINT_LHAND,
  TREMORALIEN_JOINT_RUPPERARM,
  TREMORALIEN_JOINT_RFOREARM,
  TREMORALIEN_JOINT_WEAPONHAND,
  TREMORALIEN_JOINT_TAIL1,
  TREMORALIEN_JOINT_TAIL2,

  TREMORALIEN_NUM_JOINTS
};

enum {
  TREMORALIEN_ANIM_UNUSED0 = 0,
  TREMORALIEN_ANIM_UNUSED1,
  TREMORALIEN_ANIM_HOVER,
  TREMORALIEN_ANIM_THROW,  // flag 0 throws, flag 1 a new weapon in the hand
  TREMORALIEN_ANIM_FALL,
  TREMORALIEN_ANIM_DEAD,
  TREMORALIEN_ANIM_HIT,

  TREMORALIEN_NUM_ANIMS
};

// ---- The tremor ghost.
enum {
  TREMORGHOST_JOINT_ROOT = 0,
  TREMORGHOST_JOINT_SPINE,
  TREMORGHOST_JOINT_HEAD,
  TREMORGHOST_JOINT_LUPPERARM,
  TREMORGHOST_JOINT_LFOREARM,
  TREMORGHOST_JOINT_RUPPERARM,
  TREMORGHOST_JOINT_RFOREARM,
  TREMORGHOST_JOINT_TAIL1,
  TREMORGHOST_JOINT_TAIL2,
  TREMORGHOST_JOINT_TAIL3,

  TREMORGHOST_NUM_JOINTS
};

enum {
  TREMORGHOST_ANIM_FLOAT = 0,
  TREMORGHOST_ANIM_UNUSED1,
  TREMORGHOST_ANIM_RISE,
  TREMORGHOST_ANIM_ATTACK,  // flag 0 at each swipe
  TREMORGHOST_ANIM_HIT,
  TREMORGHOST_ANIM_TUMBLE,  // target practice

  TREMORGHOST_NUM_ANIMS
};

// ---- The frog man.
enum {
  FROGMAN_JOINT_PELVIS = 0,
  FROGMAN_JOINT_TORSO,
  FROGMAN_JOINT_NECK,
  FROGMAN_JOINT_HEAD,
  FROGMAN_JOINT_RUPPERARM,
  FROGMAN_JOINT_RFOREARM,
  FROGMAN_JOINT_RHAND,  // the bomb is held between the two hands
  FROGMAN_JOINT_LUPPERARM,
  FROGMAN_JOINT_LFOREARM,
  FROGMAN_JOINT_LHAND,
  FROGMAN_JOINT_RTHIGH,
  FROGMAN_JOINT_RSHIN,
  FROGMAN_JOINT_RFOOT,
  FROGMAN_JOINT_LTHIGH,
  FROGMAN_JOINT_LSHIN,
  FROGMAN_JOINT_LFOOT,

  FROGMAN_NUM_JOINTS
};

enum {
  FROGMAN_ANIM_IDLE = 0,
  FROGMAN_ANIM_THROW,  // flag 0 bomb between the hands, flag 1 released
  FROGMAN_ANIM_DEATH,
  FROGMAN_ANIM_HIT,
  FROGMAN_ANIM_FLAIL,  // target practice

  FROGMAN_NUM_ANIMS
};
