// Controller slots: opened when a game controller arrives, closed when it goes, compacted so that
// player 0 always has the first open controller. Only UpdateInput's event pump and its hand-over
// between live and supplied input call these during play.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Input/Input.h"
#include "System/Alerts.h"

namespace {

// The slot holding this joystick instance, or -1.
int FindSlotOfJoystick(SDL_JoystickID instance) {
  for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++)
    if (gControllers[slot].open && gControllers[slot].joystickInstance == instance) return slot;
  return -1;
}

void ClearSlot(ControllerSlotType& slot) {
  slot.open = false;
  slot.controllerInstance = nullptr;
  slot.joystickInstance = -1;
}

}  // namespace

void CompactControllerSlots() {
  int writeIndex = 0;
  for (int i = 0; i < MAX_LOCAL_PLAYERS; i++) {
    GAME_ASSERT(writeIndex <= i);
    if (!gControllers[i].open) continue;
    if (i != writeIndex) {
      std::printf("Remapped player controller %d ---> %d\n", i, writeIndex);
      std::fflush(stdout);
      gControllers[writeIndex] = gControllers[i];
      if (gControllers[writeIndex].controllerInstance)
        SDL_GameControllerSetPlayerIndex(gControllers[writeIndex].controllerInstance, writeIndex);
      ClearSlot(gControllers[i]);
    }
    writeIndex++;
  }
}

void CloseController(int controllerSlot) {
  GAME_ASSERT(controllerSlot >= 0 && controllerSlot < MAX_LOCAL_PLAYERS);
  GAME_ASSERT(gControllers[controllerSlot].open);
  GAME_ASSERT(gControllers[controllerSlot].controllerInstance);
  SDL_GameControllerClose(gControllers[controllerSlot].controllerInstance);
  ClearSlot(gControllers[controllerSlot]);
}

SDL_GameController* TryOpenController(int deviceIndex) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance >= 0) {
    int slot = FindSlotOfJoystick(instance);
    if (slot >= 0) return gControllers[slot].controllerInstance;
  }

  if (!SDL_IsGameController(deviceIndex)) return nullptr;

  for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++) {
    ControllerSlotType& record = gControllers[slot];
    if (record.open) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return nullptr;  // gone between the event and the open
    SDL_GameControllerSetPlayerIndex(controller, slot);
    record.open = true;
    record.controllerInstance = controller;
    record.joystickInstance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    std::fill(std::begin(record.needStates), std::end(record.needStates), KEYSTATE_OFF);
    const char* name = SDL_GameControllerName(controller);
    std::printf("Opened joystick %d as controller: %s\n", record.joystickInstance, name ? name : "");
    std::fflush(stdout);
    return controller;
  }

  std::printf("All controller slots used up.\n");
  std::fflush(stdout);
  return nullptr;
}

void TryOpenAllControllers() {
  int numJoysticks = SDL_NumJoysticks();
  if (numJoysticks <= 0) return;

  int numControllers = 0;
  for (int i = 0; i < numJoysticks; i++) {
    if (!SDL_IsGameController(i)) continue;
    if (FindSlotOfJoystick(SDL_JoystickGetDeviceInstanceID(i)) >= 0) {
      numControllers++;
    } else if (TryOpenController(i)) {
      // Opening may change what the library lists: walk again from the first device.
      numJoysticks = SDL_NumJoysticks();
      numControllers = 0;
      i = -1;
    }
  }

  if (numControllers < numJoysticks) {
    std::printf("Joystick(s) found, but none is suitable as an SDL_GameController.\n");
    std::fflush(stdout);
  }
}
