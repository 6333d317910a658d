// KM3D model files and the model-group slots they load into.
//
// A model group is one loaded file: its materials and a root group whose top-level members are the
// group's numbered models. Display-group objects draw model `Type` of model group `Group`; skeletons
// use the meshes of their group.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Files/Files.h"

struct MetaObject;

constexpr int MAX_KM3D_GROUPS = 14;
constexpr int MAX_KM3D_MATERIALS = 400;
constexpr int MAX_OBJECTS_IN_GROUP = 100;

enum {
  MODEL_GROUP_GLOBAL = 0,
  MODEL_GROUP_LEVELSPECIFIC = 1,  // the area's file
  MODEL_GROUP_BUILDINGS = 3,
  MODEL_GROUP_SKELETONBASE = 4,  // skeleton type t uses slot 4 + t
};

// One loaded file: its materials in file order and its root group (a tagged block). The container
// holds one reference to each material and to the root; the tree's nodes are owned by their parents.
struct KM3DContainerType {
  int32_t numMaterials;
  MetaObject* materials[MAX_KM3D_MATERIALS];
  MetaObject* root;
};

// The loaded files, nil for an empty slot.
extern KM3DContainerType* gKM3DContainers[MAX_KM3D_GROUPS];

// Per-slot tables, indexed [slot][model]; read only for occupied slots.
extern MetaObject* gKM3DGroupList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
extern int16_t gNumObjectsInGroupList[MAX_KM3D_GROUPS];
extern OGLBoundingBox gObjectGroupBBoxList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
extern float gObjectGroupSphereList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];

// Empties the 14 slots (start-up).
void InitKM3DManager();
// Loads one file into an empty slot, textures uploaded to the current GL context. Every structural or
// I/O problem is fatal; there is no partial load. A slot outside 0..13 or one already loaded is fatal.
void ImportKM3D(const FSSpec* spec, int slot);
// Drops the container's references (a model still held by an object lives on) and empties the slot;
// an empty slot is left alone. Needs the GL context that owns the textures, when there is one.
void DisposeKM3DContainer(int slot);
void DisposeAllKM3DContainers();
// Marks the first material of one mesh (or of every mesh of a model when geometryNum is -1) as
// sphere-mapped with the given combine mode and environment map.
void SetSphereMapInfo(int slot, int model, int geometryNum, uint32_t combineMode, uint32_t envMapNum);
