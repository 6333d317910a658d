// Full-screen pictures: the title at start-up, the credits' backdrop, the win and lose pictures.
#include "3D/OGL_Support/OGL_Support.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Screens/Screens.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/SpriteNames.h"

namespace {

constexpr float kPictureTimeout = 40.0f;  // seconds a picture stays when nobody dismisses it

}  // namespace

void DisplayPicture(const char* path) {
  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  viewDef.hither = 10;
  viewDef.yon = 3000;
  viewDef.clearColor = {0, 0, 0, 1};
  OGL_SetupWindow(&viewDef);

  ObjNode* picture = MakePictureObject(path);
  if (!picture) DoAssert("DisplayPicture", 95, "picObj");

  gScreenTag = ScreenTag::Picture;
  UpdateInput();
  UpdateFrameTiming();
  UpdateFrameTiming();
  MakeFadeEvent(true);

  for (float shown = 0; shown < kPictureTimeout; shown += gFrameDuration) {
    UpdateFrameTiming();
    MoveObjects();
    OGL_DrawScene(DrawObjects);
    UpdateInput();
    if (UserWantsOut() || GetNewClickState(1)) break;
  }

  FadeOutScene(DrawObjects, nullptr);
  DeleteAllObjects();
  OGL_DisposeWindowSetup();
}

void ShowLogo() { DisplayPicture(kLogoPicturePath); }
