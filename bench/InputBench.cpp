// One frame of input sampling with a supplied frame: the pump, the seam and every derived state.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "Input/Input.h"

namespace {

// Alternates between two frames so that states really change every call.
class AlternatingSource : public InputSource {
 public:
  int frameNumber = 0;
  void SupplyFrame(InputFrame* frame) override {
    const bool odd = (frameNumber++ & 1) != 0;
    frame->keys[SCANCODE_SPACE] = odd;
    frame->keys[SCANCODE_LEFT] = 1;
    frame->mouseButtons = odd ? 1u : 0u;
    frame->cursorX = 320;
    frame->cursorY = 240;
    frame->motionX = 1.5f;
    frame->wheelY = odd ? 1 : 0;
    frame->controllerPresent = true;
    frame->padButtons = odd ? 1u << PAD_BUTTON_A : 1u << PAD_BUTTON_DPAD_UP;
  }
};

}  // namespace

static void BM_UpdateInputSupplied(benchmark::State& state) {
  SDL_Init(SDL_INIT_EVENTS);
  AlternatingSource source;
  SetInputSource(&source);
  for (auto _ : state) {
    UpdateInput();
    benchmark::DoNotOptimize(GetNewNeedState(NEED_SHOOT));
  }
  SetInputSource(nullptr);
  SDL_Quit();
}
BENCHMARK(BM_UpdateInputSupplied);
