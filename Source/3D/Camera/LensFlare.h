// The sun's lens flare, drawn over the finished scene as the last step of every stage's drawing when
// the stage asks for it. The sun sits at the far plane against the light's direction; the flare shows
// when the camera looks within 45 degrees of it and nothing is drawn in front of the sun's pixel.
#pragma once

#include "3D/OGLTypes.h"

extern bool gDrawLensFlare;           // set by each stage's set-up
extern OGLVector3D gLensFlareVector;  // unit direction sunlight travels; the stage's first fill light
extern OGLPoint3D gSunCoord;          // where the last flare put the sun
extern float gLensFlareAlpha;         // cos(2 x angle to the sun): 1 straight at it, 0 at 45 degrees

constexpr int NUM_LENS_FLARE_ELEMENTS = 6;

// Nothing when gDrawLensFlare is false. Needs an active view; call it after everything else is drawn.
void DrawLensFlare();
