// Every text a user reads, in German, in one place: the settings window's
// captions and labels, the status line, the message boxes, the file
// dialog's filter and the diagnostic log's phrases. The rest of the program
// takes them from here, so that they can be read and reviewed together.
// Umlauts are written as \u00e4 and so on, so that every compiler reads the
// same text whatever source character set it assumes.
//
// The log's phrases are fixed, so that a user, or whoever helps them, can
// search for them; what came from outside (WinLIRC's lines, the host's
// texts, paths) is quoted as it came.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tastwerk::german {

// --- The settings window.
inline constexpr wchar_t kWindowTitle[] = L"Tastwerk - Einstellungen";
inline constexpr std::wstring_view kReceivedKeyCaption = L"Empfangene Taste:";
inline constexpr std::wstring_view kDeleteButton = L"l\u00f6schen";
inline constexpr std::wstring_view kChooseButton = L"...";
inline constexpr std::wstring_view kSaveButton = L"Konfiguration speichern";
inline constexpr std::wstring_view kWinLircCaption = L"Programm WinLIRC:";
inline constexpr std::wstring_view kHint =
    L"Um einer Taste auf der Fernbedienung eine Funktion der KLB zuzuweisen, bitte die "
    L"gew\u00fcnschte Taste auf der Fernbedienung dr\u00fccken und dann den Button der "
    L"gew\u00fcnschten Funktion dr\u00fccken.";

// The labels beside the functions' buttons, which the function table
// names.
namespace label {
inline constexpr std::wstring_view kBeenden = L"Beenden";
inline constexpr std::wstring_view kAlleSpielen = L"Alle abspielen";
inline constexpr std::wstring_view kGewaehlteSpielen = L"Gew\u00e4hlte abspielen";
inline constexpr std::wstring_view kKorrektur = L"Korrektur";
inline constexpr std::wstring_view kStop = L"Stop";
inline constexpr std::wstring_view kSpeichern = L"Speichern";
inline constexpr std::wstring_view kVerzeichnislisteHoch = L"Verzeichnisliste hoch";
inline constexpr std::wstring_view kVerzeichnislisteRunter = L"Verzeichnisliste runter";
inline constexpr std::wstring_view kSonglisteHoch = L"Songliste hoch";
inline constexpr std::wstring_view kSonglisteRunter = L"Songliste runter";
inline constexpr std::wstring_view kNaechsterTitel = L"N\u00e4chster Titel";
inline constexpr std::wstring_view kVorherigerTitel = L"Vorheriger Titel";
inline constexpr std::wstring_view kLauter = L"Lauter";
inline constexpr std::wstring_view kLeiser = L"Leiser";
}  // namespace label

// --- The line that says what the last button does: "POWER: Beenden",
// "VOL_UP: Lauter, auch bei Wiederholungen", "5: Ziffer 5", "MUTE: keiner Funktion
// zugeordnet", "POWER: wirkt als „Beenden“, nicht als „Korrektur“",
// "5: wirkt als Ziffer 5, bei Wiederholungen als „Lauter“".
namespace meaning {
inline constexpr std::wstring_view kNameEnds = L": ";
inline constexpr std::wstring_view kUnassigned = L"keiner Funktion zugeordnet";
inline constexpr std::wstring_view kDigit = L"Ziffer ";
// A held button repeats its event; so may a short tap, so the line speaks
// of repeats, not of holding.
inline constexpr std::wstring_view kAlsoOnRepeats = L", auch bei Wiederholungen";
inline constexpr std::wstring_view kActsAs = L"wirkt als ";
inline constexpr std::wstring_view kOnRepeatsAs = L", bei Wiederholungen als ";
inline constexpr std::wstring_view kNotAs = L", nicht als ";
inline constexpr std::wstring_view kLabelOpens = L"\u201e";
inline constexpr std::wstring_view kLabelCloses = L"\u201c";
inline constexpr std::wstring_view kListSeparator = L", ";
inline constexpr std::wstring_view kListLast = L" oder ";
// In place of the list where a long name leaves no room: "2 weitere".
std::wstring More(std::size_t functions);

// In its place when a function's button was clicked for a name that the
// settings file would give back otherwise: the button keeps its name, and
// nothing was saved, so the line says what saving would do.
inline constexpr std::wstring_view kNotAssignedCodePage =
    L"Nicht zugeordnet: Beim Speichern w\u00fcrden Zeichen des Namens verloren gehen.";
inline constexpr std::wstring_view kNotAssignedNul =
    L"Nicht zugeordnet: Beim Speichern w\u00fcrde der Name am Nullzeichen enden.";
inline constexpr std::wstring_view kNotAssignedLineBreak =
    L"Nicht zugeordnet: Beim Speichern w\u00fcrde der Name am Zeilenumbruch enden.";
std::wstring NotAssignedTooLong(std::size_t longest);
inline constexpr std::wstring_view kNotAssignedBlanks =
    L"Nicht zugeordnet: Leerzeichen am Anfang oder Ende w\u00fcrden verloren gehen.";
inline constexpr std::wstring_view kNotAssignedQuotes =
    L"Nicht zugeordnet: Die Anf\u00fchrungszeichen w\u00fcrden beim Speichern wegfallen.";

}  // namespace meaning

