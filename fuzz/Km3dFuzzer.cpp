// Feeds the model loader's parsing stage (everything the file says is checked there; the texture
// upload that follows in the game only reads what parsing has checked), then installs the result in
// a slot (model tables, bounds) and marks sphere maps on the first model, as a stage loader would.
// Fatal alerts end in the orderly QuitRequest: expected. Whatever is built must be freed again.
// Seeds: fuzz/corpus/Km3dFuzzer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3D/KM3D/KM3D_Local.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "System/GameMemory.h"
#include "Time/Process.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Alerts are printed, never shown; the preferences every fatal alert saves go to a scratch folder.
  // The folder goes again when the process ends normally.
  static const fs::path scratch = fs::temp_directory_path() / ("varko-km3d-fuzz-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  });
  setenv("VARKO_HEADLESS_ALERTS", "1", 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  InitKM3DManager();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t pointers = gLivePointerCount;
  try {
    KM3DContainerType* container = KM3D_ParseModelData(data, size);
    KM3D_InstallContainer(container, 0);
    if (gNumObjectsInGroupList[0] > 0) SetSphereMapInfo(0, 0, size % 3 == 0 ? -1 : 0, 2, 1);
  } catch (const Kesto::QuitRequest&) {
  }
  DisposeAllKM3DContainers();
  // Nothing may outlive a file, loaded or refused.
  if (gNumMetaObjects != 0 || gLivePointerCount != pointers) std::abort();
  return 0;
}
