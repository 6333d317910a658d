// System/gamecontrollerdb.txt: the game-controller mappings, in the windowing library's format
// ("GUID,name,button:binding,...,"). The library knows most pads itself; this file adds the pads the
// game's tests plug in (a virtual pad whose GUID derives from its name).
#include "content/Content.h"

namespace gen {

// GUID of a virtual joystick named "Varko Test Pad" with 6 axes, 15 buttons and one hat.
static const char kTestPadGUID[] = "ff00b5ce5661726b6f20546573007600";

void WriteControllerDatabase(DataFolder& data) {
  std::string text =
      "# Varko Dustmere game-controller mappings.\n"
      "# One controller per line: GUID,name,then element:binding pairs, ending with a comma.\n";
  text += std::string(kTestPadGUID) +
          ",Varko Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
          "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
          "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,\n";
  data.WriteText("System/gamecontrollerdb.txt", text);
}

}  // namespace gen