// --- Message boxes.
namespace box {
// A user's second start while the jukebox runs us as its module. A module
// that answers is asked to show its own window, so that buttons can be
// assigned while the music plays; one that does not answer cannot be asked,
// and the box says how else the buttons are assigned.
inline constexpr wchar_t kModuleRunsTitle[] = L"Tastwerk";
inline constexpr wchar_t kModuleRuns[] = L"Tastwerk l\u00e4uft bereits als Modul von Klangbolt 6.";
inline constexpr wchar_t kModuleRunsText[] =
    L"Tastwerk l\u00e4uft bereits als Modul von Klangbolt 6.\n\n"
    L"Um die Tasten zuzuordnen, beenden Sie Klangbolt 6 und starten Sie Tastwerk danach erneut. "
    L"Neue Zuordnungen gelten ab dem n\u00e4chsten Start von Klangbolt 6.";
inline constexpr wchar_t kAssignNow[] =
    L"Tasten jetzt zuordnen? Die Musik l\u00e4uft weiter. Solange das Fenster offen ist, steuert die "
    L"Fernbedienung Klangbolt 6 nicht.";
// The box of a module that answered: what runs, how it stands, and the
// question whether to assign the buttons now.
std::wstring ModuleRunsAssignNowText(std::wstring_view howItStands);
// What the box adds while the module runs: how it stands with WinLIRC, and
// the last button it received, at what time of day, and what became of it,
// in the settings window's words: "Letzte Taste: VOL_UP um 21:04:13 –
// gesendet: „Lauter“". Empty `button` when none came yet. Only characters of
// Windows-1252, which every UI font draws.
struct LastButton {
  std::wstring button;
  std::wstring outcome;  // kSent and what was, or one of kNothingSent...
  std::wstring time;     // "21:04:13"
};
std::wstring HowTheModuleStands(std::wstring_view status, const LastButton& last);
// The box: what runs, and how the module stands if it answered in time.
std::wstring ModuleRunsText(std::wstring_view howItStands);
// The function's label in quotes, or "Ziffer 5".
std::wstring Sent(std::wstring_view what);
inline constexpr std::wstring_view kNothingSentUnassigned = L"nichts gesendet (keiner Funktion zugeordnet)";
inline constexpr std::wstring_view kNothingSentRepeat = L"nichts gesendet (Wiederholung)";
// The module runs, but cannot be asked how it stands: it runs with other
// rights (the jukebox as administrator), which keep this start's messages
// out; or it is ending just now.
std::wstring ModuleRunsWithOtherRightsText();
std::wstring ModuleEndingText();
// A start that cannot even wait for the copy that runs, for that copy runs
// with other rights; and one that the system gives no single-instance token.
inline constexpr std::wstring_view kRunsWithOtherRights =
    L"Tastwerk l\u00e4uft bereits, aber mit anderen Rechten (zum Beispiel als Administrator). "
    L"Dieser Start kann es deshalb weder erreichen noch abl\u00f6sen und wird beendet.\n\n"
    L"Beenden Sie das laufende Tastwerk oder Klangbolt 6, oder starten Sie Tastwerk mit denselben Rechten.";
std::wstring NoInstanceToken(unsigned long error);
// Saving.
inline constexpr wchar_t kSavedTitle[] = L"Einstellungen gespeichert";
inline constexpr wchar_t kSavedEndNow[] = L"Einstellungen wurden gespeichert. Programm jetzt beenden?";
// Saved in the module's own window: ending the module would leave the
// jukebox without its remote, so the question is about the window.
inline constexpr wchar_t kSavedCloseWindow[] =
    L"Einstellungen wurden gespeichert. Fenster schlie\u00dfen? Danach steuert die Fernbedienung wieder "
    L"Klangbolt 6.";
inline constexpr wchar_t kNotSavedTitle[] = L"Einstellungen nicht gespeichert";
std::wstring NotSaved(std::wstring_view file, std::wstring_view reason);
// Choosing WinLIRC.
std::wstring FileDialogFailed(std::wstring_view why);
std::wstring FileDialogError(unsigned long error);
std::wstring PathNotWritable(std::wstring_view path);
// The file dialog's filter: a name, then the pattern, each ended by a null.
inline constexpr wchar_t kProgramsFilter[] = L"Anwendungen\0*.exe\0";
}  // namespace box

