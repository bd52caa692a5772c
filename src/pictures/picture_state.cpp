#include "pictures/picture_state.h"

namespace pictures {
namespace {
PictureWindowState& Instance() {
  static PictureWindowState state;
  return state;
}
}  // namespace

PictureWindowState& PictureState() { return Instance(); }

void ResetPictureState() { Instance() = PictureWindowState{}; }

}  // namespace pictures
