/*
 * Builds the German texts that contain a value known only at run time: meaning-line notes, message
 * boxes and log lines. Every function is pure, returning a new string from its arguments and the
 * fixed phrases in the header, so no call order matters. Small helpers in the unnamed namespaces
 * supply the shared parts of the log lines (quotes, start line, path, frame, error reason), and
 * ErrorNumber serves both the boxes and the log. Spaces and punctuation are split between phrase
 * and function, so a change to one must be checked against the other.
 */
#include "texts/german.h"

namespace tastwerk::german {

std::wstring ErrorNumber(unsigned long error) { return L"Fehler " + std::to_wstring(error); }

std::wstring meaning::NotAssignedTooLong(std::size_t longest) {
  return L"Nicht zugeordnet: Beim Speichern blieben nur " + std::to_wstring(longest) + L" Zeichen des Namens.";
}

std::wstring meaning::More(std::size_t functions) { return std::to_wstring(functions) + L" weitere"; }

std::wstring box::NotSaved(std::wstring_view file, std::wstring_view reason) {
  return L"Die Einstellungen konnten nicht gespeichert werden.\n\nDatei: " + std::wstring(file) + L"\nGrund: " +
         std::wstring(reason);
}

// Nothing is put between the sentence and `why`, so a caller with something to add brings its own
// leading space, as FileDialogError does: error 5 gives "... werden (Fehler 5).". An empty `why`
// still leaves a complete sentence.
std::wstring box::FileDialogFailed(std::wstring_view why) {
  return L"Die Dateiauswahl konnte nicht ge\u00f6ffnet werden" + std::wstring(why) + L".";
}

std::wstring box::FileDialogError(unsigned long error) { return FileDialogFailed(L" (" + ErrorNumber(error) + L")"); }

std::wstring box::PathNotWritable(std::wstring_view path) {
  return L"Der gew\u00e4hlte Pfad enth\u00e4lt Zeichen, die Tastwerk nicht in seine Einstellungen schreiben kann:\n\n" +
         std::wstring(path) + L"\n\nBitte WinLIRC aus einem Ordner ohne solche Zeichen w\u00e4hlen.";
}

// An empty `button` alone decides that no press has come yet; `time` and `outcome` are then not
// looked at. The status always keeps the first line to itself.
std::wstring box::HowTheModuleStands(std::wstring_view status, const LastButton& last) {
  std::wstring text = std::wstring(status) + L"\n";
  if (last.button.empty()) return text + L"Noch keine Taste empfangen.";
  return text + L"Letzte Taste: " + last.button + L" um " + last.time + L" \u2013 " + last.outcome;
}

std::wstring box::Sent(std::wstring_view what) { return L"gesendet: " + std::wstring(what); }

// An empty `howItStands` means that no answer came, and a sentence saying the module is busy takes
// its place.
std::wstring box::ModuleRunsText(std::wstring_view howItStands) {
  const std::wstring answer =
      howItStands.empty() ? L"Das Modul antwortet gerade nicht; es ist besch\u00e4ftigt." : std::wstring(howItStands);
  return std::wstring(kModuleRunsText) + L"\n\n" + answer;
}

// Takes the short kModuleRuns, because kModuleRunsText tells the user to quit the host first,
// which would contradict the question in kAssignNow. `howItStands` goes in unchecked: an empty one
// would leave a gap between the two paragraphs.
std::wstring box::ModuleRunsAssignNowText(std::wstring_view howItStands) {
  return std::wstring(kModuleRuns) + L"\n\n" + std::wstring(howItStands) + L"\n\n" + kAssignNow;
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

// Only puts quotation marks around the text. Quotes or control characters inside it pass through
// unchanged, so whatever needs escaping must be escaped before it gets here.
std::wstring Quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

std::wstring StartLine(std::wstring_view version, std::wstring_view how, std::wstring_view settingsFile,
                       std::wstring_view hostFile) {
  return L"Tastwerk " + std::wstring(version) + L" startet " + std::wstring(how) + L"; Einstellungen " +
         Quoted(settingsFile) + L", Datei von Klangbolt 6 " + Quoted(hostFile);
}

std::wstring ToTheHost(std::wstring_view frame) { return L"an Klangbolt 6: " + Quoted(frame); }

// Adds the space between phrase and path, so the phrases passed in end at their colon.
std::wstring WithPath(std::wstring_view words, std::wstring_view path) {
  return std::wstring(words) + L" " + Quoted(path);
}

}  // namespace

// Expects a duration of zero or more; the digits after the comma would come out wrong for a
// negative remainder.
std::wstring Seconds(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  std::wstring text = std::to_wstring(ms / 1000);
  if (const long long rest = ms % 1000; rest != 0) {
    // Adding 1000 keeps the leading zeros, and substr drops the 1 again: 2550 ms leaves 550,
    // "1550", "550", then "55", giving "2,55 s"; 5 ms gives "005" and so "0,005 s". The trimming
    // loop must stop before the string is empty, because a remainder other than 0 has at least one
    // digit that is not 0.
    std::wstring fraction = std::to_wstring(1000 + rest).substr(1);
    while (fraction.back() == L'0') fraction.pop_back();
    text += L"," + fraction;
  }
  return text + L" s";
}

std::wstring StartsAsModule(std::wstring_view version, std::wstring_view settingsFile, std::wstring_view hostFile) {
  return StartLine(version, L"als Modul mit \"/Mod\"", settingsFile, hostFile);
}

std::wstring StartsWithTheSettingsWindow(std::wstring_view version, std::wstring_view settingsFile,
                                         std::wstring_view hostFile) {
  return StartLine(version, L"mit dem Einstellungsfenster", settingsFile, hostFile);
}

std::wstring HostWindowFromModuleIni(std::int32_t window) {
  return L"Fenster von Klangbolt 6: " + std::to_wstring(window) + L", aus Module.ini";
}

std::wstring Ends(std::wstring_view why) { return L"Tastwerk endet: " + std::wstring(why); }

std::wstring SavedInTheModuleWindow(const std::vector<SavedChange>& changes) {
  std::wstring line = L"Im Fenster des Moduls gespeichert: ";
  // Saving without a change still gets its line, so the log shows that the user saved.
  if (changes.empty()) return line + L"nichts ge\u00e4ndert";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i != 0) line += L"; ";
    line += std::wstring(changes[i].what) + L" " + Quoted(changes[i].before) + L" -> " + Quoted(changes[i].after);
  }
  return line;
}