// "Fehler 193": how a number of the system's errors is shown.
std::wstring ErrorNumber(unsigned long error);

// --- The status line: how things stand with WinLIRC.
namespace status {
// With no program chosen, whatever listens on WinLIRC's port may answer
// (lircd, or a WinLIRC started by hand); until it does, both are true.
inline constexpr std::wstring_view kNoProgramChosen = L"WinLIRC: nicht gew\u00e4hlt, nicht verbunden";
inline constexpr std::wstring_view kProgramMissing = L"WinLIRC: Programm nicht gefunden";
inline constexpr std::wstring_view kRefused = L"WinLIRC: kann nicht gestartet werden";
inline constexpr std::wstring_view kStarting = L"WinLIRC: wird gestartet \u2026";
inline constexpr std::wstring_view kConnected = L"WinLIRC: verbunden";
inline constexpr std::wstring_view kNoConnection = L"WinLIRC: keine Verbindung (l\u00e4uft es?)";
inline constexpr std::wstring_view kEndedByUser = L"WinLIRC: beendet";
inline constexpr std::wstring_view kEndedAtItsStart = L"WinLIRC: gleich nach dem Start beendet";
inline constexpr std::wstring_view kCrashedTooOften = L"WinLIRC: abgest\u00fcrzt, kein Neustart mehr";
// Not WinLIRC's state: the host has started us while this window is open,
// and that copy takes over once the window is closed.
inline constexpr std::wstring_view kModuleWaits = L"Klangbolt 6 wartet, bis dieses Fenster geschlossen ist";
// Added to WinLIRC's state while the module shows its own window.
inline constexpr std::wstring_view kRemoteNotSteering = L" \u2013 Klangbolt 6 h\u00f6rt nicht auf die Fernbedienung";
}  // namespace status

