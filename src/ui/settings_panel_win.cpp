#include "ui/settings_panel_win.h"

#include "config/ini_file_win.h"
#include "remote/number_format.h"
#include "texts/german.h"
#include "ui/button_meaning.h"
#include "ui/choose_winlirc_win.h"
#include "ui/layout.h"
#include "ui/layout_control_win.h"
#include "ui/save_settings_win.h"
#include "ui/window_dpi_win.h"

#include <optional>
#include <utility>

namespace tastwerk {
namespace {

bool IsFunctionButton(int id) {
  return id >= control_id::kFunctionButton && id < control_id::kFunctionButton + static_cast<int>(kFunctionCount);
}

bool IsPushButton(int id) {
  return IsFunctionButton(id) || id == control_id::kKeyDelete || id == control_id::kSelectWinLirc ||
         id == control_id::kSave;
}

}  // namespace

void SettingsPanel::Attach(HWND window, HINSTANCE instance) {
  window_ = window;
  instance_ = instance;
}

void SettingsPanel::CreateControls() {
  // In the layout's order, which is the order Tab goes through them.
  for (const LayoutRow& row : SettingsLayout()) CreateLayoutControl(window_, row, instance_);
  numbers_ = UserNumberFormat();
  controlsMade_ = true;
}

void SettingsPanel::FillIn(const Settings& settings) {
  ::SetWindowTextW(Control(control_id::kWinLircPath), settings.winLircPath.c_str());
  ::SetWindowTextW(Control(control_id::kWinLircStatus), StatusLine().c_str());
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    ::SetWindowTextW(Control(control_id::kFunctionButton + static_cast<int>(i)), settings.keyMap[i].c_str());
  }
}

void SettingsPanel::ApplyDpi(int dpi) {
  dpi_ = dpi;
  LayoutFonts fonts = LayoutFonts::ForDpi(dpi);
  PlaceControls(fonts, dpi);
  // The controls hold the new fonts now; the old ones can go.
  fonts_ = std::move(fonts);
  SizeClientArea(window_, TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi), dpi);
  icons_.Apply(window_, instance_, dpi);
}

void SettingsPanel::PlaceControls(const LayoutFonts& fonts, int dpi) {
  for (const LayoutRow& row : SettingsLayout()) PlaceLayoutControl(Control(row.id), row, dpi, fonts.For(row.font));
  // The host's input box is the window's, not ours, but it stands in the
  // same form: placed with the rest, it keeps its place there at every dpi.
  const LayoutRow hostBox = HostInputBoxRow();
  PlaceLayoutControl(Control(hostBox.id), hostBox, dpi, fonts.For(hostBox.font));
}

void SettingsPanel::OnDpiChanged(int dpi, const RECT& suggested) {
  ApplyDpi(dpi);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsPanel::Show(const Settings& settings, const std::wstring& settingsFile, ShownAs shown) {
  shown_ = settings;
  settingsFile_ = settingsFile;
  shownAs_ = shown;
  if (!controlsMade_) CreateControls();
  FillIn(settings);
  // Shown again, nothing of the last time stays: no name waits to be
  // assigned, and the line speaks of no button.
  ::SetWindowTextW(Control(control_id::kReceivedKey), L"");
  ::SetWindowTextW(Control(control_id::kButtonMeaning), L"");
  received_.clear();
  described_.clear();
  if (dpi_ == 0) ApplyDpi(WindowDpi(window_));
  CentreOnWorkArea(window_);
  // Centred, it may stand on another screen than the one it was made on.
  if (const int dpi = WindowDpi(window_); dpi != dpi_) {
    ApplyDpi(dpi);
    CentreOnWorkArea(window_);
  }
  const HWND first = Control(control_id::kFunctionButton);
  focus_.Keep(first);
  ::ShowWindow(window_, SW_SHOW);
  ::SetFocus(first);
  // Asked for by a user's start, which lent us the right to come forward.
  if (shownAs_ == ShownAs::kModuleWindow) ::SetForegroundWindow(window_);
}

void SettingsPanel::Hide() { ::ShowWindow(window_, SW_HIDE); }

void SettingsPanel::ShowReceivedKey(const std::wstring& buttonName) {
  ::SetWindowTextW(Control(control_id::kReceivedKey), buttonName.c_str());
  received_ = buttonName;
  described_ = buttonName;
  ShowButtonMeaning();
}

KeyMap SettingsPanel::ShownKeyMap() const {
  KeyMap keyMap;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keyMap[i] = WindowText(Control(control_id::kFunctionButton + static_cast<int>(i)));
  }
  return keyMap;
}

