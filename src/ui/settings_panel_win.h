// The settings part of the program's window: the controls where the user
// assigns remote buttons to functions, picks WinLIRC and saves, laid out for
// the dpi of the screen the window is on.
#pragma once

#include "config/settings.h"
#include "remote/functions.h"
#include "remote/number_format.h"
#include "ui/after_saving.h"
#include "ui/layout_fonts_win.h"
#include "ui/received_key_view.h"
#include "ui/winlirc_status_line.h"
#include "ui/window_dpi_win.h"
#include "util/dialog_keys_win.h"
#include "util/windows_win.h"

#include <string>
#include <string_view>

namespace tastwerk {

// What the user did that the program acts on. The panel changes nothing
// but its controls and the settings file; the window object acts on this.
struct PanelReport {
  enum class What { kNothing, kWinLircChosen, kSaved };
  What what = What::kNothing;
  std::wstring winLircPath;  // the program chosen, for kWinLircChosen
  // For kSaved: what was saved, and what the answer to the question after
  // saving asks for.
  Settings saved;
  AfterSaving afterSaving = AfterSaving::kKeepWindow;
};

class SettingsPanel final : public ReceivedKeyView, public StatusLineView {
 public:
  // The window the controls go into. The controls wait for the first Show:
  // started by the host, nobody ever sees them.
  void Attach(HWND window, HINSTANCE instance);
  // Creates the controls the first time, sizes the window and its controls
  // for the dpi of the screen it is on, fills the path box and the function
  // buttons, centres and shows the window. Saving writes `settings` into
  // `settingsFile`, with what the window shows in place of what it edits.
  // Shown by the module (`shown`), the window says that the
  // remote does not steer the jukebox meanwhile, and asks after saving
  // whether to close the window rather than to end the program. Shown
  // again, it starts afresh from `settings`.
  void Show(const Settings& settings, const std::wstring& settingsFile, ShownAs shown);
  // Hides it; what it showed is dropped at the next Show.
  void Hide();
  // The name of a pressed button, and under the path box what that button
  // does with the assignments as the window shows them.
  void ShowReceivedKey(const std::wstring& buttonName) override;
  // WinLIRC's state in one line; kept until the controls exist.
  void ShowStatus(std::wstring_view text) override;
  // The host has started its module while this window is open, and that
  // copy waits for it to close (or gave up waiting).
  void ShowModuleWaits(bool waits);
  // Handles a command from one of the controls, and says what the user did;
  // others are left alone.
  PanelReport OnCommand(int id, int code);
  // The window moved to a screen of another dpi; `suggested` is where the
  // system proposes to put it.
  void OnDpiChanged(int dpi, const RECT& suggested);
  // Keeps the focused control across deactivation, as dialogs do. True when
  // it set the focus itself.
  bool OnActivate(WPARAM state);
  // The focused button is the default one, which Enter presses; 0 when the
  // focus is elsewhere.
  int DefaultButton() const;
  // Enter with no default button: presses the focused button.
  PanelReport PressFocusedButton();

 private:
  HWND Control(int id) const { return ::GetDlgItem(window_, id); }
  void CreateControls();
  void FillIn(const Settings& settings);
  // Places, sizes, fonts and icons for `dpi`; the window keeps its top left
  // corner.
  void ApplyDpi(int dpi);
  void PlaceControls(const LayoutFonts& fonts, int dpi);
  // The names on the function buttons, saved or not.
  KeyMap ShownKeyMap() const;
  // Gives the name pressed last to a function, unless saving would change
  // it.
  void AssignReceivedKey(int functionButton);
  void ShowButtonMeaning();
  std::wstring StatusLine() const;
  // The line under the path box.
  void ShowLine(const std::wstring& text);
  PanelReport ChooseWinLirc();
  PanelReport Save();

  Settings shown_;  // as handed to Show
  std::wstring settingsFile_;
  HWND window_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int dpi_ = 0;  // what the controls are laid out for; 0 before the first Show
  bool controlsMade_ = false;
  std::wstring status_;
  bool moduleWaits_ = false;
  ShownAs shownAs_ = ShownAs::kSettingsWindow;  // as handed to Show
  // The name pressed last, whole: the label shows it only up to a NUL.
  // Empty after "löschen".
  std::wstring received_;
  // The name the line under the path box speaks of: the button pressed
  // last, or the one a function button has just lost. Empty before any.
  std::wstring described_;
  NumberFormat numbers_;  // as the module reads digits
  LayoutFonts fonts_;
  WindowIcons icons_;
  KeptFocus focus_;
};

}  // namespace tastwerk