// --- The diagnostic log.
namespace log {

// "2,55 s", "5 s": a duration as a German reader writes it.
std::wstring Seconds(std::chrono::milliseconds duration);

// Start and end. The log calls the jukebox by its name, as the window does.
std::wstring StartsAsModule(std::wstring_view version, std::wstring_view settingsFile, std::wstring_view hostFile);
std::wstring StartsWithTheSettingsWindow(std::wstring_view version, std::wstring_view settingsFile,
                                         std::wstring_view hostFile);
std::wstring HostWindowFromModuleIni(std::int32_t window);
std::wstring Ends(std::wstring_view why);
inline constexpr std::wstring_view kWhySettingsWindowClosed = L"Das Einstellungsfenster wurde geschlossen";
inline constexpr std::wstring_view kWhyUserSavedAndEnded = L"Der Benutzer hat gespeichert und das Programm beendet";
inline constexpr std::wstring_view kWhyHostSaidAppClose = L"Klangbolt 6 sagte \"AppClose\"";
inline constexpr std::wstring_view kWhyHostWindowGone = L"Das Fenster von Klangbolt 6 ist nicht mehr da";
std::wstring WhyNoHostWindow(std::int32_t window);

// The module's own window, shown on a user's request while the jukebox
// plays.
inline constexpr std::wstring_view kWindowShown =
    L"Fenster des Moduls angezeigt: Tasten werden zugeordnet, die Fernbedienung steuert Klangbolt 6 nicht";
inline constexpr std::wstring_view kWindowHidden =
    L"Fenster des Moduls geschlossen: Die Fernbedienung steuert wieder Klangbolt 6";
inline constexpr std::wstring_view kWindowClosedUnsaved =
    L"Fenster des Moduls ohne Speichern geschlossen; es gelten die zuletzt gespeicherten Zuordnungen";
inline constexpr std::wstring_view kUnsavedLost =
    L"Das Fenster des Moduls war offen: Was darin seit dem letzten Speichern ge\u00e4ndert wurde, gilt nicht";
// "Im Fenster des Moduls gespeichert: Leiser \"\" -> \"VOL_DOWN\"; ..."; each
// change is one function's label, or "WinLIRC", with its old and new value.
struct SavedChange {
  std::wstring_view what;
  std::wstring before;
  std::wstring after;
};
std::wstring SavedInTheModuleWindow(const std::vector<SavedChange>& changes);

// What the log says of WinLIRC, the program and the connection: fixed
// words, each of which the troubleshooting texts quote, so that a user who
// reads a line can look it up. Where a line goes on (a path, a time, a
// number), these are its first words.
inline constexpr std::wstring_view kNoProgramChosen =
    L"WinLIRC: nicht gew\u00e4hlt; Tastwerk startet und beendet keines";
inline constexpr std::wstring_view kRunsAlready = L"WinLIRC l\u00e4uft bereits:";
inline constexpr std::wstring_view kStarted = L"WinLIRC gestartet:";
inline constexpr std::wstring_view kNotFound = L"WinLIRC nicht gefunden:";
inline constexpr std::wstring_view kCannotBeStarted = L"WinLIRC kann nicht gestartet werden:";
inline constexpr std::wstring_view kChosen = L"WinLIRC im Einstellungsfenster gew\u00e4hlt:";
inline constexpr std::wstring_view kWinLircClosed = L"WinLIRC: von Tastwerk beendet";
inline constexpr std::wstring_view kStillRuns = L"l\u00e4uft noch ein Programm dieses Namens";
inline constexpr std::wstring_view kWinLircLeftRunning = L"WinLIRC l\u00e4uft weiter, denn es lief schon vor Tastwerk";
inline constexpr std::wstring_view kEndedAtItsStart =
    L"WinLIRC, von Tastwerk gestartet, hat sich gleich nach dem Start beendet";
inline constexpr std::wstring_view kEndedByUser = L"WinLIRC, von Tastwerk gestartet, wurde beendet";
inline constexpr std::wstring_view kCrashed = L"WinLIRC, von Tastwerk gestartet, ist abgest\u00fcrzt";
inline constexpr std::wstring_view kStartsAgainIn = L"WinLIRC: neuer Start in";
inline constexpr std::wstring_view kStartingAgain = L"WinLIRC wird neu gestartet";
inline constexpr std::wstring_view kNotStartedAgain = L"WinLIRC: kein neuer Start, denn es wurde";
inline constexpr std::wstring_view kNoLongerWatched =
    L"WinLIRC wird nicht beobachtet: Das System meldet sein Ende nicht";
inline constexpr std::wstring_view kConnecting = L"WinLIRC: Verbindung zu 127.0.0.1:";
inline constexpr std::wstring_view kConnected = status::kConnected;
inline constexpr std::wstring_view kNoConnection = L"WinLIRC: keine Verbindung (l\u00e4uft es und nimmt es";
inline constexpr std::wstring_view kNextAttemptIn = L"WinLIRC: n\u00e4chster Versuch in";
inline constexpr std::wstring_view kConnectionEnded = L"WinLIRC hat die Verbindung beendet";
inline constexpr std::wstring_view kConnectionClosedByUs = L"Tastwerk hat die Verbindung zu WinLIRC beendet";
inline constexpr std::wstring_view kWinLircWords[] = {
    kNoProgramChosen, kRunsAlready,     kStarted,         kNotFound,        kCannotBeStarted,
    kChosen,          kWinLircClosed,   kStillRuns,       kWinLircLeftRunning, kEndedAtItsStart,
    kEndedByUser,     kCrashed,         kStartsAgainIn,   kStartingAgain,   kNotStartedAgain,
    kNoLongerWatched, kConnecting,      kConnected,       kNoConnection,    kNextAttemptIn,
    kConnectionEnded, kConnectionClosedByUs,
};

// WinLIRC, the program.
std::wstring AlreadyRunning(std::wstring_view path);
std::wstring Started(std::wstring_view path);
std::wstring NotFound(std::wstring_view path);
std::wstring CannotBeStarted(std::wstring_view path, std::wstring_view reason);
std::wstring ChosenInTheSettingsWindow(std::wstring_view path);
std::wstring StillRunsAfterAsked(std::chrono::milliseconds waited);

// WinLIRC, the program we started, watched.
std::wstring WinLircEnded(std::uint32_t exitCode, bool atItsStart, bool byUser);
// The same when the system would not give its exit code: that counts as a
// crash.
std::wstring WinLircEndedWithoutExitCode(bool atItsStart);
std::wstring StartedAgainIn(std::chrono::milliseconds delay);
std::wstring NotStartedAgain(int starts, std::chrono::milliseconds within);

// WinLIRC, the connection.
std::wstring Connecting(std::uint16_t port);
// `error` is the system's reason, named unless it is 0.
std::wstring NoConnection(std::uint16_t port, std::uint32_t error);
std::wstring ConnectionEnded(std::uint32_t error);
std::wstring NextAttemptIn(std::chrono::milliseconds delay);
inline constexpr std::wstring_view kNoEventForTheConnection =
    L"WinLIRC: Das System meldet Neues von der Verbindung nicht \u00fcber ein Ereignis, sondern als Fenstermeldungen";

// What became of a line from WinLIRC: the command sent, or one of these.
std::wstring FromWinLirc(std::wstring_view escapedLine, std::wstring_view outcome);
inline constexpr std::wstring_view kNotAnEvent = L"ignoriert: kein Tastenereignis";
inline constexpr std::wstring_view kShownInTheSettingsWindow = L"im Einstellungsfenster angezeigt";
inline constexpr std::wstring_view kNotSentWindowShown =
    L"nicht gesendet: das Fenster des Moduls ist offen, die Taste wird dort angezeigt";
inline constexpr std::wstring_view kNoFunctionHasIt = L"ignoriert: keiner Funktion zugeordnet";
inline constexpr std::wstring_view kHostTakesNoMore = L"verworfen: nach \"AppClose\" geht nichts mehr an Klangbolt 6";
inline constexpr std::wstring_view kRepeatOfAFirstEventButton =
    L"ignoriert: eine Wiederholung, und diese Taste wirkt nicht bei Wiederholungen";

// The jukebox.
std::wstring FromTheHost(std::wstring_view escapedText, bool acted);
std::wstring ToTheHostWindowEmpty(std::wstring_view frame, std::chrono::milliseconds waited);
std::wstring ToTheHostWrittenOver(std::wstring_view frame, std::chrono::milliseconds bound);
std::wstring ToTheHostUnanswered(std::wstring_view frame, std::chrono::milliseconds bound);
std::wstring HostTookLong(std::chrono::milliseconds handled);
inline constexpr std::wstring_view kHostIsSlow =
    L"Klangbolt 6 nimmt Texte langsam an; Tastwerk beobachtet es, bis es alle angenommen hat";
inline constexpr std::wstring_view kHostTookEverything = L"Klangbolt 6 hat alle Texte angenommen";
std::wstring DroppedAtAStuckHost(std::chrono::milliseconds stuckFor, std::size_t lines);

}  // namespace log

}  // namespace tastwerk::german
