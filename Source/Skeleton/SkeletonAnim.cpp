// Skeleton instances: the animation clock and its events, joint poses, skinning and joint queries.

#include <cmath>
#include <cstring>

#include "3D/OGLMath.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "System/GameSound.h"
#include "System/Random.h"

// Skinning work state.
SkeletonInfoType* gCurrentSkeleton;
// gCurrentSkeleton and gCurrentSkelInstance are set by UpdateSkinnedGeometry before every
// SkinJoint walk, and SkinJoint reads them instead of taking them as arguments.
SkeletonObjDataType* gCurrentSkelInstance;

namespace {

// Scratch space for the current walk, indexed like decomposedNormalsList: each bone writes the
// transformed normals it owns here, and mesh vertices then copy them by their whichNormal index.
OGLVector3D gSkinnedNormals[MAX_DECOMPOSED_NORMALS];
// Points at the LocalBBox of the object being skinned; SkinJoint grows it point by point.
OGLBoundingBox* gBBox;
constexpr uint32_t kNormalRate = 0x10000;

float AccelerationCurve(float x) {
  // The position is checked before the lookup, so no value outside the table is read.
  if (x > 1.0f) FatalAlert(" AccelerationPercent > 1.0");
  if (x < 0.0f) FatalAlert(" AccelerationPercent < 0");
  const float value = gAccelerationCurve[int(x * (ACCELERATION_CURVE_SIZE - 1))];
  if (value > 1.0f) FatalAlert(" gAccelerationCurve > 1.0");
  if (value < 0.0f) FatalAlert(" gAccelerationCurve < 0");
  return value;
}

// Copies coord, rotation and scale only; the tick and acceleration mode of `to` are left as they
// were.
void CopyPose(const JointKeyframeType& from, JointKeyframeType* to) {
  std::memcpy(to->coord, from.coord, sizeof(to->coord));
  std::memcpy(to->rotation, from.rotation, sizeof(to->rotation));
  std::memcpy(to->scale, from.scale, sizeof(to->scale));
}

// Blends two keys of one joint for a time t between their ticks; c is the weight of b and d the
// weight of a.
void InterpolateKeys(const JointKeyframeType& a, const JointKeyframeType& b, float t,
                     JointKeyframeType* out) {
  // Two keys on one tick: the later one holds (a zero span would divide by zero).
  if (b.tick == a.tick) {
    CopyPose(b, out);
    return;
  }
  // Linear weight first, e.g. ticks 10 and 20 at t=15 give c=0.5, d=0.5; the ease modes below
  // reshape it.
  float c = (t - float(a.tick)) / float(b.tick - a.tick);
  float d = 1.0f - c;
  const bool easeOut =
      a.accelerationMode == ACCEL_MODE_EASE_BOTH || a.accelerationMode == ACCEL_MODE_EASE_OUT_OF;
  const bool easeIn =
      b.accelerationMode == ACCEL_MODE_EASE_BOTH || b.accelerationMode == ACCEL_MODE_EASE_INTO;
  // Easing at both ends runs the whole span through the S curve, so the middle stays near 0.5.
  if (easeOut && easeIn) {
    d = AccelerationCurve(d);
    c = 1.0f - d;
  } else if (easeIn) {
    // Only the first half of the S curve is used, doubled, so the blend is eased at one end and
    // linear at the other; at c=d=0.5 this gives d=2*curve(0.25), about 0.31, so c is about 0.69.
    const float e = 2.0f * AccelerationCurve(d / 2.0f);
    // Clamps the doubled value so the weights stay within [0,1].
    if (e > 1.0f) {
      c = 0;
      d = 1;
    } else {
      d = e > 0 ? e : 0;
      c = 1.0f - d;
    }
  } else if (easeOut) {
    const float e = 2.0f * AccelerationCurve(c / 2.0f);
    if (e > 1.0f) {
      c = 1;
      d = 0;
    } else {
      c = e > 0 ? e : 0;
      d = 1.0f - c;
    }
  }
  for (int i = 0; i < 3; i++) {
    out->coord[i] = d * a.coord[i] + c * b.coord[i];
    out->rotation[i] = d * a.rotation[i] + c * b.rotation[i];
  }
  // Scale is kept uniform: when both keys are unscaled it stays exactly 1, which lets
  // BuildJointMatrix skip the scale multiply.
  const float s = (a.scale[0] == 1.0f && b.scale[0] == 1.0f) ? 1.0f : d * a.scale[2] + c * b.scale[2];
  out->scale[0] = out->scale[1] = out->scale[2] = s;
}

// Builds the joint's matrix relative to its parent: rotation, then scale when any axis differs
// from 1, and the translation is written last into elements 12-14 so the scale never touches it.
void BuildJointMatrix(const JointKeyframeType& pose, OGLMatrix4x4* m) {
  OGLMatrix4x4_SetRotate_XYZ(m, pose.rotation[0], pose.rotation[1], pose.rotation[2]);
  if (pose.scale[0] != 1.0f || pose.scale[1] != 1.0f || pose.scale[2] != 1.0f) {
    OGLMatrix4x4 scale;
    OGLMatrix4x4_SetScale(&scale, pose.scale[0], pose.scale[1], pose.scale[2]);
    OGLMatrix4x4_Multiply(m, &scale, m);
  }
  m->value[12] = pose.coord[0];
  m->value[13] = pose.coord[1];
  m->value[14] = pose.coord[2];
}

// The index of the first event at or after `time` (0 when none).
uint8_t FirstEventAtOrAfter(const SkeletonInfoType* def, int anim, float time) {
  for (int i = 0; i < def->NumAnimEvents[anim]; i++)
    if (float(def->AnimEventsList[anim][i].time) >= time) return uint8_t(i);
  return 0;
}

// Starts `animNum` at tick 0 and clears pause, reversing, morphing and stopped state; the caller
// must already have checked animNum.
void ResetAnimState(SkeletonObjDataType* skeleton, int animNum) {
  const SkeletonInfoType* def = skeleton->Definition;
  skeleton->AnimNum = uint8_t(animNum);
  skeleton->AnimTime = 0;
  skeleton->LoopTime = 0;
  skeleton->NextEvent = 0;
  skeleton->Reversing = false;
  skeleton->PauseTime = 0;
  // AnimLength is the largest keyframe tick over all joints, e.g. joints ending at ticks 40 and 60
  // give 60.
  int length = 0;
  for (int j = 0; j < def->NumBones; j++) {
    const JointAnimType& joint = def->JointAnims[j];
    for (int k = 0; k < joint.numKeyFrames[animNum]; k++)
      if (joint.keyFrames[animNum][k].tick > length) length = joint.keyFrames[animNum][k].tick;
  }
  skeleton->AnimLength = float(length);
  skeleton->AnimStopped = false;
  skeleton->Morphing = false;
  skeleton->AnimSpeed = 1.0f;
}

// Only the three listed sound values play anything; any other value is ignored.
void PlayAnimSound(ObjNode* obj, int value) {
  switch (value) {
    case ANIMSOUND_SPURS:
      // The spurs sound adds a random 0..0x3FFF to the rate, so repeated steps vary in pitch.
      PlayEffect_Parms3D(EFFECT_SPURS2, &obj->Coord, kNormalRate + (NextRandom() & 0x3FFF), 0.3f);
      break;
    case ANIMSOUND_WALKERCRASH: PlayEffect_Parms3D(EFFECT_WALKERCRASH, &obj->Coord, kNormalRate, 1.0f); break;
    case ANIMSOUND_WALKERFOOTSTEP:
      PlayEffect_Parms3D(EFFECT_WALKERFOOTSTEP, &obj->Coord, kNormalRate, 1.0f);
      break;
    default: break;
  }
}

// Recursive skinning walk from `joint` down through its children, with `parent` being the
// accumulated matrix of everything above it.
void SkinJoint(int joint, const OGLMatrix4x4& parent, int type) {
  const SkeletonInfoType* def = gCurrentSkeleton;
  OGLMatrix4x4 m;
  // Combines this joint's local matrix with the parent's, which the recursion below passes on to
  // the children.
  OGLMatrix4x4_Multiply(&gCurrentSkelInstance->JointMatrix[joint], &parent, &m);
  const BoneType& bone = def->Bones[joint];
  MOVertexArrayData* meshes = gSkinnedMeshes[type];

  // Normals use only the 3x3 part of m, so the translation does not move them.
  for (int i = 0; i < bone.numNormalsAttachedToBone; i++) {
    const int n = bone.normalList[i];
    const OGLVector3D& v = def->decomposedNormalsList[n];
    gSkinnedNormals[n] = {m.value[0] * v.x + m.value[4] * v.y + m.value[8] * v.z,
                          m.value[1] * v.x + m.value[5] * v.y + m.value[9] * v.z,
                          m.value[2] * v.x + m.value[6] * v.y + m.value[10] * v.z};
  }
  OGLBoundingBox& box = *gBBox;
  // Each shared point is transformed once and then written to every mesh vertex that uses it,
  // while the bounding box grows around the result.
  for (int i = 0; i < bone.numPointsAttachedToBone; i++) {
    const SharedPointType& p = def->decomposedPointList[bone.pointList[i]];
    const OGLPoint3D& r = p.boneRelPoint;
    const OGLPoint3D w = {m.value[0] * r.x + m.value[4] * r.y + m.value[8] * r.z + m.value[12],
                          m.value[1] * r.x + m.value[5] * r.y + m.value[9] * r.z + m.value[13],
                          m.value[2] * r.x + m.value[6] * r.y + m.value[10] * r.z + m.value[14]};
    if (w.x < box.minX) box.minX = w.x;
    if (w.x > box.maxX) box.maxX = w.x;
    if (w.y < box.minY) box.minY = w.y;
    if (w.y > box.maxY) box.maxY = w.y;
    if (w.z < box.minZ) box.minZ = w.z;
    if (w.z > box.maxZ) box.maxZ = w.z;
    for (int k = 0; k < p.numRefs; k++) {
      MOVertexArrayData& mesh = meshes[p.whichTriMesh[k]];
      mesh.points[p.whichPoint[k]] = w;
      // A mesh record without a normal array gets positions only.
      if (mesh.normals) mesh.normals[p.whichPoint[k]] = gSkinnedNormals[p.whichNormal[k]];
    }
  }
  for (int c = 0; c < def->NumChildren[joint]; c++) SkinJoint(def->ChildIndex[joint][c], m, type);
}

// Joint numbers are checked against NumBones, not MAX_JOINTS, because JointMatrix entries past
// NumBones are never posed.
void CheckJointNum(const SkeletonObjDataType* skeleton, int jointNum) {
  if (jointNum < 0 || jointNum >= skeleton->Definition->NumBones)
    FatalAlert("FindJointFullMatrix: illegal jointNum!");
}

}  // namespace

