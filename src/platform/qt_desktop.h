#pragma once
// What the desktop gives every window of the program without the window asking: the
// toolkit's own texts in Japanese (file dialogs, the standard buttons of message boxes,
// the context menus of text boxes) and the keys of dialogs.
class QCoreApplication;
class QObject;
class QWidget;

namespace platform {

// Loads the toolkit's Japanese translations. Without them (the translations package not
// installed) the built-in texts stay, quietly. Returns true when they were loaded. The
// default locale becomes Japanese either way.
bool InstallJapaneseTranslations(QCoreApplication& app);

// The keys every dialog of the program shares, where its own key handling does not take
// them: Esc clicks the dialog's Cancel button (or closes a dialog that has none); Enter
// clicks the focused button, or else OK, unless the focus is in a grid or a text that
// takes Enter; Ctrl+Tab and Ctrl+Shift+Tab leave a grid for the next or previous control.
// A window opts out with the property kNoDialogKeys (the progress window, for one).
inline constexpr const char* kNoDialogKeys = "noDialogKeys";
void InstallDialogKeys(QCoreApplication& app);

// Moves the focus from `from` (or the grid it lies in) to the next or previous control of
// its window that takes the focus by Tab. Returns the control that got it, or nullptr.
QWidget* LeaveForNextControl(QWidget* from, bool forward);

}  // namespace platform
