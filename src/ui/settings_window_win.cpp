#include "ui/settings_window_win.h"

#include "config/settings_file_win.h"
#include "ui/layout.h"
#include "ui/resource_ids.h"
#include "ui/window_title.h"
#include "util/ansi_win.h"
#include "util/drawn_font_win.h"
#include "util/window_text_win.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tastwerk {
namespace {

struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      // One line: a text too long for its box is cut with "...", never
      // wrapped into a second line that the box would hide. No access keys
      // in any caption: "&" is just a character.
      return {L"STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0};
    case ControlKind::kWrappingLabel:
      return {L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kButton:
      // BS_NOTIFY tells us about focus, so that the focused button can be
      // shown as the one Enter presses.
      return {L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0};
    case ControlKind::kReadOnlyEdit:
      return {L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case ControlKind::kHiddenEdit:
      return {L"EDIT", ES_AUTOHSCROLL, 0};
  }
  return {L"STATIC", 0, 0};
}

// The per-monitor dpi functions came with Windows 10; on older systems the
// whole desktop has the one system dpi.
template <typename Function>
Function User32Function(const char* name) {
  const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

int SystemDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust =
      User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  if (adjust && adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int SystemMetricForDpi(int index, int dpi) {
  static const auto forDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  return ::MulDiv(::GetSystemMetrics(index), dpi, SystemDpi());
}

HFONT CreateFontFor(FontStyle style, int dpi, const wchar_t* face, BYTE precision) {
  LOGFONTW font{};
  font.lfHeight = -FontPixelHeight(style, dpi);
  font.lfWeight = IsBold(style) ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = precision;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  ::lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return ::CreateFontIndirectW(&font);
}

bool Draws(HFONT font, const wchar_t* face) {
  return font && ::lstrcmpiW(DrawnFontOf(font).face.c_str(), face) == 0;
}

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"MS Shell Dlg";
  return metrics.lfMessageFont.lfFaceName;
}

// MS Sans Serif is a bitmap font with a few fixed sizes on Windows and under
// Wine. It is used where it has the size asked for (within the half pixel
// that rounding to whole pixels allows); at other sizes, rather than a
// smaller or larger MS Sans Serif, a scalable face at the right size:
// Microsoft Sans Serif, drawn to MS Sans Serif's measures, or failing that
// the system's dialog font.
HFONT MakeFont(FontStyle style, int dpi) {
  UniqueFont original{CreateFontFor(style, dpi, kFontFace, OUT_DEFAULT_PRECIS)};
  if (Draws(original.get(), kFontFace) &&
      std::abs(DrawnFontOf(original.get()).em - FontEmPixels(style, dpi)) <= 0.5) {
    return original.release();
  }
  UniqueFont twin{CreateFontFor(style, dpi, kStandInFontFace, OUT_TT_PRECIS)};
  if (Draws(twin.get(), kStandInFontFace)) return twin.release();
  return CreateFontFor(style, dpi, MessageFontFace().c_str(), OUT_TT_PRECIS);
}

int TextWidth(HWND control, HFONT font, const std::wstring& text) {
  const HDC dc = ::GetDC(control);
  const HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return size.cx;
}

std::wstring SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length ? std::wstring(text, length) : std::wstring();
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' ')) {
    reason.pop_back();
  }
  const std::wstring code = L"Fehler " + std::to_wstring(error);
  return reason.empty() ? code : reason + L" (" + code + L")";
}

// The file dialog's two functions. comdlg32 is loaded when the dialog is
// first opened, not at start: a module started by the host never opens it,
// and under Wine loading it with the printer DLLs it brings took about 7 ms
// of every start. Loaded from the system folder only, once, and kept for the
// life of the process, as an imported DLL would be.
struct FileDialogFunctions {
  decltype(&::GetOpenFileNameW) open = nullptr;
  decltype(&::CommDlgExtendedError) lastError = nullptr;
  DWORD loadError = 0;
};

template <typename Function>
Function FunctionFrom(HMODULE library, const char* name) {
  // Through a generic function pointer: GetProcAddress knows no signatures.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

const FileDialogFunctions& FileDialog() {
  static const FileDialogFunctions functions = [] {
    FileDialogFunctions found;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    const HMODULE library =
        length > 0 && length < MAX_PATH ? ::LoadLibraryW((std::wstring(folder) + L"\\comdlg32.dll").c_str()) : nullptr;
    if (library) {
      found.open = FunctionFrom<decltype(found.open)>(library, "GetOpenFileNameW");
      found.lastError = FunctionFrom<decltype(found.lastError)>(library, "CommDlgExtendedError");
    }
    if (!found.open || !found.lastError) found.loadError = ::GetLastError();
    return found;
  }();
  return functions;
}

bool IsFunctionButton(int id) {
  return id >= control_id::kFunctionButton && id < control_id::kFunctionButton + static_cast<int>(kFunctionCount);
}

bool IsPushButton(int id) {
  return IsFunctionButton(id) || id == control_id::kKeyDelete || id == control_id::kSelectWinLirc ||
         id == control_id::kSave;
}

}  // namespace