// Needs obj->Type to name a loaded skeleton type; a missing type is fatal, before any memory is
// allocated.
void MakeNewSkeletonBaseData(ObjNode* obj, int animNum) {
  const int type = obj->Type;
  if (type < 0 || type >= MAX_SKELETON_TYPES || !gSkeletonDefs[type])
    FatalAlert("MakeNewSkeletonBaseData: Skeleton data #%d isn't loaded!", type);
  auto* skeleton = reinterpret_cast<SkeletonObjDataType*>(AllocZeroedPtr(sizeof(SkeletonObjDataType)));
  skeleton->Definition = gSkeletonDefs[type];
  skeleton->AnimSpeed = 1.0f;
  obj->Skeleton = skeleton;
  // The object's matrix has to be current first, because the skinning below starts from
  // obj->WorldMatrix.
  RebuildObjectMatrix(obj);
  SetSkeletonAnim(skeleton, animNum);
  // Advances one frame and skins once, so the pose and LocalBBox are valid before the first draw.
  UpdateSkeletonAnimation(obj);
  UpdateSkinnedGeometry(obj);
}

void DisposeSkeletonObjData(ObjNode* obj) {
  if (!obj->Skeleton) return;
  // The pointer is cleared so that a second dispose returns at once.
  SafeSafeDisposePtr(Ptr(obj->Skeleton));
  obj->Skeleton = nullptr;
}

