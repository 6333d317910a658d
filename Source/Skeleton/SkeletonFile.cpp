// Loading skeleton types: the skeleton file's resources, the model it names and its decomposition.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/ByteswapHandle.h"
#include "System/GameMemory.h"

// Indexed by skeleton type: the loaded definition, or null, and its skinned meshes, of which
// gNumSkinnedMeshes counts those currently duplicated.
SkeletonInfoType* gSkeletonDefs[MAX_SKELETON_TYPES];
int16_t gNumSkinnedMeshes[MAX_SKELETON_TYPES];
MOVertexArrayData* gSkinnedMeshes[MAX_SKELETON_TYPES];
float gAccelerationCurve[ACCELERATION_CURVE_SIZE];

void InstallSkeletonHooks();  // SkeletonObj.cpp

namespace {

// Indexed by skeleton type; LoadSkeletonFile resolves these relative to gDataSpec.
const char* const kSkeletonFiles[MAX_SKELETON_TYPES] = {
    ":Skeletons:varko.skeleton",   ":Skeletons:bandito.skeleton",     ":Skeletons:rygar.skeleton",
    ":Skeletons:shorty.skeleton",  ":Skeletons:kangacow.skeleton",    ":Skeletons:kangarex.skeleton",
    ":Skeletons:walker.skeleton",  ":Skeletons:tremoralien.skeleton", ":Skeletons:tremorghost.skeleton",
    ":Skeletons:frogman.skeleton",
};

// Closes the skeleton file and restores the previous resource file however the load ends (a fatal
// alert unwinds through here).
class OpenSkeletonFile {
 public:
  OpenSkeletonFile(SInt16 refNum, SInt16 previous) : refNum_(refNum), previous_(previous) {}
  // The previous resource file is restored only when it was a positive reference number.
  ~OpenSkeletonFile() {
    CloseResFile(refNum_);
    if (previous_ > 0) UseResFile(previous_);
  }

 private:
  SInt16 refNum_, previous_;
};

// The entries of a list of 3D values bucketed by position, so that "the first entry within the
// tolerance on every axis" is found among a few neighbours instead of by a scan of the whole list,
// with the scan's answer. Buckets are twice the tolerance wide, so every entry within the tolerance
// lies in the query's bucket or one next to it; values too large for a bucket number (or not numbers)
// are kept aside and always looked at.
class ToleranceGrid {
 public:
  explicit ToleranceGrid(float tolerance) : bucketWidth_(2.0 * double(tolerance)) {}

  // The smallest index added for which matches(index) holds, or -1.
  template <typename Match>
  int FindFirst(const OGLPoint3D& v, Match matches) const {
    // Candidates are tried in no fixed order, but consider keeps the smallest matching index, so
    // the result equals a linear scan's first match.
    int best = -1;
    auto consider = [&](int i) {
      if ((best < 0 || i < best) && matches(i)) best = i;
    };
    for (int i : aside_) consider(i);
    int64_t key[3];
    // A query that cannot be bucketed is checked only against the entries kept aside.
    if (!BucketOf(v, key)) return best;
    for (int64_t dx = -1; dx <= 1; dx++)
      for (int64_t dy = -1; dy <= 1; dy++)
        for (int64_t dz = -1; dz <= 1; dz++) {
          auto bucket = buckets_.find(Hash(key[0] + dx, key[1] + dy, key[2] + dz));
          if (bucket == buckets_.end()) continue;
          for (int i : bucket->second) consider(i);
        }
    return best;
  }

  void Add(int index, const OGLPoint3D& v) {
    int64_t key[3];
    if (BucketOf(v, key))
      buckets_[Hash(key[0], key[1], key[2])].push_back(index);
    else
      aside_.push_back(index);
  }