std::wstring WhyNoHostWindow(std::int32_t window) {
  return L"Module.ini nennt kein Fenster von Klangbolt 6, nur " + std::to_wstring(window);
}

std::wstring AlreadyRunning(std::wstring_view path) { return WithPath(kRunsAlready, path); }
std::wstring Started(std::wstring_view path) { return WithPath(kStarted, path); }
std::wstring NotFound(std::wstring_view path) { return WithPath(kNotFound, path); }

// The system's reason ends in its number in brackets: no brackets around it.
std::wstring CannotBeStarted(std::wstring_view path, std::wstring_view reason) {
  return WithPath(kCannotBeStarted, path) + L"; " + std::wstring(reason);
}

std::wstring ChosenInTheSettingsWindow(std::wstring_view path) { return WithPath(kChosen, path); }

std::wstring StillRunsAfterAsked(std::chrono::milliseconds waited) {
  // Here the fixed phrase follows the duration instead of opening the line.
  return L"WinLIRC: " + Seconds(waited) + L" nach dem Beenden " + std::wstring(kStillRuns);
}

std::wstring WinLircEnded(std::uint32_t exitCode, bool atItsStart, bool byUser) {
  // Room for "0x", eight digits and the terminating null, which the initialiser has already set
  // along with the rest of the array.
  wchar_t code[11] = L"0x";
  // Takes four bits at a time from the top, so leading zeros stay: for 0xC0000005 the first shift
  // is 28 and yields C, the last is 0 and yields 5, while exit code 1 reads 0x00000001.
  for (int digit = 0; digit < 8; ++digit) code[2 + digit] = L"0123456789ABCDEF"[(exitCode >> (28 - 4 * digit)) & 0xF];
  const std::wstring end = L" (Exit-Code " + std::wstring(code) + L")";
  // The order decides: an end right at the start is reported as such even if `byUser` is also
  // true, and a crash is what remains when neither holds.
  if (atItsStart) return std::wstring(kEndedAtItsStart) + end;
  if (byUser) return std::wstring(kEndedByUser) + end + L"; es bleibt beendet";
  return std::wstring(kCrashed) + end;
}