// A null skeleton is ignored; a bad animation number is fatal.
void SetSkeletonAnim(SkeletonObjDataType* skeleton, int animNum) {
  if (!skeleton) return;
  if (animNum < 0 || animNum >= skeleton->Definition->NumAnims)
    FatalAlert("SetSkeletonAnim: illegal animNum");
  ResetAnimState(skeleton, animNum);
  PoseSkeleton(skeleton);
}

// Blends from the current JointPose to the first key of `animNum` at `morphRate` per second; the
// new animation's clock starts only when the morph ends.
void MorphToSkeletonAnim(SkeletonObjDataType* skeleton, int animNum, float morphRate) {
  if (!skeleton) return;
  const SkeletonInfoType* def = skeleton->Definition;
  if (animNum < 0 || animNum >= def->NumAnims) FatalAlert("MorphToSkeletonAnim: bad anim #");
  // ResetAnimState clears Morphing, so the morph fields have to be set after it.
  ResetAnimState(skeleton, animNum);
  skeleton->MorphRate = morphRate;
  skeleton->Morphing = true;
  skeleton->MorphFraction = 0;
  for (int j = 0; j < def->NumBones; j++) {
    skeleton->MorphFrom[j] = skeleton->JointPose[j];
    // A joint with no keys in the new animation keeps its current pose as the target.
    skeleton->MorphTo[j] = def->JointAnims[j].numKeyFrames[animNum] > 0
                               ? def->JointAnims[j].keyFrames[animNum][0]
                               : skeleton->JointPose[j];
  }
  PoseSkeleton(skeleton);
}