void SettingsPanel::AssignReceivedKey(int functionButton) {
  // The button takes the label's text. A label shows a name only up to a
  // NUL, though: while it shows the name pressed last, that name is the one
  // to judge, whole.
  const std::wstring shown = WindowText(Control(control_id::kReceivedKey));
  const std::wstring received = received_.substr(0, received_.find(L'\0')) == shown ? received_ : shown;
  // Saved, such a name would come back as another one, which WinLIRC never
  // sends: the module would wait for it in vain. So the button keeps its
  // name, and the line says why.
  if (const ValueChange change = WhatSavingChanges(received); change != ValueChange::kNone) {
    ShowLine(WhyNotAssigned(change));
    return;
  }
  const std::wstring taken = WindowText(Control(functionButton));
  ::SetWindowTextW(Control(functionButton), received.c_str());
  // Given a name, the line tells what that name does now; after "löschen",
  // what the name just taken away still does, if anything.
  if (!received.empty()) {
    described_ = received;
  } else if (!taken.empty()) {
    described_ = taken;
  }
  ShowButtonMeaning();
}

void SettingsPanel::ShowButtonMeaning() {
  const KeyMap shown = ShownKeyMap();
  const std::wstring whole = ButtonMeaning(described_, shown, numbers_);
  // A long name on several functions may need more than the line's two
  // lines: then the functions that do not act are counted, not named.
  ShowLine(FitsItsLines(Control(control_id::kButtonMeaning), whole)
               ? whole
               : ButtonMeaning(described_, shown, numbers_, IdleFunctions::kCounted));
}

void SettingsPanel::ShowLine(const std::wstring& text) {
  const HWND line = Control(control_id::kButtonMeaning);
  // A held button arrives many times a second; an unchanged text is not
  // drawn again.
  if (WindowText(line) != text) ::SetWindowTextW(line, text.c_str());
}

void SettingsPanel::ShowStatus(std::wstring_view text) {
  if (status_ == text) return;
  status_ = text;
  if (controlsMade_) ::SetWindowTextW(Control(control_id::kWinLircStatus), StatusLine().c_str());
}

void SettingsPanel::ShowModuleWaits(bool waits) {
  moduleWaits_ = waits;
  if (controlsMade_) ::SetWindowTextW(Control(control_id::kWinLircStatus), StatusLine().c_str());
}

std::wstring SettingsPanel::StatusLine() const {
  // What the user most needs to know while the jukebox waits for this
  // window: that closing it lets the remote act there. A press still shows
  // its name at the top, so WinLIRC's state is not lost meanwhile.
  if (moduleWaits_) return std::wstring(german::status::kModuleWaits);
  // Shown by the module, the window takes the presses from the jukebox.
  if (shownAs_ == ShownAs::kModuleWindow) return status_ + std::wstring(german::status::kRemoteNotSteering);
  return status_;
}

bool SettingsPanel::OnActivate(WPARAM state) {
  return focus_.OnActivate(window_, state, Control(control_id::kFunctionButton));
}

int SettingsPanel::DefaultButton() const {
  const int id = FocusedControlId(window_);
  return IsPushButton(id) ? id : 0;
}

PanelReport SettingsPanel::PressFocusedButton() {
  if (const int id = FocusedControlId(window_); IsPushButton(id)) return OnCommand(id, BN_CLICKED);
  return {};
}

PanelReport SettingsPanel::OnCommand(int id, int code) {
  if (!IsPushButton(id)) return {};
  if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
    // As in a dialog: the focused button is the default one, drawn so.
    ShowAsDefaultButton(Control(id), code == BN_SETFOCUS);
    return {};
  }
  // With BS_NOTIFY a quick second click comes as a double click; it is a
  // click all the same.
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return {};

  if (IsFunctionButton(id)) {
    AssignReceivedKey(id);
  } else if (id == control_id::kKeyDelete) {
    ::SetWindowTextW(Control(control_id::kReceivedKey), L"");
    received_.clear();
  } else if (id == control_id::kSelectWinLirc) {
    return ChooseWinLirc();
  } else if (id == control_id::kSave) {
    return Save();
  }
  return {};
}

PanelReport SettingsPanel::ChooseWinLirc() {
  std::optional<std::wstring> path = ChooseWinLircProgram(window_, WindowText(Control(control_id::kWinLircPath)));
  if (!path) return {};
  ::SetWindowTextW(Control(control_id::kWinLircPath), path->c_str());
  return {PanelReport::What::kWinLircChosen, std::move(*path), {}, AfterSaving::kKeepWindow};
}

PanelReport SettingsPanel::Save() {
  Settings edited = shown_;
  edited.keyMap = ShownKeyMap();
  edited.winLircPath = WindowText(Control(control_id::kWinLircPath));
  const std::optional<AfterSaving> next = SaveAndAsk(window_, settingsFile_, edited, shownAs_);
  if (!next) return {};
  shown_ = edited;
  return {PanelReport::What::kSaved, {}, std::move(edited), *next};
}

}  // namespace tastwerk
