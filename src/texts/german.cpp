#include "texts/german.h"

namespace tastwerk::german {

std::wstring ErrorNumber(unsigned long error) { return L"Fehler " + std::to_wstring(error); }

std::wstring meaning::NotAssignedTooLong(std::size_t longest) {
  return L"Nicht zugeordnet: Gespeichert blieben nur " + std::to_wstring(longest) + L" Zeichen des Namens.";
}

std::wstring box::NotSaved(std::wstring_view file, std::wstring_view reason) {
  return L"Die Einstellungen konnten nicht gespeichert werden.\n\nDatei: " + std::wstring(file) + L"\nGrund: " +
         std::wstring(reason);
}

std::wstring box::FileDialogFailed(std::wstring_view why) {
  return L"Die Dateiauswahl konnte nicht ge\u00f6ffnet werden" + std::wstring(why) + L".";
}

std::wstring box::FileDialogError(unsigned long error) { return FileDialogFailed(L" (" + ErrorNumber(error) + L")"); }

std::wstring box::PathNotWritable(std::wstring_view path) {
  return L"Der gew\u00e4hlte Pfad enth\u00e4lt Zeichen, die Tastwerk nicht in seine Einstellungen schreiben kann:\n\n" +
         std::wstring(path) + L"\n\nBitte WinLIRC aus einem Ordner ohne solche Zeichen w\u00e4hlen.";
}

std::wstring box::HowTheModuleStands(std::wstring_view status, const LastButton& last) {
  std::wstring text = std::wstring(status) + L"\n";
  if (last.button.empty()) return text + L"Noch keine Taste empfangen.";
  return text + L"Letzte Taste: " + last.button + L" \u2192 " + last.outcome + L" um " + last.time;
}

std::wstring box::ModuleRunsText(std::wstring_view howItStands) {
  const std::wstring answer =
      howItStands.empty() ? L"Das Modul antwortet gerade nicht; es ist besch\u00e4ftigt." : std::wstring(howItStands);
  return std::wstring(kModuleRunsText) + L"\n\n" + answer;
}

std::wstring box::ModuleRunsWithOtherRightsText() {
  return std::wstring(kModuleRunsText) +
         L"\n\nWie das Modul steht, kann dieser Start nicht fragen: Es l\u00e4uft mit anderen Rechten "
         L"(zum Beispiel als Administrator, mit Klangbolt 6).";
}

std::wstring box::ModuleEndingText() {
  return L"Tastwerk l\u00e4uft noch als Modul von Klangbolt 6 und wird gerade beendet.\n\n"
         L"Um die Tasten zuzuordnen, starten Sie Tastwerk gleich noch einmal.";
}

std::wstring box::NoInstanceToken(unsigned long error) {
  return L"Tastwerk kann nicht pr\u00fcfen, ob es schon l\u00e4uft (" + ErrorNumber(error) +
         L"), und startet deshalb nicht.";
}

}  // namespace tastwerk::german

