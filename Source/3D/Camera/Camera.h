// The last placed camera, kept between frames. Every camera placement (the duel's, the shootout's and
// the stampede's) stores its from and to points here besides handing them to the view; the lens flare
// reads them.
#pragma once

#include "3D/OGLTypes.h"

extern OGLPoint3D gCameraFrom;
extern OGLPoint3D gCameraTo;