void UpdateSkeletonAnimation(ObjNode* obj) {
  SkeletonObjDataType* skeleton = obj->Skeleton;
  if (!skeleton) return;
  const float dt = gFrameDuration;

  // While morphing, the animation clock and its events stand still. At a fraction of 1 or more the
  // morph ends and PoseSkeleton poses from the keyframes at tick 0.
  if (skeleton->Morphing) {
    skeleton->MorphFraction += dt * skeleton->MorphRate;
    if (skeleton->MorphFraction >= 1.0f) skeleton->Morphing = false;
    PoseSkeleton(skeleton);
    return;
  }

  const SkeletonInfoType* def = skeleton->Definition;
  const int anim = skeleton->AnimNum;
  // Clock state is worked on in locals and written back at the end, so the event loop sees a
  // consistent time.
  float animTime = skeleton->AnimTime;
  bool reversing = skeleton->Reversing;
  int nextEvent = skeleton->NextEvent;

  // A pause eats frame time without advancing the clock.
  if (skeleton->PauseTime > 0) {
    skeleton->PauseTime -= dt;
  } else {
    // dt is in seconds and the clock counts ticks, so the advance scales by ANIM_TICKS_PER_SECOND
    // and AnimSpeed.
    const float advance = dt * ANIM_TICKS_PER_SECOND * skeleton->AnimSpeed;
    if (!reversing) {
      animTime += advance;
    } else {
      animTime -= advance;
      // Passing below LoopTime while reversing reflects the time about it, e.g. LoopTime 10 and
      // time 8 become 12. BounceMode 2 then runs forward again; otherwise the animation stops.
      if (animTime < skeleton->LoopTime) {
        animTime = 2.0f * skeleton->LoopTime - animTime;
        if (skeleton->BounceMode == 2) {
          reversing = false;
          nextEvent = skeleton->LoopTime == 0 ? 0 : FirstEventAtOrAfter(def, anim, animTime);
        } else {
          skeleton->AnimStopped = true;
        }
      }
    }
  }

  // Counts loop and zigzag jumps in this frame; at two the loop ends, so events that keep sending
  // the time back cannot hold the frame.
  int jumps = 0;
  const AnimEventType* events = def->AnimEventsList[anim];
  // Fires, in file order, every event whose time has been reached, so a frame long enough to pass
  // several events runs them all.
  while (nextEvent < def->NumAnimEvents[anim] && float(events[nextEvent].time) <= animTime) {
    const AnimEventType& event = events[nextEvent];
    switch (event.type) {
      case ANIMEVENT_TYPE_STOP:
        skeleton->AnimStopped = true;
        nextEvent++;
        break;
      case ANIMEVENT_TYPE_LOOP:
        jumps++;
        // With no loop time, a loop goes back to tick 0 by subtracting the event time, e.g. event
        // 100 at time 103 gives 3. At time 0 that would loop forever, so it stops instead.
        if (skeleton->LoopTime == 0) {
          if (animTime == 0) {
            skeleton->AnimStopped = true;
            nextEvent++;
          } else {
            animTime -= event.time;
            nextEvent = 0;
          }
        } else {
          // With a loop time, the overshoot carries over, e.g. event 100, LoopTime 20, time 103
          // give 23.
          animTime = animTime - event.time + skeleton->LoopTime;
          nextEvent = FirstEventAtOrAfter(def, anim, animTime);
        }
        break;
      case ANIMEVENT_TYPE_ZIGZAG:
        jumps++;
        skeleton->BounceMode = 2;
        reversing = true;
        animTime += animTime - event.time;
        nextEvent++;
        break;
      case ANIMEVENT_TYPE_SETLOOPTIME:
        skeleton->LoopTime = event.time;
        nextEvent++;
        break;
      case ANIMEVENT_TYPE_SOUND:
        PlayAnimSound(obj, event.value);
        nextEvent++;
        break;
      case ANIMEVENT_TYPE_SETFLAG:
      case ANIMEVENT_TYPE_CLEARFLAG:
        if (event.value > MAX_FLAGS_IN_OBJNODE)
          FatalAlert("Error: ANIMEVENT_TYPE_SETFLAG > MAX_FLAGS_IN_OBJNODE!");
        obj->Flag[event.value] = event.type == ANIMEVENT_TYPE_SETFLAG;
        nextEvent++;
        break;
      case ANIMEVENT_TYPE_PAUSE:
        // The pause length is in ticks and PauseTime in seconds, and the clock is pinned to the
        // event's time while paused.
        skeleton->PauseTime = event.value / float(ANIM_TICKS_PER_SECOND);
        animTime = event.time;
        nextEvent++;
        break;
      default: nextEvent++; break;
    }
    if (jumps >= 2) break;
  }

  skeleton->AnimTime = animTime;
  skeleton->Reversing = reversing;
  skeleton->NextEvent = uint8_t(nextEvent);
  PoseSkeleton(skeleton);
}

