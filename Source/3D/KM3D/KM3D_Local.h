// The model loader's stages, for the loader itself, its tests and its fuzz target.
//
// ImportKM3D reads the whole file, then runs three stages: parsing (no GL: every count, index, format
// and size the file gives is checked against the bytes really there, so damaged data ends in a fatal
// alert, never in a bad read or a huge allocation), texture upload (GL), and installing the container
// in its slot (the model tables and bounds, no GL).
#pragma once

#include <cstddef>
#include <cstdint>

#include "3D/KM3D/KM3D.h"

// Builds a container from the bytes of a model file. The caller owns the result (KM3D_FreeContainer,
// or install it). On a fatal alert everything built so far is freed before the alert leaves.
KM3DContainerType* KM3D_ParseModelData(const uint8_t* bytes, size_t size);

// Uploads each textured material's first level and frees every level's pixels.
void KM3D_UploadTextures(KM3DContainerType* container);

// Puts the container into an empty slot and fills the slot's model tables.
void KM3D_InstallContainer(KM3DContainerType* container, int slot);

// Frees a container that is not in a slot: pixels still held, the material and root references, the
// block itself.
void KM3D_FreeContainer(KM3DContainerType* container);
