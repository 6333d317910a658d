// The per-slot model tables, shared by the loader, the object list and the skeletons.
#include "3D/KM3D/KM3D.h"

MetaObject* gKM3DGroupList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
int16_t gNumObjectsInGroupList[MAX_KM3D_GROUPS];
OGLBoundingBox gObjectGroupBBoxList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
float gObjectGroupSphereList[MAX_KM3D_GROUPS][MAX_OBJECTS_IN_GROUP];