 private:
  // A tolerance of 0.5 gives buckets 1 wide: x=2.3 falls in bucket 2 and x=-0.2 in bucket -1. The
  // negated comparison also sends NaN aside.
  bool BucketOf(const OGLPoint3D& v, int64_t key[3]) const {
    const float c[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; k++) {
      const double b = std::floor(double(c[k]) / bucketWidth_);
      if (!(std::fabs(b) < 1e12)) return false;
      key[k] = int64_t(b);
    }
    return true;
  }
  // Buckets whose numbers share a hash share a list: more candidates, never a wrong answer.
  static uint64_t Hash(int64_t x, int64_t y, int64_t z) {
    // Mixes the three bucket numbers into one map key.
    return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
           uint64_t(z) * 0x165667B19E3779F9ull;
  }

  double bucketWidth_;
  std::unordered_map<uint64_t, std::vector<int>> buckets_;
  std::vector<int> aside_;
};

// Whether a and b differ by less than `tolerance` on every axis.
template <typename A, typename B>
bool NearOnEveryAxis(const A& a, const B& b, float tolerance) {
  // The comparison is strict, and any NaN component makes it false.
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
         std::fabs(a.z - b.z) < tolerance;
}

// The skeleton's shared points and normals being decomposed, looked up by position.
struct DecomposeIndex {
  ToleranceGrid points{DECOMPOSE_POINT_TOLERANCE};
  ToleranceGrid normals{DECOMPOSE_NORMAL_TOLERANCE};
};

// A vertex within tolerance of an existing shared point becomes one more reference to it;
// otherwise it starts a new point. Grid index n equals the point's list index.
void AddSharedPoint(SkeletonInfoType* skeleton, DecomposeIndex& index, int mesh, int vertex,
                    const OGLPoint3D& where, int normal) {
  const int n = skeleton->numDecomposedPoints;
  const int found = index.points.FindFirst(where, [&](int i) {
    return NearOnEveryAxis(skeleton->decomposedPointList[i].realPoint, where, DECOMPOSE_POINT_TOLERANCE);
  });
  if (found >= 0) {
    SharedPointType& p = skeleton->decomposedPointList[found];
    if (p.numRefs >= MAX_POINT_REFS) FatalAlert("DecomposeATriMesh: MAX_POINT_REFS exceeded!");
    p.whichTriMesh[p.numRefs] = uint8_t(mesh);
    p.whichPoint[p.numRefs] = int16_t(vertex);
    p.whichNormal[p.numRefs] = int16_t(normal);
    p.numRefs++;
    return;
  }
  if (n >= MAX_DECOMPOSED_POINTS) FatalAlert("DecomposeATriMesh: MAX_DECOMPOSED_POINTS exceeded!");
  SharedPointType& p = skeleton->decomposedPointList[n];
  p.realPoint = where;
  p.numRefs = 1;
  p.whichTriMesh[0] = uint8_t(mesh);
  p.whichPoint[0] = int16_t(vertex);
  p.whichNormal[0] = int16_t(normal);
  skeleton->numDecomposedPoints = n + 1;
  index.points.Add(n, where);
}

// Returns the index of the first stored normal within tolerance, appending `normal` when none is;
// normals are bucketed as if they were points.
int AddSharedNormal(SkeletonInfoType* skeleton, DecomposeIndex& index, const OGLVector3D& normal) {
  const int n = skeleton->numDecomposedNormals;
  const OGLPoint3D at = {normal.x, normal.y, normal.z};
  const int found = index.normals.FindFirst(at, [&](int i) {
    return NearOnEveryAxis(skeleton->decomposedNormalsList[i], normal, DECOMPOSE_NORMAL_TOLERANCE);
  });
  if (found >= 0) return found;
  if (n >= MAX_DECOMPOSED_NORMALS) FatalAlert("DecomposeATriMesh: MAX_DECOMPOSED_NORMALS exceeded!");
  skeleton->decomposedNormalsList[n] = normal;
  skeleton->numDecomposedNormals = n + 1;
  index.normals.Add(n, at);
  return n;
}

// Near-zero vectors become exactly zero instead of being divided by a tiny length; (3,4,0) becomes
// (0.6,0.8,0).
OGLVector3D NormalizedOrZero(OGLVector3D v) {
  constexpr float kZero = 0.000001f;
  if (std::fabs(v.x) < kZero && std::fabs(v.y) < kZero && std::fabs(v.z) < kZero) return {0, 0, 0};
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

// Registers one vertex-array mesh as decomposed mesh number m and maps each of its vertices to a
// shared point and a shared normal.
void DecomposeATriMesh(SkeletonInfoType* skeleton, DecomposeIndex& index, MOVertexArrayData* mesh) {
  const int m = skeleton->numDecomposedTriMeshes;
  if (m >= MAX_DECOMPOSED_TRIMESHES)
    FatalAlert("DecomposeATriMesh: gNumDecomposedTriMeshes > MAX_DECOMPOSED_TRIMESHES");
  // Vertex numbers are stored in 16 bits.
  if (mesh->numPoints > INT16_MAX) FatalAlert("DecomposeATriMesh: MAX_DECOMPOSED_POINTS exceeded!");
  skeleton->DecomposedTriMeshes[m] = *mesh;
  for (int i = 0; i < mesh->numPoints; i++) {
    // A mesh without normals shares the zero normal.
    OGLVector3D normal = {0, 0, 0};
    if (mesh->normals) {
      // The model's normals are normalised in place, so the stored shared normals and the drawn
      // ones are unit length.
      mesh->normals[i] = NormalizedOrZero(mesh->normals[i]);
      normal = mesh->normals[i];
    }
    // The normal is added first, because the point's reference records its index.
    AddSharedPoint(skeleton, index, m, i, mesh->points[i], AddSharedNormal(skeleton, index, normal));
  }
  skeleton->numDecomposedTriMeshes = int16_t(m + 1);
}

// Groups are walked depth first and other object types are ignored. This order numbers the meshes
// and the shared points, and the RelP resource is matched to the points by index only.
void DecompRefMo_Recurse(SkeletonInfoType* skeleton, DecomposeIndex& index, MetaObject* obj) {
  if (obj->objectType == MO_TYPE_GROUP) {
    for (int i = 0; i < obj->data.group.numObjectsInGroup; i++)
      DecompRefMo_Recurse(skeleton, index, obj->data.group.objects[i]);
  } else if (obj->objectType == MO_TYPE_GEOMETRY) {
    if (obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
      FatalAlert("DecompRefMo_Recurse: unknown geometry subtype");
    DecomposeATriMesh(skeleton, index, &obj->data.geometry);
  }
}

// 16-bit big-endian indices below `limit`; a short resource or an index past the list is fatal.
void ReadIndexList(Handle hand, uint16_t* list, int count, int limit, const char* resName) {
  // The bytes are read by hand as big-endian, e.g. 0x01 0x02 gives 258; the handle is released
  // only on success.
  if (!hand || GetHandleSize(hand) < SInt32(count) * 2) FatalAlert("Error reading %s resource!", resName);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*hand);
  for (int i = 0; i < count; i++) {
    list[i] = uint16_t(bytes[i * 2] << 8 | bytes[i * 2 + 1]);
    if (list[i] >= limit) FatalAlert("ReadDataFromSkeletonFile: index out of range in %s resource!", resName);
  }
  ReleaseResource(hand);
}

template <typename T>
T* AllocArray(int count, const char* message) {
  // A count of zero still allocates one element. The memory is zeroed, so pointer fields of a new
  // record start null, which FreeSkeletonInfo depends on.
  Ptr p = AllocZeroedPtr(SInt32(sizeof(T)) * (count > 0 ? count : 1));
  if (!p) FatalAlert("%s", message);
  return reinterpret_cast<T*>(p);
}

void FreeIfSet(void* p) {
  if (p) SafeSafeDisposePtr(Ptr(p));
}

// rows[0] is the start of the single block from Alloc2DArray, so freeing it frees every row.
void FreeTable(void** rows) {
  if (!rows) return;
  FreeIfSet(rows[0]);
  FreeIfSet(rows);
}

// A table of `rows` x `columns` records as one block plus a row-pointer table.
template <typename T>
T** Alloc2DArray(int rows, int columns) {
  // 3 rows of 4 give table[2] = block + 8; zero rows still get one row.
  const int n = rows > 0 ? rows : 1;
  T** table = AllocArray<T*>(n, "Alloc_2d_array failed!");
  T* block = AllocArray<T>(n * columns, "Alloc_2d_array failed!");
  for (int r = 0; r < n; r++) table[r] = block + size_t(r) * columns;
  return table;
}

// Frees a skeleton type's record and everything hanging from it; parts not yet made are null.
void FreeSkeletonInfo(SkeletonInfoType* skeleton) {
  // Safe to call on a partly built record, since parts not yet made are null, and keyframe tables
  // are freed for all MAX_JOINTS because unused ones are null.
  if (skeleton->Bones) {
    for (int j = 0; j < skeleton->NumBones; j++) {
      FreeIfSet(skeleton->Bones[j].pointList);
      FreeIfSet(skeleton->Bones[j].normalList);
    }
    FreeIfSet(skeleton->Bones);
  }
  FreeIfSet(skeleton->NumAnimEvents);
  FreeTable(reinterpret_cast<void**>(skeleton->AnimEventsList));
  for (int j = 0; j < MAX_JOINTS; j++) FreeTable(reinterpret_cast<void**>(skeleton->JointAnims[j].keyFrames));
  FreeIfSet(skeleton->decomposedPointList);
  FreeIfSet(skeleton->decomposedNormalsList);
  FreeIfSet(skeleton);
}

// Owns a skeleton while it is being read: a failed check (a fatal alert unwinds through here) frees
// what was built so far; a finished load is released to the caller.
class SkeletonUnderConstruction {
 public:
  explicit SkeletonUnderConstruction(SkeletonInfoType* skeleton) : skeleton_(skeleton) {}
  ~SkeletonUnderConstruction() {
    if (skeleton_) FreeSkeletonInfo(skeleton_);
  }
  SkeletonUnderConstruction(const SkeletonUnderConstruction&) = delete;
  SkeletonUnderConstruction& operator=(const SkeletonUnderConstruction&) = delete;
  SkeletonInfoType* Get() const { return skeleton_; }
  // After Release the destructor frees nothing.
  SkeletonInfoType* Release() { return std::exchange(skeleton_, nullptr); }

 private:
  SkeletonInfoType* skeleton_;
};

}  // namespace

void InitSkeletonManager() {
  // Smoothstep sampled at i/2000, so entry 1000 holds 0.5 and the last entry is just below 1.
  for (int i = 0; i < ACCELERATION_CURVE_SIZE; i++) {
    const float t = float(i) / ACCELERATION_CURVE_SIZE;
    gAccelerationCurve[i] = t * t * (3.0f - 2.0f * t);
  }
  for (int t = 0; t < MAX_SKELETON_TYPES; t++) {
    gSkeletonDefs[t] = nullptr;
    gNumSkinnedMeshes[t] = 0;
    // Skinned mesh arrays are allocated once and kept over later calls.
    if (!gSkinnedMeshes[t])
      gSkinnedMeshes[t] =
          AllocArray<MOVertexArrayData>(MAX_DECOMPOSED_TRIMESHES, "Cannot alloc gSkinnedMeshes");
  }
  InstallSkeletonHooks();
}

void LoadASkeleton(int type) {
  GAME_ASSERT(type >= 0 && type < MAX_SKELETON_TYPES);
  if (!gSkeletonDefs[type]) gSkeletonDefs[type] = LoadSkeletonFile(type);
  const SkeletonInfoType* skeleton = gSkeletonDefs[type];
  // Old copies are freed before duplicating, and gNumSkinnedMeshes records how many
  // FreeSkeletonType must free later.
  for (int i = 0; i < gNumSkinnedMeshes[type]; i++) MO_FreeVertexArrayData(&gSkinnedMeshes[type][i]);
  gNumSkinnedMeshes[type] = skeleton->numDecomposedTriMeshes;
  for (int i = 0; i < skeleton->numDecomposedTriMeshes; i++)
    MO_DuplicateVertexArrayData(&skeleton->DecomposedTriMeshes[i], &gSkinnedMeshes[type][i]);
}

SkeletonInfoType* LoadSkeletonFile(int skeletonType) {
  GAME_ASSERT(skeletonType >= 0);
  GAME_ASSERT(skeletonType < MAX_SKELETON_TYPES);

  FSSpec fsSpec;
  FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, kSkeletonFiles[skeletonType], &fsSpec);
  const SInt16 previous = CurResFile();
  const SInt16 fRefNum = FSpOpenResFile(&fsSpec, fsRdPerm);
  if (fRefNum == -1) FatalAlert("System Error %d opening Skel Rez file", ResError());
  // Declared before the skeleton guard, so a failed load frees the skeleton first and then closes
  // the file.
  OpenSkeletonFile closer(fRefNum, previous);
  // Get1Resource searches only the current resource file, so every read below comes from this
  // skeleton file.
  UseResFile(fRefNum);
  if (ResError()) FatalAlert("Error using Rez file!");