// Sets JointPose and JointMatrix for every joint from either the morph blend or the current
// animation's keys at AnimTime.
void PoseSkeleton(SkeletonObjDataType* skeleton) {
  const SkeletonInfoType* def = skeleton->Definition;
  const int anim = skeleton->AnimNum;
  const float t = skeleton->AnimTime;
  for (int j = 0; j < def->NumBones; j++) {
    JointKeyframeType& pose = skeleton->JointPose[j];
    if (skeleton->Morphing) {
      // A morph is a straight linear blend, without the keyframe ease modes.
      const float f = skeleton->MorphFraction, g = 1.0f - f;
      const JointKeyframeType &from = skeleton->MorphFrom[j], &to = skeleton->MorphTo[j];
      for (int i = 0; i < 3; i++) {
        pose.coord[i] = g * from.coord[i] + f * to.coord[i];
        pose.rotation[i] = g * from.rotation[i] + f * to.rotation[i];
      }
      const float s =
          (from.scale[0] == 1.0f && to.scale[0] == 1.0f) ? 1.0f : g * from.scale[2] + f * to.scale[2];
      pose.scale[0] = pose.scale[1] = pose.scale[2] = s;
    } else {
      const int n = def->JointAnims[j].numKeyFrames[anim];
      if (n == 0) return;
      const JointKeyframeType* keys = def->JointAnims[j].keyFrames[anim];
      int k = 0;
      // Keys are searched in order. An exact tick copies that key, a time before the first key
      // holds the first, a time between keys interpolates, and a time past the last key holds the
      // last.
      for (; k < n; k++) {
        if (float(keys[k].tick) == t) {
          CopyPose(keys[k], &pose);
          break;
        }
        if (float(keys[k].tick) > t) {
          if (k == 0)
            CopyPose(keys[0], &pose);
          else
            InterpolateKeys(keys[k - 1], keys[k], t, &pose);
          break;
        }
      }
      if (k == n) CopyPose(keys[n - 1], &pose);
    }
    BuildJointMatrix(pose, &skeleton->JointMatrix[j]);
  }
}

