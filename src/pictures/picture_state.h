#pragma once
// What the picture window keeps for the whole run, beyond any one window: the step the
// per-step pictures draw, and the window's own view state (element range, magnification,
// the running extent), which survives a close and is found again by the next window.
#include <cstdint>

#include "pictures/picture_data.h"

namespace pictures {

struct PictureWindowState {
  // The step every per-step drawer draws; 0 at start, set by the step dialog, back to 0 by
  // "終了" and the pop-up's magnification, left alone by loading.
  int16_t PictureStep = 0;
  PictureView View;
};

// The process's one state.
PictureWindowState& PictureState();
// A fresh state (tests).
void ResetPictureState();

}  // namespace pictures
