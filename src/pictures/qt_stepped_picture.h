#pragma once
// What the step dialog needs of the picture window it steps. The picture window implements
// it, so the dialog never needs the window's class.
#include <optional>
#include <string>

class QWidget;

class SteppedPicture {
 public:
  // The window itself: the dialog's owner, and gone when the dialog must draw no more.
  virtual QWidget* pictureWidget() = 0;
  // The project of the results it shows, and the picture mode they were loaded for.
  virtual const std::string& loadedBasePath() const = 0;
  virtual const std::string& loadedMode() const = 0;
  // How many steps its results hold (none: the step table alone bounds the steps).
  virtual std::optional<int> ResultStepCount() const = 0;
  // Draws the step that the shared picture state names, as its mode draws a chosen step.
  virtual void DrawChosenStep() = 0;

 protected:
  ~SteppedPicture() = default;
};