// Writes this instance's pose into its type's shared skinned meshes and recomputes LocalBBox; an
// invalid node or an object without a skeleton is skipped.
void UpdateSkinnedGeometry(ObjNode* obj) {
  if (obj->CType == INVALID_NODE_FLAG || !obj->Skeleton) return;
  gCurrentSkelInstance = obj->Skeleton;
  gCurrentSkeleton = gCurrentSkelInstance->Definition;
  if (!gCurrentSkeleton) FatalAlert("UpdateSkinnedGeometry: gCurrentSkeleton is invalid!");
  // The skinned copies belong to the loaded type; an instance whose type was freed (or changed) under
  // it has nothing it may write into.
  const int type = obj->Type;
  if (type < 0 || type >= MAX_SKELETON_TYPES || gSkeletonDefs[type] != gCurrentSkeleton ||
      gNumSkinnedMeshes[type] < gCurrentSkeleton->numDecomposedTriMeshes)
    FatalAlert("UpdateSkinnedGeometry: gCurrentSkeleton is invalid!");
  // The box starts inverted at plus and minus 10000000, so the first skinned point sets every
  // bound.
  gBBox = &obj->LocalBBox;
  *gBBox = {10000000, 10000000, 10000000, -10000000, -10000000, -10000000, false};
  // Skinning starts at joint 0 and reaches other joints only through child lists, so joint 0 must
  // be the root.
  if (gCurrentSkeleton->Bones[0].parentBone != -1)
    FatalAlert("UpdateSkinnedGeometry: joint 0 isnt base - fix code Gorlo!");
  // Starting from the world matrix leaves the skinned points in world space; the subtractions
  // below make the box relative to obj->Coord.
  SkinJoint(0, obj->WorldMatrix, type);
  gBBox->minX -= obj->Coord.x;
  gBBox->maxX -= obj->Coord.x;
  gBBox->minY -= obj->Coord.y;
  gBBox->maxY -= obj->Coord.y;
  gBBox->minZ -= obj->Coord.z;
  gBBox->maxZ -= obj->Coord.z;
  gBBox->isEmpty = false;
}

