// The program's one window. It exists in both run modes and is shown only
// in settings mode. A thin window: it registers its class, makes itself and
// the host's input box, carries its run mode for a second start to read,
// and hands every message to the module's parts (module_parts_win.h), which
// it makes and owns.
#pragma once

#include "app/module_parts_win.h"
#include "copies/run_mode.h"
#include "util/unique_handle_win.h"
#include "util/windows_win.h"

#include <optional>

namespace tastwerk {

class Einstellungen final {
 public:
  Einstellungen() = default;
  // The host channel's thread stops feeding before anything it uses goes.
  ~Einstellungen();
  Einstellungen(const Einstellungen&) = delete;
  Einstellungen& operator=(const Einstellungen&) = delete;

  // Creates the window hidden, with the host's input box, and the module's
  // parts; the settings' controls wait for the first time the window is
  // shown. The window carries `mode` from its creation
  // (run_mode_mark_win.h), for a second start to read; it is what
  // ChooseRunMode gives for the arguments the start-up gets.
  bool Create(HINSTANCE instance, RunMode mode);
  // What the window's messages go to, once Create has made it.
  ModuleParts& parts() { return *parts_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  RunMode runMode_ = RunMode::kSettings;
  HWND window_ = nullptr;
  std::optional<ModuleParts> parts_;
  // Last, so it goes first: destroying it destroys the window it owns while
  // the parts the window's handlers use still exist.
  UniqueHwnd owner_;
};

}  // namespace tastwerk
