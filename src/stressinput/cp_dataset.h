#pragma once
// The CP data set: the files the CP engine builds its model of lifts, node rows and bars
// from, written by the "終了" of the CP mesh window in one of two passes chosen by
// InputMode ("ReinforcingBar": the bar files, "Strength": the strength files).
namespace stressinput {

// The "終了" of the CP mesh window on the shared model. Everything is derived and checked
// before any file is replaced; a refusal (with its reason shown) or a failed write leaves
// the window open and returns false. Returns true when the window is to close (the files
// of the mode written, or a mode that writes none).
bool RunCPMeshEnd();

}  // namespace stressinput
