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

// Per-slot tables, indexed [slot][model]; read only for occupied slots.
extern MetaObject* gKM3DGroupList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
extern int16_t gNumObjectsInGroupList[MAX_KM3D_GROUPS];
extern OGLBoundingBox gObjectGroupBBoxList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
extern float gObjectGroupSphereList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];

// Empties the 14 slots (start-up).
void InitKM3DManager();
// Loads one file into a slot. Every structural or I/O problem is fatal; there is no partial load.
void ImportKM3D(const FSSpec* spec, int slot);
void DisposeKM3DContainer(int slot);
void DisposeAllKM3DContainers();
// Marks the first material of one mesh (or of every mesh of a model when geometryNum is -1) as
// sphere-mapped with the given combine mode and environment map.
void SetSphereMapInfo(int slot, int model, int geometryNum, uint32_t combineMode, uint32_t envMapNum);