namespace tastwerk::german::log {
namespace {

std::wstring Quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

std::wstring StartLine(std::wstring_view version, std::wstring_view how, std::wstring_view settingsFile,
                       std::wstring_view hostFile) {
  return L"Tastwerk " + std::wstring(version) + L" startet " + std::wstring(how) + L"; Einstellungen " +
         Quoted(settingsFile) + L", Host-Datei " + Quoted(hostFile);
}

std::wstring ToTheHost(std::wstring_view frame) { return L"an den Host: " + Quoted(frame); }

}  // namespace

std::wstring Seconds(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  std::wstring text = std::to_wstring(ms / 1000);
  if (const long long rest = ms % 1000; rest != 0) {
    std::wstring fraction = std::to_wstring(1000 + rest).substr(1);
    while (fraction.back() == L'0') fraction.pop_back();
    text += L"," + fraction;
  }
  return text + L" s";
}

std::wstring StartsAsModule(std::wstring_view version, std::wstring_view settingsFile, std::wstring_view hostFile) {
  return StartLine(version, L"als Modul (\"/Mod\")", settingsFile, hostFile);
}

std::wstring StartsWithTheSettingsWindow(std::wstring_view version, std::wstring_view settingsFile,
                                         std::wstring_view hostFile) {
  return StartLine(version, L"mit dem Einstellungsfenster", settingsFile, hostFile);
}

std::wstring HostWindowFromModuleIni(std::int32_t window) {
  return L"Fenster des Hosts " + std::to_wstring(window) + L" aus Module.ini";
}

std::wstring Ends(std::wstring_view why) { return L"Tastwerk endet: " + std::wstring(why); }

std::wstring WhyNoHostWindow(std::int32_t window) {
  return L"Module.ini nennt kein Fenster des Hosts (" + std::to_wstring(window) + L")";
}

std::wstring AlreadyRunning(std::wstring_view path) { return L"WinLIRC " + Quoted(path) + L": l\u00e4uft bereits"; }
std::wstring Started(std::wstring_view path) { return L"WinLIRC " + Quoted(path) + L": gestartet"; }
std::wstring NotFound(std::wstring_view path) { return L"WinLIRC " + Quoted(path) + L": nicht gefunden"; }

std::wstring CannotBeStarted(std::wstring_view path, std::wstring_view reason) {
  return L"WinLIRC " + Quoted(path) + L": kann nicht gestartet werden (" + std::wstring(reason) + L")";
}

std::wstring ChosenInTheSettingsWindow(std::wstring_view path) {
  return L"WinLIRC im Einstellungsfenster gew\u00e4hlt: " + Quoted(path);
}

std::wstring StillRunsAfterAsked(std::chrono::milliseconds waited) {
  return L"WinLIRC: " + Seconds(waited) + L" nach dem Beenden l\u00e4uft noch ein Programm dieses Namens";
}

std::wstring WinLircEnded(std::uint32_t exitCode, bool atItsStart, bool byUser) {
  wchar_t code[11] = L"0x";
  for (int digit = 0; digit < 8; ++digit) code[2 + digit] = L"0123456789ABCDEF"[(exitCode >> (28 - 4 * digit)) & 0xF];
  const std::wstring end = L" (Exit-Code " + std::wstring(code) + L")";
  if (atItsStart) return L"WinLIRC, von Tastwerk gestartet, hat sich gleich nach dem Start beendet" + end;
  if (byUser) return L"WinLIRC, von Tastwerk gestartet, wurde beendet" + end + L"; es bleibt beendet";
  return L"WinLIRC, von Tastwerk gestartet, ist abgest\u00fcrzt" + end;
}

std::wstring WinLircEndedWithoutExitCode(bool atItsStart) {
  const std::wstring end = L" (Exit-Code unbekannt, das System nennt ihn nicht)";
  if (atItsStart) return L"WinLIRC, von Tastwerk gestartet, hat sich gleich nach dem Start beendet" + end;
  return L"WinLIRC, von Tastwerk gestartet, hat sich beendet und gilt als abgest\u00fcrzt" + end;
}

std::wstring StartedAgainIn(std::chrono::milliseconds delay) {
  return L"WinLIRC: neuer Start in " + Seconds(delay);
}

std::wstring NotStartedAgain(int starts, std::chrono::milliseconds within) {
  return L"WinLIRC: Kein neuer Start, denn es wurde in " + std::to_wstring(within.count() / 60000) + L" min schon " +
         std::to_wstring(starts) + L"-mal gestartet";
}

std::wstring Connecting(std::uint16_t port) {
  return L"WinLIRC: Verbindung zu 127.0.0.1:" + std::to_wstring(port) + L" wird aufgebaut";
}

std::wstring NoConnection(std::uint16_t port) {
  return L"WinLIRC: keine Verbindung (l\u00e4uft es und nimmt es Verbindungen auf Port " + std::to_wstring(port) +
         L" an?)";
}

std::wstring NextAttemptIn(int ms) { return L"WinLIRC: n\u00e4chster Versuch in " + std::to_wstring(ms) + L" ms"; }

std::wstring FromWinLirc(std::wstring_view escapedLine, std::wstring_view outcome) {
  return L"von WinLIRC: " + Quoted(escapedLine) + L" -> " + std::wstring(outcome);
}

std::wstring FromTheHost(std::wstring_view escapedText, bool acted) {
  return L"vom Host: " + Quoted(escapedText) + (acted ? L"" : L", ignoriert");
}

std::wstring ToTheHostWindowEmpty(std::wstring_view frame, std::chrono::milliseconds waited) {
  return ToTheHost(frame) + L", sein Fenster leer nach " + std::to_wstring(waited.count()) + L" ms";
}

std::wstring ToTheHostWrittenOver(std::wstring_view frame, std::chrono::milliseconds bound) {
  return ToTheHost(frame) + L", \u00fcber den Text geschrieben, den er in " + Seconds(bound) +
         L" nicht angenommen hat";
}

std::wstring ToTheHostUnanswered(std::wstring_view frame, std::chrono::milliseconds bound) {
  return ToTheHost(frame) + L", geschrieben, obwohl der Host " + Seconds(bound) +
         L" lang nicht geantwortet hat; er ist besch\u00e4ftigt oder h\u00e4ngt";
}

std::wstring HostTookLong(std::chrono::milliseconds handled) {
  return L"Der Host war besch\u00e4ftigt: Er brauchte " + std::to_wstring(handled.count()) + L" ms f\u00fcr einen Text";
}

std::wstring DroppedAtAStuckHost(std::chrono::milliseconds stuckFor, std::size_t lines) {
  return L"Der Host hat seit " + Seconds(stuckFor) + L" keinen Text angenommen: " + std::to_wstring(lines) +
         L" Zeilen von WinLIRC verworfen, damit WinLIRC nicht aufgehalten wird";
}

}  // namespace tastwerk::german::log