  SkeletonUnderConstruction skeleton(AllocArray<SkeletonInfoType>(1, "Cannot alloc SkeletonInfoType"));
  ReadDataFromSkeletonFile(skeleton.Get(), &fsSpec, skeletonType);
  CreateSkeletonFromBones(skeleton.Get());
  return skeleton.Release();
}

void ReadDataFromSkeletonFile(SkeletonInfoType* skeleton, const FSSpec* fileSpec, int skeletonType) {
  // Header.
  Handle hand = Get1Resource(SKELETON_RES_HEADER, SKELETON_FIRST_RES_ID);
  GAME_ASSERT(hand);
  BYTESWAP_HANDLE(SKELETON_HEADER_FORMAT, SkeletonFile_Header_Type, 1, hand);
  // The header is copied out before the handle is released.
  const SkeletonFile_Header_Type header = *reinterpret_cast<SkeletonFile_Header_Type*>(*hand);
  ReleaseResource(hand);
  // A version mismatch goes through DoAssert, while the count checks below are fatal alerts.
  if (header.version != SKELETON_FILE_VERSION)
    DoAssert(__func__, __LINE__, "Skeleton file has wrong version #");
  if (header.numJoints > MAX_JOINTS || header.numJoints < 0)
    FatalAlert("ReadDataFromSkeletonFile: numJoints > MAX_JOINTS");
  // The tables below have room for MAX_ANIMS animations of MAX_ANIM_EVENTS events each.
  if (header.numAnims > MAX_ANIMS || header.numAnims < 0)
    FatalAlert("ReadDataFromSkeletonFile: numAnims > MAX_ANIMS");
  const int numAnims = header.numAnims;
  const int numJoints = header.numJoints;
  skeleton->NumAnims = uint8_t(numAnims);
  skeleton->NumBones = uint8_t(numJoints);

  skeleton->NumAnimEvents = AllocArray<uint8_t>(numAnims, "Not enough memory to alloc NumAnimEvents");
  skeleton->AnimEventsList = Alloc2DArray<AnimEventType>(numAnims, MAX_ANIM_EVENTS);
  skeleton->Bones = AllocArray<BoneType>(numJoints, "Not enough memory to alloc Bones");
  // Point and normal lists are allocated at full capacity, because their counts are known only
  // after the model is decomposed.
  skeleton->decomposedPointList =
      AllocArray<SharedPointType>(MAX_DECOMPOSED_POINTS, "Not enough memory to alloc decomposedPointList");
  skeleton->decomposedNormalsList =
      AllocArray<OGLVector3D>(MAX_DECOMPOSED_NORMALS, "Not enough memory to alloc decomposedNormalsList");

  // The model.
  hand = Get1Resource(SKELETON_RES_ALIAS, SKELETON_FIRST_RES_ID);
  if (!hand) FatalAlert("ReadDataFromSkeletonFile: file is missing the Alias resource");
  FSSpec target;
  Boolean wasChanged = false;
  const OSErr err = ResolveAlias(fileSpec, hand, &target, &wasChanged);
  ReleaseResource(hand);
  if (err != noErr) FatalAlert("ReadDataFromSkeletonFile: Cannot find Skeleton's KM3D file!");
  const int slot = MODEL_GROUP_SKELETONBASE + skeletonType;
  // The model goes into its own group slot, and it is decomposed before the joints are read,
  // because the BonP and BonN indices are checked against the decomposed counts.
  ImportKM3D(&target, slot);
  {
    // The lookup grids exist only while decomposing.
    DecomposeIndex index;
    DecompRefMo_Recurse(skeleton, index, gKM3DContainers[slot]->root);
  }

  // Joints.
  for (int j = 0; j < numJoints; j++) {
    const SInt16 id = SInt16(SKELETON_FIRST_RES_ID + j);
    hand = Get1Resource(SKELETON_RES_BONE, id);
    if (!hand) FatalAlert("Error reading Bone resource!");
    BYTESWAP_HANDLE(SKELETON_BONE_FORMAT, File_BoneDefinitionType, 1, hand);
    const File_BoneDefinitionType bone = *reinterpret_cast<File_BoneDefinitionType*>(*hand);
    ReleaseResource(hand);
    // A parent outside the skeleton, or the joint itself, would send the joint walks astray.
    if (bone.parentBone < -1 || bone.parentBone >= numJoints || bone.parentBone == j)
      FatalAlert("ReadDataFromSkeletonFile: bad parentBone of joint %d", j);
    BoneType& b = skeleton->Bones[j];
    b.parentBone = bone.parentBone;
    b.coord = {bone.coord[0], bone.coord[1], bone.coord[2]};
    b.numPointsAttachedToBone = bone.numPointsAttachedToBone;
    b.numNormalsAttachedToBone = bone.numNormalsAttachedToBone;
    b.pointList = AllocArray<uint16_t>(b.numPointsAttachedToBone,
                                       "ReadDataFromSkeletonFile: AllocPtr/pointList failed!");
    b.normalList = AllocArray<uint16_t>(b.numNormalsAttachedToBone,
                                        "ReadDataFromSkeletonFile: AllocPtr/normalList failed!");
    hand = Get1Resource(SKELETON_RES_BONE_POINTS, id);
    if (!hand) FatalAlert("Error reading BonP resource!");
    // The point and normal index lists must lie within the decomposed lists.
    ReadIndexList(hand, b.pointList, b.numPointsAttachedToBone, skeleton->numDecomposedPoints, "BonP");
    hand = Get1Resource(SKELETON_RES_BONE_NORMALS, id);
    if (!hand) FatalAlert("Error reading BonN resource!");
    ReadIndexList(hand, b.normalList, b.numNormalsAttachedToBone, skeleton->numDecomposedNormals, "BonN");
  }

  // Each shared point relative to its joint.
  hand = Get1Resource(SKELETON_RES_REL_POINTS, SKELETON_FIRST_RES_ID);
  if (!hand) FatalAlert("Error reading RelP resource!");
  // Counted before the swap, so that a model with more points than the file names the real cause.
  if (GetHandleSize(hand) / SInt32(sizeof(OGLPoint3D)) != skeleton->numDecomposedPoints)
    FatalAlert("# of points in Reference Model has changed!");
  BYTESWAP_HANDLE(SKELETON_POINT_FORMAT, OGLPoint3D, skeleton->numDecomposedPoints, hand);
  const OGLPoint3D* rel = reinterpret_cast<const OGLPoint3D*>(*hand);
  for (int i = 0; i < skeleton->numDecomposedPoints; i++)
    skeleton->decomposedPointList[i].boneRelPoint = rel[i];
  ReleaseResource(hand);

  // Animations: headers, events and keyframe counts.
  for (int a = 0; a < numAnims; a++) {
    const SInt16 id = SInt16(SKELETON_FIRST_RES_ID + a);
    hand = Get1Resource(SKELETON_RES_ANIM_HEADER, id);
    if (!hand) FatalAlert("Error getting anim header resource");
    BYTESWAP_HANDLE(SKELETON_ANIM_HEADER_FORMAT, SkeletonFile_AnimHeader_Type, 1, hand);
    // Only the low byte of the event count is used.
    const int numEvents = reinterpret_cast<SkeletonFile_AnimHeader_Type*>(*hand)->numAnimEvents & 0xFF;
    ReleaseResource(hand);
    if (numEvents > MAX_ANIM_EVENTS) FatalAlert("ReadDataFromSkeletonFile: numAnimEvents > MAX_ANIM_EVENTS");
    skeleton->NumAnimEvents[a] = uint8_t(numEvents);

    hand = Get1Resource(SKELETON_RES_EVENTS, id);
    if (!hand) FatalAlert("Error reading anim-event data resource!");
    BYTESWAP_HANDLE(SKELETON_EVENT_FORMAT, AnimEventType, numEvents, hand);
    // Each row holds MAX_ANIM_EVENTS events, and the count is checked just above.
    std::memcpy(skeleton->AnimEventsList[a], *hand, sizeof(AnimEventType) * numEvents);
    ReleaseResource(hand);

    hand = Get1Resource(SKELETON_RES_NUM_KEYS, id);
    // The resource holds one byte per joint, giving that joint's keyframe count for this
    // animation.
    if (!hand || GetHandleSize(hand) < numJoints) FatalAlert("Error reading # keyframes/joint resource!");
    for (int j = 0; j < numJoints; j++)
      skeleton->JointAnims[j].numKeyFrames[a] = reinterpret_cast<const uint8_t*>(*hand)[j];
    ReleaseResource(hand);
  }

  // Keyframes.
  for (int j = 0; j < numJoints; j++) {
    JointAnimType& joint = skeleton->JointAnims[j];
    // Each joint gets numAnims rows of MAX_KEYFRAMES keys, and the count check below comes before
    // the copy into a row.
    joint.keyFrames = Alloc2DArray<JointKeyframeType>(numAnims, MAX_KEYFRAMES);
    for (int a = 0; a < numAnims; a++) {
      const int numKeys = joint.numKeyFrames[a];
      if (numKeys > MAX_KEYFRAMES) FatalAlert("Error: numKeyframes > MAX_KEYFRAMES");
      hand = Get1Resource(SKELETON_RES_KEYFRAMES, SkeletonKeyframesResId(a, j));
      if (!hand) FatalAlert("Error reading joint keyframes resource!");
      BYTESWAP_HANDLE(SKELETON_KEYFRAME_FORMAT, JointKeyframeType, numKeys, hand);
      std::memcpy(joint.keyFrames[a], *hand, sizeof(JointKeyframeType) * numKeys);
      ReleaseResource(hand);
    }
  }
}