void SettingsWindow::CreateControl(const LayoutRow& row) {
  const ControlClass kind = ClassFor(row.kind);
  const std::wstring text(row.text);
  // Placed and given their fonts by ApplyDpi.
  ::CreateWindowExW(kind.exStyle, kind.className, text.c_str(), WS_CHILD | kind.style, 0, 0, 0, 0, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance_, nullptr);
}

void SettingsWindow::CreateHostInputBox(HWND window, HINSTANCE instance) {
  window_ = window;
  instance_ = instance;
  for (const LayoutRow& row : SettingsLayout()) {
    if (row.id == control_id::kAppComm) CreateControl(row);
  }
}

void SettingsWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  UniqueFont normal{MakeFont(FontStyle::kNormal, dpi)};
  UniqueFont large{MakeFont(FontStyle::kLarge, dpi)};
  UniqueFont bold{MakeFont(FontStyle::kBold, dpi)};
  for (const LayoutRow& row : SettingsLayout()) {
    const HWND control = Control(row.id);
    const HFONT font = row.font == FontStyle::kLarge ? large.get() : row.font == FontStyle::kBold ? bold.get()
                                                                                                     : normal.get();
    PixelRect place = ControlRect(row, dpi);
    if (row.maxWidth > 0) {
      // Sized to its text, as far as its neighbour leaves room; a text that
      // is longer still ends in "...".
      const int room = TwipsToPixels(row.left + row.maxWidth, dpi) - place.left;
      place.width = std::clamp(TextWidth(control, font, std::wstring(row.text)), place.width, room);
    }
    ::SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // The controls hold the new fonts now; the old ones can go.
  normalFont_ = std::move(normal);
  largeFont_ = std::move(large);
  boldFont_ = std::move(bold);

  SizeClientArea(TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi), dpi);

  // Icons drawn for this dpi's sizes rather than scaled up from small ones.
  UniqueIcon big{static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_TASTWERK), IMAGE_ICON,
                                                 SystemMetricForDpi(SM_CXICON, dpi),
                                                 SystemMetricForDpi(SM_CYICON, dpi), 0))};
  UniqueIcon small{static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_TASTWERK), IMAGE_ICON,
                                                   SystemMetricForDpi(SM_CXSMICON, dpi),
                                                   SystemMetricForDpi(SM_CYSMICON, dpi), 0))};
  if (big && small) {
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
  }
}

void SettingsWindow::SizeClientArea(int width, int height, int dpi) {
  RECT frame{0, 0, width, height};
  AdjustFrameForDpi(frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)),
                    static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system really draws may differ from the computed one (a
  // caption font of its own, a screen whose dpi it has not taken up yet):
  // what counts is the client area.
  RECT client;
  ::GetClientRect(window_, &client);
  if (client.right != width || client.bottom != height) {
    ::GetWindowRect(window_, &frame);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                   frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void SettingsWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  ApplyDpi(dpi);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsWindow::CentreOnScreen() {
  RECT frame;
  ::GetWindowRect(window_, &frame);
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  ::SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsWindow::Show(const std::wstring& winLircPath, const KeyMap& keyMap) {
  if (!settingsControlsMade_) {
    // In the layout's order, which is the order Tab goes through them.
    for (const LayoutRow& row : SettingsLayout()) {
      if (row.id != control_id::kAppComm) CreateControl(row);
    }
    settingsControlsMade_ = true;
  }
  ::SetWindowTextW(Control(control_id::kWinLircPath), winLircPath.c_str());
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    ::SetWindowTextW(Control(control_id::kFunctionButton + static_cast<int>(i)), keyMap[i].c_str());
  }
  if (dpi_ == 0) ApplyDpi(WindowDpi(window_));
  CentreOnScreen();
  // Centred, it may stand on another screen than the one it was made on.
  if (const int dpi = WindowDpi(window_); dpi != dpi_) {
    ApplyDpi(dpi);
    CentreOnScreen();
  }
  lastFocus_ = Control(control_id::kFunctionButton);
  ::ShowWindow(window_, SW_SHOW);
  ::SetFocus(lastFocus_);
}

void SettingsWindow::ShowReceivedKey(const std::wstring& buttonName) {
  ::SetWindowTextW(Control(control_id::kReceivedKey), buttonName.c_str());
}

bool SettingsWindow::OnActivate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(window_, focus)) lastFocus_ = focus;
    return false;
  }
  if (!::IsWindowVisible(window_)) return false;
  if (!lastFocus_ || !::IsChild(window_, lastFocus_)) lastFocus_ = Control(control_id::kFunctionButton);
  ::SetFocus(lastFocus_);
  return true;
}

