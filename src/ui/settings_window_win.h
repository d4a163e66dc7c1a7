// The visible part of the window: the controls where the user assigns
// remote buttons to functions, picks WinLIRC and saves.
#pragma once

#include "remote/functions.h"
#include "util/windows_win.h"

#include <string>

namespace tastwerk {

// What the settings need from the window that owns the module.
class SettingsOwner {
 public:
  virtual ~SettingsOwner() = default;
  // The user chose another WinLIRC: remember it and start it if need be.
  virtual void UseWinLirc(const std::wstring& path) = 0;
  virtual std::wstring SettingsFile() const = 0;
  // Ends the program, as the close box does.
  virtual void EndProgram() = 0;
};

class SettingsWindow {
 public:
  explicit SettingsWindow(SettingsOwner& owner) : owner_(owner) {}

  // Creates every control of the layout inside `window` (hidden with it).
  void CreateControls(HWND window, HINSTANCE instance);
  // Fills the path box and the function buttons, centres and shows the window.
  void Show(const std::wstring& winLircPath, const KeyMap& keyMap);
  void ShowReceivedKey(const std::wstring& buttonName);
  // Handles a command from one of the controls; false when it was not ours.
  bool OnCommand(int id, int code);

 private:
  HWND Control(int id) const { return ::GetDlgItem(window_, id); }

  SettingsOwner& owner_;
  HWND window_ = nullptr;
};

}  // namespace tastwerk