// Builds each joint's child list by scanning every bone's parent, so children are listed, and
// skinned, in ascending joint order; a skeleton with no joints is fatal.
void CreateSkeletonFromBones(SkeletonInfoType* skeleton) {
  const int numBones = skeleton->NumBones;
  if (numBones == 0) FatalAlert("PrimeBoneData: # = 0??");
  for (int i = 0; i < numBones; i++) {
    skeleton->NumChildren[i] = 0;
    for (int j = 0; j < numBones; j++) {
      if (skeleton->Bones[j].parentBone != i) continue;
      if (skeleton->NumChildren[i] >= MAX_CHILDREN)
        FatalAlert("CreateSkeletonFromBones: MAX_CHILDREN exceeded!");
      skeleton->ChildIndex[i][skeleton->NumChildren[i]++] = uint8_t(j);
    }
  }
}

// Out-of-range types are ignored. The skinned copies are freed even when no definition is loaded.
void FreeSkeletonType(int type) {
  if (type < 0 || type >= MAX_SKELETON_TYPES) return;
  for (int i = 0; i < gNumSkinnedMeshes[type]; i++) MO_FreeVertexArrayData(&gSkinnedMeshes[type][i]);
  gNumSkinnedMeshes[type] = 0;
  if (!gSkeletonDefs[type]) return;
  FreeSkeletonInfo(gSkeletonDefs[type]);
  gSkeletonDefs[type] = nullptr;
}

// With -1 no type matches, so every type is freed.
void FreeAllSkeletonTypes(int exceptType) {
  for (int t = 0; t < MAX_SKELETON_TYPES; t++)
    if (t != exceptType) FreeSkeletonType(t);
}