int SettingsWindow::DefaultButton() const {
  const HWND focus = ::GetFocus();
  if (!focus || ::GetParent(focus) != window_) return 0;
  const int id = ::GetDlgCtrlID(focus);
  return IsPushButton(id) ? id : 0;
}

void SettingsWindow::PressFocusedButton() {
  const HWND focus = ::GetFocus();
  if (!focus || ::GetParent(focus) != window_) return;
  const int id = ::GetDlgCtrlID(focus);
  if (IsPushButton(id)) OnCommand(id, BN_CLICKED);
}

bool SettingsWindow::OnCommand(int id, int code) {
  if (!IsPushButton(id)) return false;
  if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
    // As in a dialog: the focused button is the default one, drawn so.
    ::SendMessageW(Control(id), BM_SETSTYLE, code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    return true;
  }
  // With BS_NOTIFY a quick second click comes as a double click; it is a
  // click all the same.
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return true;

  if (IsFunctionButton(id)) {
    ::SetWindowTextW(Control(id), WindowText(Control(control_id::kReceivedKey)).c_str());
  } else if (id == control_id::kKeyDelete) {
    ::SetWindowTextW(Control(control_id::kReceivedKey), L"");
  } else if (id == control_id::kSelectWinLirc) {
    ChooseWinLirc();
  } else if (id == control_id::kSave) {
    Save();
  }
  return true;
}

void SettingsWindow::ChooseWinLirc() {
  const FileDialogFunctions& fileDialog = FileDialog();
  if (!fileDialog.open || !fileDialog.lastError) {
    const std::wstring text =
        L"Die Dateiauswahl konnte nicht ge\u00f6ffnet werden: " + SystemReason(fileDialog.loadError) + L".";
    ::MessageBoxW(window_, text.c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
    return;
  }
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = L"Anwendungen\0*.exe\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // The chosen program is started, so it has to exist; and the program's
  // own current folder stays where it was.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!fileDialog.open(&dialog)) {
    // Cancelled: the path, its box and WinLIRC all stay as they were. A
    // dialog that could not even open is worth a word.
    if (const DWORD error = fileDialog.lastError(); error != 0 && ::IsWindow(window_)) {
      const std::wstring text = L"Die Dateiauswahl konnte nicht ge\u00f6ffnet werden (Fehler " +
                                std::to_wstring(error) + L").";
      ::MessageBoxW(window_, text.c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
    }
    return;
  }
  // The window may have been closed while the dialog was open.
  if (!::IsWindow(window_)) return;
  const std::wstring path(file.data());
  // The settings file holds the path in the ANSI code page. A path with a
  // character that code page lacks would be saved as another path, and
  // WinLIRC not found at the next start.
  if (FromAnsi(ToAnsi(path)) != path) {
    const std::wstring text = L"Der gew\u00e4hlte Pfad enth\u00e4lt Zeichen, die Tastwerk nicht in seine "
                              L"Einstellungen schreiben kann:\n\n" +
                              path + L"\n\nBitte WinLIRC aus einem Ordner ohne solche Zeichen w\u00e4hlen.";
    ::MessageBoxW(window_, text.c_str(), kWindowTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ::SetWindowTextW(Control(control_id::kWinLircPath), path.c_str());
  owner_.UseWinLirc(path);
}

void SettingsWindow::Save() {
  KeyMap keyMap;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    keyMap[i] = WindowText(Control(control_id::kFunctionButton + static_cast<int>(i)));
  }
  const std::wstring file = owner_.SettingsFile();
  const SaveResult result = SaveSettingsFile(file, keyMap, WindowText(Control(control_id::kWinLircPath)));
  if (!result.saved) {
    // Said plainly, and no offer to end: ending now would lose every
    // assignment on the screen.
    const std::wstring text = L"Die Einstellungen konnten nicht gespeichert werden.\n\nDatei: " + file +
                              L"\nGrund: " + SystemReason(result.error);
    ::MessageBoxW(window_, text.c_str(), L"Einstellungen nicht gespeichert", MB_OK | MB_ICONERROR);
    return;
  }
  const int answer = ::MessageBoxW(window_, L"Einstellungen wurden gespeichert. Programm jetzt beenden?",
                                   L"Einstellungen gespeichert", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  if (answer == IDYES) owner_.EndProgram();
}

}  // namespace tastwerk