// Skins right before drawing, because the meshes are shared by every instance of the type and hold
// whichever pose was written last.
void DrawSkeletonObject(ObjNode* obj) {
  UpdateSkinnedGeometry(obj);
  if (!obj->Skeleton) return;
  const int type = obj->Type;
  for (int i = 0; i < obj->Skeleton->Definition->numDecomposedTriMeshes; i++)
    MO_DrawGeometry_VertexArray(&gSkinnedMeshes[type][i]);
}

// Chains the joint's matrix through each ancestor's matrix and then the object's world matrix. An
// object without a skeleton gets a plain translation to its Coord.
void FindJointFullMatrix(ObjNode* obj, int jointNum, OGLMatrix4x4* outMatrix) {
  const SkeletonObjDataType* skeleton = obj->Skeleton;
  if (!skeleton) {
    OGLMatrix4x4_SetTranslate(outMatrix, obj->Coord.x, obj->Coord.y, obj->Coord.z);
    return;
  }
  CheckJointNum(skeleton, jointNum);
  const SkeletonInfoType* def = skeleton->Definition;
  *outMatrix = skeleton->JointMatrix[jointNum];
  // The walk is bounded: a damaged hierarchy cannot hold it here.
  int j = def->Bones[jointNum].parentBone;
  for (int steps = 0; j >= 0 && j < def->NumBones && steps < MAX_JOINTS; steps++) {
    OGLMatrix4x4_Multiply(outMatrix, &skeleton->JointMatrix[j], outMatrix);
    j = def->Bones[j].parentBone;
  }
  OGLMatrix4x4_Multiply(outMatrix, &obj->WorldMatrix, outMatrix);
}

// The translation part of the full matrix is the joint's world position.
void FindCoordOfJoint(ObjNode* obj, int jointNum, OGLPoint3D* outPoint) {
  OGLMatrix4x4 m;
  FindJointFullMatrix(obj, jointNum, &m);
  *outPoint = {m.value[12], m.value[13], m.value[14]};
}

// Maps a point given in the joint's own space into world space.
void FindCoordOnJoint(ObjNode* obj, int jointNum, const OGLPoint3D* inPoint, OGLPoint3D* outPoint) {
  OGLMatrix4x4 m;
  FindJointFullMatrix(obj, jointNum, &m);
  OGLPoint3D_Transform(inPoint, &m, outPoint);
}

// Poses the skeleton at the time of the first SETFLAG event with value flagNum, takes the joint's
// matrix there, and poses again at the current time.
void FindJointMatrixAtFlagEvent(ObjNode* obj, int jointNum, int flagNum, OGLMatrix4x4* outMatrix) {
  SkeletonObjDataType* skeleton = obj->Skeleton;
  if (skeleton) {
    const SkeletonInfoType* def = skeleton->Definition;
    const int anim = skeleton->AnimNum;
    for (int i = 0; i < def->NumAnimEvents[anim]; i++) {
      const AnimEventType& event = def->AnimEventsList[anim][i];
      if (event.type != ANIMEVENT_TYPE_SETFLAG || event.value != flagNum) continue;
      // A negative event time ends the search, which falls through to the assert.
      if (event.time < 0) break;
      const float oldTime = skeleton->AnimTime;
      skeleton->AnimTime = event.time;
      PoseSkeleton(skeleton);
      FindJointFullMatrix(obj, jointNum, outMatrix);
      skeleton->AnimTime = float(int16_t(oldTime));
      PoseSkeleton(skeleton);
      return;
    }
  }
  DoAssert("FindJointMatrixAtFlagEvent", __LINE__, "There's no flag event in the current anim!");
}

// Lets the object list create, animate, draw and dispose skeleton objects through these functions.
void InstallSkeletonHooks() {
  gObjectHooks.makeSkeletonBaseData = MakeNewSkeletonBaseData;
  gObjectHooks.updateSkeletonAnimation = UpdateSkeletonAnimation;
  gObjectHooks.drawSkeleton = DrawSkeletonObject;
  gObjectHooks.disposeSkeleton = DisposeSkeletonObjData;
}