std::wstring WinLircEndedWithoutExitCode(bool atItsStart) {
  const std::wstring end = L" (Exit-Code unbekannt, das System nennt ihn nicht)";
  return std::wstring(atItsStart ? kEndedAtItsStart : kCrashed) + end;
}

std::wstring StartedAgainIn(std::chrono::milliseconds delay) {
  return std::wstring(kStartsAgainIn) + L" " + Seconds(delay);
}

std::wstring NotStartedAgain(int starts, std::chrono::milliseconds within) {
  // Whole minutes, rounded down: 600000 ms reads "10 min", 90000 ms reads "1 min".
  return std::wstring(kNotStartedAgain) + L" in " + std::to_wstring(within.count() / 60000) + L" min schon " +
         std::to_wstring(starts) + L"-mal gestartet";
}

std::wstring Connecting(std::uint16_t port) {
  // kConnecting ends in the address and its colon, so the port follows without a space.
  return std::wstring(kConnecting) + std::to_wstring(port) + L" wird aufgebaut";
}

namespace {

// An `error` of 0 means that no reason is known, and the text then stays as it is; 10061 adds ";
// Fehler 10061".
std::wstring WithReason(std::wstring text, std::uint32_t error) {
  return error == 0 ? text : text + L"; " + ErrorNumber(error);
}

}  // namespace

std::wstring NoConnection(std::uint16_t port, std::uint32_t error) {
  // kNoConnection opens a bracket and breaks off in mid-question; the words after the port finish
  // the question and close the bracket. Neither part can be reworded alone.
  return WithReason(std::wstring(kNoConnection) + L" Verbindungen auf Port " + std::to_wstring(port) + L" an?)",
                    error);
}

std::wstring ConnectionEnded(std::uint32_t error) { return WithReason(std::wstring(kConnectionEnded), error); }

std::wstring NextAttemptIn(std::chrono::milliseconds delay) {
  return std::wstring(kNextAttemptIn) + L" " + std::to_wstring(delay.count()) + L" ms";
}

std::wstring FromWinLirc(std::wstring_view escapedLine, std::wstring_view outcome) {
  return L"von WinLIRC: " + Quoted(escapedLine) + L" -> " + std::wstring(outcome);
}

std::wstring FromTheHost(std::wstring_view escapedText, bool acted) {
  return L"von Klangbolt 6: " + Quoted(escapedText) + (acted ? L"" : L", ignoriert");
}

// The measured wait is given in plain milliseconds, whereas the two lines below give their limit
// through Seconds.
std::wstring ToTheHostWindowEmpty(std::wstring_view frame, std::chrono::milliseconds waited) {
  return ToTheHost(frame) + L", sein Fenster leer nach " + std::to_wstring(waited.count()) + L" ms";
}

std::wstring ToTheHostWrittenOver(std::wstring_view frame, std::chrono::milliseconds bound) {
  return ToTheHost(frame) + L", \u00fcber den Text geschrieben, den es in " + Seconds(bound) +
         L" nicht angenommen hat";
}

std::wstring ToTheHostUnanswered(std::wstring_view frame, std::chrono::milliseconds bound) {
  return ToTheHost(frame) + L", geschrieben, obwohl Klangbolt 6 " + Seconds(bound) +
         L" lang nicht geantwortet hat; es ist besch\u00e4ftigt oder h\u00e4ngt";
}

std::wstring HostTookLong(std::chrono::milliseconds handled) {
  return L"Klangbolt 6 war besch\u00e4ftigt: Es brauchte " + std::to_wstring(handled.count()) +
         L" ms f\u00fcr einen Text";
}

std::wstring DroppedAtAStuckHost(std::chrono::milliseconds stuckFor, std::size_t lines) {
  return L"Klangbolt 6 hat seit " + Seconds(stuckFor) + L" keinen Text angenommen: " + std::to_wstring(lines) +
         L" Zeilen von WinLIRC verworfen, damit WinLIRC nicht aufgehalten wird";
}

}  // namespace tastwerk::german::log
