// tastwerk-bench: measures Tastwerk between the WinLIRC-protocol server and
// the reference host, each figure beside the same figure of bare programs
// measured in the same run, taking turns, since absolute times on a shared
// machine say little. The floor is the least program that keeps the host's
// protocol: it reads the socket and, for each line, waits for the host's
// window to be empty and writes the frame Tastwerk writes. The bare relay
// writes each line as it comes, without that wait. Every figure is measured
// in several runs of one invocation and shown as their median and spread.
// Tastwerk is measured a second time with its diagnostic log on, for what
// the log costs a press and an idle connection; everything else is Tastwerk
// as a user has it, with the log off.
// It starts and ends every process it measures, by its handle, and talks
// only to 127.0.0.1.
//
//   tastwerk-bench [--smoke] --out FOLDER --tastwerk EXE --refhost EXE
//                  --server EXE --bare-link EXE --bare-start EXE
//                  --bare-start-dlls EXE
//
// It prints one table and writes it to FOLDER as results.md and results.csv,
// with the latency samples and their histogram beside it for the picture.
// --smoke runs a few hundred events once, to show that everything runs and
// arrives. The exit code says only whether every text arrived as it should
// (0) or not (1); times never fail a run.
#include "config/ini_file_win.h"
#include "config/paths.h"
#include "config/settings.h"
#include "remote/functions.h"
#include "remote/host_command.h"
#include "util/ansi_win.h"
#include "util/file_log_win.h"
#include "util/windows_win.h"

#include "child_process_win.h"
#include "common/clock.h"
#include "common/text.h"
#include "test_files_win.h"

#include "process_stats_win.h"
#include "report.h"
#include "stats.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

using namespace std::chrono_literals;
using tastwerk::testing::ChildProcess;
using tastwerk::testing::TempFolder;

// How much of everything a run does. The full run keeps to a few minutes on
// a machine with two cores.
struct Sizes {
  int runs;                    // of every measure, the programs taking turns
  std::size_t latencyPresses;  // per program and run
  // A run's presses come in rounds, the programs taking turns each round,
  // so that a spell of load on a shared machine falls on all of them
  // rather than on the one whose turn it was.
  int latencyRounds;
  int pressGapMs;
  std::size_t burstLines;
  std::size_t stallLines;
  int stallMs;
  int idleMs;
  int settleMs;  // a fresh process finishes starting before it is idle
  int startsPerRun;
};
constexpr Sizes kFullRun{3, 1000, 5, 3, 10'000, 10'000, 3000, 10'000, 2000, 10};
constexpr Sizes kSmokeRun{1, 200, 1, 2, 300, 300, 500, 1000, 300, 1};

// Tastwerk gives up waiting for a host that keeps its text after this long
// and writes anyway (255 polls 10 ms apart); a quiet spell longer than that
// means nothing more is coming.
constexpr auto kQuietAfterStall = 4000ms;
// Idle threads' context switches are read this often: a wake-up of a
// program under Wine takes well under a millisecond.
constexpr int kWakeupSampleMs = 2;
constexpr double kUs = 1e-3;  // nanoseconds to microseconds
constexpr double kMs = 1e-6;  // nanoseconds to milliseconds

// The programs that carry presses from the server to the host. Each bare
// program has its own copy of the file, named for its key, so that its
// Unix process can be told from the others'.
struct Link {
  const char* name;
  const char* key;           // for file names
  const wchar_t* arguments;  // of the bare program; null for Tastwerk
  bool framed;               // writes "<own box>|<command>", as Tastwerk does
  bool logOn = false;        // Tastwerk with its diagnostic log on
};
constexpr Link kLinks[] = {
    {"Tastwerk", "tastwerk", nullptr, true},
    {"floor", "floor", L"--check poll --read blocking --writer inline --calls plain", true},
    {"bare relay", "relay", L"--check none --read blocking --writer inline --calls plain", false},
    // The steps from the floor towards Tastwerk's way of working, one at a
    // time: what each adds is where Tastwerk's time goes.
    {"floor, reading on the socket's event", "floor-events", L"--check poll --read events --writer inline --calls plain",
     true},
    {"floor, reading on the socket's event, with Tastwerk's calls", "floor-events-calls",
     L"--check poll --read events --writer inline --calls timeouts", true},
    // A hand-over of each text from a thread with a message loop to a
    // writer thread: the way Tastwerk worked before, for comparison.
    {"floor with a hand-over to a writer thread", "floor-thread",
     L"--check poll --read messages --writer thread --calls plain", true},
    // What the diagnostic log costs: last in every run, so the others take
    // their turns as they did before it was measured.
    {"Tastwerk, log on", "tastwerk-log", nullptr, true, true},
};
constexpr std::size_t kLinkCount = std::size(kLinks);
constexpr std::size_t kTastwerk = 0, kFloor = 1, kRelay = 2, kFloorEvents = 3, kFloorEventsCalls = 4, kFloorThread = 5,
                      kTastwerkLog = 6;
// The burst leaves the log's variant out: the links before it.
static_assert(kTastwerkLog == kLinkCount - 1);
// From the floor to Tastwerk, and what each step adds.
constexpr std::size_t kSteps[] = {kFloor, kFloorEvents, kFloorEventsCalls, kTastwerk};
const char* const kStepParts[] = {
    "",
    "reading on a wait for the socket's event object beside a wake-up event, as Tastwerk's host thread waits",
    "the check with Tastwerk's flags and timeout (SendMessageTimeout, SMTO_ABORTIFHUNG)",
    "Tastwerk's own work (framing, parsing, key map, conversions, its queue and locks)",
};

struct Options {
  bool smoke = false;
  std::wstring out, tastwerk, refhost, server, bareLink, bareStart, bareStartDlls;
};

std::optional<Options> ParseOptions(int argc, wchar_t** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    const bool hasValue = i + 1 < argc;
    if (name == L"--smoke") {
      options.smoke = true;
      continue;
    }
    if (!hasValue) return std::nullopt;
    const std::wstring value = tastwerk::testing::WindowsPath(argv[++i]);
    const std::pair<const wchar_t*, std::wstring*> paths[] = {
        {L"--out", &options.out},       {L"--tastwerk", &options.tastwerk},  {L"--refhost", &options.refhost},
        {L"--server", &options.server}, {L"--bare-link", &options.bareLink}, {L"--bare-start", &options.bareStart},
        {L"--bare-start-dlls", &options.bareStartDlls},
    };
    const auto known = std::find_if(std::begin(paths), std::end(paths), [&](const auto& p) { return name == p.first; });
    if (known == std::end(paths)) return std::nullopt;
    *known->second = value;
  }
  for (const std::wstring* path :
       {&options.out, &options.tastwerk, &options.refhost, &options.server, &options.bareLink, &options.bareStart,
        &options.bareStartDlls}) {
    if (path->empty()) return std::nullopt;
  }
  return options;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// One press as the server sends it and as each kind of program hands it on.
struct Press {
  std::string line;     // with its "\n"
  std::string command;  // the host command's bytes, as Tastwerk writes them
};

// The buttons the presses use: the ten digits and one name for each of the
// fourteen functions, with the command bytes the host receives for each.
std::vector<std::pair<std::string, std::string>> Buttons() {
  std::vector<std::pair<std::string, std::string>> buttons;
  for (int digit = 0; digit < 10; ++digit) {
    const std::string button = std::to_string(digit);
    buttons.emplace_back(button, tastwerk::ToAnsi(std::wstring(tastwerk::kNumberCommandPrefix) + Widen(button)));
  }
  for (std::size_t function = 0; function < tastwerk::kFunctionCount; ++function) {
    char name[8];
    std::snprintf(name, sizeof name, "FN%02zu", function + 1);
    buttons.emplace_back(name, tastwerk::ToAnsi(tastwerk::kFunctions[function].command));
  }
  return buttons;
}

// Presses of those buttons in a shuffled order, each a new press (repeat
// 00), so that a text lost, doubled or swapped shows as a difference from
// the sent order. The same seed gives the same presses.
std::vector<Press> MakePresses(std::size_t count, unsigned seed) {
  static const std::vector<std::pair<std::string, std::string>> buttons = Buttons();
  std::minstd_rand random(seed);
  std::vector<Press> presses;
  presses.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& [button, command] = buttons[static_cast<std::size_t>(random() % buttons.size())];
    char code[17];
    std::snprintf(code, sizeof code, "%016zx", i + 1);
    presses.push_back({std::string(code) + " 00 " + button + " bench\n", command});
  }
  return presses;
}

// The button names the presses use, as the settings window would save them.
tastwerk::KeyMap BenchKeyMap() {
  tastwerk::KeyMap keys;
  for (std::size_t i = 0; i < tastwerk::kFunctionCount; ++i) {
    wchar_t name[8];
    std::swprintf(name, 8, L"FN%02zu", i + 1);
    keys[i] = name;
  }
  return keys;
}

// What the host's record should say for each press, from a given program.
std::vector<std::string> ExpectedTexts(const std::vector<Press>& presses, const Link& link, const std::string& box) {
  std::vector<std::string> texts;
  texts.reserve(presses.size());
  for (const Press& press : presses) {
    texts.push_back(link.framed ? outside::EscapeBytes(box + "|" + press.command)
                                : outside::EscapeBytes(press.line.substr(0, press.line.size() - 1)));
  }
  return texts;
}

// The server's script: send the bytes in pieces of about `piece` bytes cut
// anywhere, a line split between two sends as TCP may split it, as fast as
// the server can.
std::string FloodCommands(const std::vector<Press>& presses, std::size_t piece) {
  std::string all;
  for (const Press& press : presses) all += press.line;
  std::string commands;
  for (std::size_t at = 0; at < all.size(); at += piece) {
    commands += "send " + outside::EscapeBytes(all.substr(at, piece)) + "\n";
  }
  return commands;
}

bool WriteFile(const std::wstring& path, const std::string& content) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file << content;
  return static_cast<bool>(file);
}

// Counts the lines of a file another process appends to, reading only what
// was added since the last look, so polling stays cheap while others are
// being timed.
class LineCounter {
 public:
  explicit LineCounter(std::wstring path) : path_(std::move(path)) {}
  std::size_t Count() {
    const tastwerk::UniqueFileHandle file(::CreateFileW(path_.c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return lines_;
    LARGE_INTEGER offset;
    offset.QuadPart = offset_;
    ::SetFilePointerEx(file.get(), offset, nullptr, FILE_BEGIN);
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      offset_ += got;
      lines_ += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
    }
    return lines_;
  }

 private:
  std::wstring path_;
  std::int64_t offset_ = 0;
  std::size_t lines_ = 0;
};

struct Record {
  bool overwrote = false;  // the text replaced one the host had not taken
  std::string text;        // escaped, as the host writes it down
  std::int64_t arrivedNs = 0;
};

// The reference host, with the arrival time of every text.
class Host {
 public:
  bool Start(const std::wstring& exe, const TempFolder& folder) {
    record_ = folder.File(L"record.txt");
    stamps_ = folder.File(L"host-stamps.txt");
    const std::wstring hwndFile = folder.File(L"hwnd.txt");
    process_ = ChildProcess::Start(Quoted(exe) + L" --record " + Quoted(record_) + L" --stamps " + Quoted(stamps_) +
                                       L" --hwnd-file " + Quoted(hwndFile) + L" --clear-after 0 --write-module-ini",
                                   true);
    if (!process_) return false;
    counter_.emplace(record_);
    if (!tastwerk::testing::PollUntil([&] { return !tastwerk::testing::ReadLines(hwndFile).empty(); }, 60s)) {
      return false;
    }
    handle_ = std::stol(tastwerk::testing::ReadLines(hwndFile).front());
    return true;
  }

  std::int32_t handle() const { return handle_; }
  bool Tell(const std::string& command) { return process_->WriteLine(command); }
  std::size_t Count() { return counter_->Count(); }

  // Until `count` texts have arrived, or none has for `quiet`, or the
  // deadline has passed; returns how many have arrived.
  std::size_t WaitFor(std::size_t count, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
    const double end = tastwerk::testing::NowMs() + static_cast<double>(deadline.count());
    std::size_t seen = Count();
    double lastChange = tastwerk::testing::NowMs();
    while (seen < count) {
      const double now = tastwerk::testing::NowMs();
      if (now > end || now - lastChange > static_cast<double>(quiet.count())) break;
      ::Sleep(5);
      const std::size_t next = Count();
      if (next != seen) lastChange = tastwerk::testing::NowMs();
      seen = next;
    }
    return seen;
  }

  std::vector<Record> Read(std::size_t from, std::size_t to) const {
    const std::vector<std::string> lines = tastwerk::testing::ReadLines(record_);
    const std::vector<std::string> stamps = tastwerk::testing::ReadLines(stamps_);
    std::vector<Record> records;
    for (std::size_t i = from; i < to && i < lines.size() && i < stamps.size(); ++i) {
      records.push_back({lines[i].rfind("O ", 0) == 0, lines[i].substr(2), std::stoll(stamps[i])});
    }
    return records;
  }

  bool Quit() { return Tell("quit") && process_->WaitForExit(30s).has_value(); }

 private:
  std::wstring record_, stamps_;
  std::optional<ChildProcess> process_;
  std::optional<LineCounter> counter_;
  std::int32_t handle_ = 0;
};

// The server's sends: when each began, and how many bytes it carried.
std::vector<std::pair<std::int64_t, std::size_t>> ReadSends(const std::wstring& path) {
  std::vector<std::pair<std::int64_t, std::size_t>> sends;
  for (const std::string& line : tastwerk::testing::ReadLines(path)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    sends.emplace_back(std::stoll(line.substr(0, space)), std::stoull(line.substr(space + 1)));
  }
  return sends;
}

// The send times the server wrote, one per send().
std::vector<std::int64_t> ReadSendStamps(const std::wstring& path) {
  std::vector<std::int64_t> stamps;
  for (const auto& [at, bytes] : ReadSends(path)) stamps.push_back(at);
  return stamps;
}

bool FileHas(const std::wstring& path, const std::string& text) {
  return tastwerk::testing::ReadWholeFile(path).value_or("").find(text) != std::string::npos;
}

// A handle that can ask a child for its times and memory.
tastwerk::UniqueHandle QueryHandle(const ChildProcess& child) {
  return tastwerk::UniqueHandle{
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, child.id())};
}

// What a file grew by between two looks at its size; nothing when either
// look found no file, or it shrank.
std::optional<std::uint64_t> Growth(std::optional<std::uint64_t> before, std::optional<std::uint64_t> after) {
  if (!before || !after || *after < *before) return std::nullopt;
  return *after - *before;
}

std::string Kib(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

Figure One(double value) { return OverRuns({value}); }

// One measure of several programs, run by run; a run in which a program
// failed has no figure for it.
class ByRun {
 public:
  ByRun(std::size_t programs, int runs)
      : values_(programs, std::vector<std::optional<double>>(static_cast<std::size_t>(runs))) {}
  void Set(std::size_t program, int run, double value) { values_[program][static_cast<std::size_t>(run)] = value; }

  // The runs in which `program` has a figure.
  std::vector<double> Of(std::size_t program) const {
    std::vector<double> values;
    for (const auto& value : values_[program]) {
      if (value) values.push_back(*value);
    }
    return values;
  }
  std::optional<Figure> FigureOf(std::size_t program) const {
    const std::vector<double> values = Of(program);
    if (values.empty()) return std::nullopt;
    return OverRuns(values);
  }
  // The runs in which both have a figure, side by side.
  std::pair<std::vector<double>, std::vector<double>> Paired(std::size_t a, std::size_t b) const {
    std::pair<std::vector<double>, std::vector<double>> pairs;
    for (std::size_t run = 0; run < values_[a].size(); ++run) {
      if (!values_[a][run] || !values_[b][run]) continue;
      pairs.first.push_back(*values_[a][run]);
      pairs.second.push_back(*values_[b][run]);
    }
    return pairs;
  }
  std::vector<double> Ratios(std::size_t a, std::size_t b) const {
    const auto [first, second] = Paired(a, b);
    return RatiosByRun(first, second);
  }
  std::vector<double> Differences(std::size_t a, std::size_t b) const {
    const auto [first, second] = Paired(a, b);
    return DifferencesByRun(first, second);
  }
  std::optional<Figure> RatioFigure(std::size_t a, std::size_t b) const {
    const std::vector<double> ratios = Ratios(a, b);
    if (ratios.empty()) return std::nullopt;
    return OverRuns(ratios);
  }
  std::optional<Figure> DifferenceFigure(std::size_t a, std::size_t b) const {
    const std::vector<double> differences = Differences(a, b);
    if (differences.empty()) return std::nullopt;
    return OverRuns(differences);
  }

  // A row of Tastwerk, the floor and the relay.
  Row MakeRow(std::string measure, std::string unit) const {
    Row row{std::move(measure), std::move(unit)};
    row.tastwerk = FigureOf(kTastwerk);
    row.floor = FigureOf(kFloor);
    row.relay = FigureOf(kRelay);
    return row;
  }

  // "floor 344 us; + socket events ...: +8.6 (+2–+12) us; ...": each step's
  // figure and what it adds to the one before, run by run.
  std::string Steps(const std::string& unit) const {
    std::string text;
    for (std::size_t s = 0; s < std::size(kSteps); ++s) {
      const auto figure = FigureOf(kSteps[s]);
      const std::string value = figure ? FormatFigure(*figure) + " " + unit : "-";
      if (s == 0) {
        text = std::string(kLinks[kSteps[s]].name) + " " + value;
        continue;
      }
      const auto added = DifferenceFigure(kSteps[s], kSteps[s - 1]);
      text += "; + " + std::string(kStepParts[s]) + ": " + value + " (" +
              (added ? FormatFigure(*added, true) : std::string("-")) + ")";
    }
    return text;
  }

 private:
  std::vector<std::vector<std::optional<double>>> values_;
};

// CPU time per text over the runs of each link program, and of the
// wineserver meanwhile, which carries every message and socket event
// between the processes: time that adds latency but no CPU is a wait.
std::string CpuFinding(const std::string& what, const ByRun& program, const ByRun& wineserver,
                       std::size_t links = kLinkCount) {
  std::string text = "CPU time " + what + " (Linux run time, median of runs): link program";
  const auto list = [links](const ByRun& figures) {
    std::string items;
    for (std::size_t l = 0; l < links; ++l) {
      const auto figure = figures.FigureOf(l);
      items += std::string(l == 0 ? " " : ", ") + kLinks[l].name + " " +
               (figure ? FormatNumber(figure->median) + " us" : std::string("-"));
    }
    return items;
  };
  return text + list(program) + "; wineserver" + list(wineserver);
}

class Bench {
 public:
  Bench(Options options) : options_(std::move(options)), sizes_(options_.smoke ? kSmokeRun : kFullRun) {}

  bool Prepare();
  void Latency();
  void Burst();
  void IdleAndStall();
  void StartUp();
  int Finish();

 private:
  std::wstring Work(const std::wstring& name) const { return work_.File(name); }
  std::wstring NextFile(const std::wstring& stem) { return Work(stem + std::to_wstring(++files_) + L".txt"); }
  static std::wstring BareLinkName(const Link& link) { return L"bench-bare-" + Widen(link.key) + L".exe"; }
  std::optional<int> UnixPid(const Link& link) const {
    return FindUnixProcess(workName_ + "\\" + Narrow(link.arguments ? BareLinkName(link) : L"tastwerk.exe"));
  }

  std::optional<ChildProcess> StartServer(const std::wstring& script, std::wstring& stamps, std::wstring& log);
  std::optional<ChildProcess> StartLink(const Link& link);
  // Ends a link program the way it ends in use: Tastwerk when the host says
  // "AppClose", a bare program when its connection ends. Of Tastwerk with
  // its log on, the size its log had when it ended; the log is gone after.
  std::optional<std::uint64_t> EndLink(const Link& link, ChildProcess& client);
  // Tastwerk's diagnostic log on or off for its next start, as a user turns
  // it on: the one key in its settings file, nothing else. Off removes the
  // key and leaves the file as it was before, byte for byte. Either way no
  // log file is left from before. False when that could not be done.
  bool SwitchLog(bool on);
  // The bytes of Tastwerk's log, with its older copy should it have grown
  // that far; nothing when there is no log.
  std::optional<std::uint64_t> LogBytes() const;
  // Tastwerk with its log on, connected and idle, in as many windows as
  // the others have and as long: alone, since one copy of Tastwerk runs at
  // a time. Its figures go to `kTastwerkLog` of each.
  void IdleWithLog(ByRun& wakeups, ByRun& cpuMs);
  // A smoke run is too short for its times to mean anything: it judges
  // only what arrived.
  Verdict Target(bool met) const {
    if (options_.smoke) return Verdict::kNone;
    return met ? Verdict::kMet : Verdict::kMissed;
  }
  void Fail(const std::string& what) {
    std::cerr << "tastwerk-bench: " << what << "\n";
    delivered_ = false;
  }

  struct Round {
    Delivery delivery;
    std::size_t overwritten = 0;
    std::vector<Record> records;
    std::vector<std::int64_t> sendStamps;
    // Linux run time per text of the link program and of the wineserver.
    std::optional<double> cpuPerTextUs, wineserverPerTextUs;
    // Of Tastwerk with its log on: what the log grew by from the first
    // press to the last text's arrival, and its size when Tastwerk ended.
    std::optional<std::uint64_t> logBytesForPresses, logBytesAtEnd;
  };
  // Runs `presses` through one link program, the server sending them after
  // `commands` (its script, without the wait for the client).
  std::optional<Round> RunLink(const Link& link, const std::vector<Press>& presses, const std::string& commands,
                               std::chrono::milliseconds deadline);

  Options options_;
  Sizes sizes_;
  TempFolder work_;
  std::string workName_;  // the work folder's own name, which only our copies have on their command lines
  std::wstring tastwerk_, server_, bareStart_, bareStartDlls_, commandsFile_, moduleDir_;
  std::wstring settingsFile_, logFile_;
  std::string settingsBytes_;  // the settings file as Tastwerk has it with the log off
  std::vector<std::wstring> bareLinks_;  // by link; empty for Tastwerk
  std::optional<int> wineserverPid_;
  Host host_;
  int files_ = 0;
  bool delivered_ = true;
  Report report_;
  std::vector<double> latencies_[kLinkCount];  // all runs'
  std::optional<std::uint64_t> idleLogBytes_;  // what the log grew by while idle
};

bool Bench::Prepare() {
  // Copies of our own: their folder tells their Unix processes apart from
  // those of anyone else's run on this machine, and a build running beside
  // us cannot swap a program in the middle of a measurement.
  workName_ = Narrow(work_.path().substr(work_.path().find_last_of(L'\\') + 1));
  const auto copy = [&](const std::wstring& from, const std::wstring& name, std::wstring& to) {
    to = Work(name);
    if (::CopyFileW(from.c_str(), to.c_str(), FALSE)) return true;
    std::cerr << "tastwerk-bench: cannot copy " << Narrow(from) << "\n";
    return false;
  };
  std::wstring refhost;
  if (!copy(options_.tastwerk, L"tastwerk.exe", tastwerk_) || !copy(options_.refhost, L"refhost.exe", refhost) ||
      !copy(options_.server, L"winlirc-server.exe", server_) ||
      !copy(options_.bareStart, L"bench-bare-start.exe", bareStart_) ||
      !copy(options_.bareStartDlls, L"bench-bare-start-dlls.exe", bareStartDlls_)) {
    return false;
  }
  bareLinks_.resize(kLinkCount);
  for (std::size_t l = 0; l < kLinkCount; ++l) {
    if (kLinks[l].arguments && !copy(options_.bareLink, BareLinkName(kLinks[l]), bareLinks_[l])) return false;
  }
  // The bare programs' key map: each button's command, as Tastwerk has it.
  std::string commands;
  for (const auto& [button, command] : Buttons()) commands += button + "\t" + command + "\n";
  commandsFile_ = Work(L"commands.txt");
  if (!WriteFile(commandsFile_, commands)) {
    std::cerr << "tastwerk-bench: cannot write the commands file\n";
    return false;
  }
  wineserverPid_ = FindWineserver();
  const tastwerk::ModulePaths paths = tastwerk::InitPaths(tastwerk::GetSpecialFolder(CSIDL_APPDATA));
  moduleDir_ = paths.moduleDir;
  std::filesystem::remove_all(std::filesystem::path(moduleDir_));
  if (!host_.Start(refhost, work_)) {
    std::cerr << "tastwerk-bench: the reference host did not come up\n";
    return false;
  }
  // No WinLIRC to start: the server is started by us, and an empty path
  // makes Tastwerk neither start nor close one.
  tastwerk::ProfileIniStore ini;
  settingsFile_ = paths.SettingsFile();
  logFile_ = paths.LogFile();
  if (!tastwerk::WriteSettings(ini, settingsFile_, BenchKeyMap(), L"")) {
    std::cerr << "tastwerk-bench: cannot write the settings file\n";
    return false;
  }
  settingsBytes_ = tastwerk::testing::ReadWholeFile(settingsFile_).value_or("");

  SYSTEM_INFO system;
  ::GetNativeSystemInfo(&system);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
  std::string wine = "no";
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (const FARPROC version = ntdll ? ::GetProcAddress(ntdll, "wine_get_version") : nullptr) {
    wine = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(version))();
  }
  report_.title = options_.smoke ? "Tastwerk benchmark (smoke run)" : "Tastwerk benchmark";
  report_.header = {
      std::string("run: ") + date + ", " + std::to_string(system.dwNumberOfProcessors) + " cores, Wine " + wine,
      "floor: a bare program that does the host's protocol and nothing else: reads the socket and, for each "
      "line, asks whether the host's window is empty (WM_GETTEXT, again every 10 ms while it is not, 255 times "
      "at most) and writes the frame Tastwerk writes (WM_SETTEXT)",
      "bare relay: writes each line into the host's window as it comes, without asking",
      "all built with the same flags and measured in the same run, taking turns; each figure is the median of " +
          std::to_string(sizes_.runs) + (sizes_.runs == 1 ? " run" : " runs, with their spread (min–max)"),
  };
  if (options_.smoke) report_.header.push_back("smoke run: what arrived is checked; times are too short to judge");
  return true;
}

std::optional<ChildProcess> Bench::StartServer(const std::wstring& script, std::wstring& stamps, std::wstring& log) {
  stamps = NextFile(L"server-stamps");
  log = NextFile(L"server-log");
  std::wstring commandLine = Quoted(server_) + L" --stdin --stamps " + Quoted(stamps) + L" --log " + Quoted(log);
  if (!script.empty()) commandLine += L" --script " + Quoted(script);
  auto server = ChildProcess::Start(commandLine, true);
  if (!server || !tastwerk::testing::PollUntil([&] { return FileHas(log, "listening on"); }, 30s)) {
    Fail("the WinLIRC-protocol server did not start listening");
    return std::nullopt;
  }
  return server;
}

std::optional<ChildProcess> Bench::StartLink(const Link& link) {
  if (link.arguments == nullptr) {
    if (!SwitchLog(link.logOn)) {
      Fail(std::string("cannot turn Tastwerk's log ") + (link.logOn ? "on" : "off"));
      return std::nullopt;
    }
    return ChildProcess::Start(Quoted(tastwerk_) + L" /Mod");
  }
  const std::size_t index = static_cast<std::size_t>(&link - kLinks);
  std::wstring commandLine =
      Quoted(bareLinks_[index]) + L" --host " + std::to_wstring(host_.handle()) + L" " + link.arguments;
  if (link.framed) commandLine += L" --commands " + Quoted(commandsFile_);
  return ChildProcess::Start(commandLine);
}

std::optional<std::uint64_t> Bench::EndLink(const Link& link, ChildProcess& client) {
  if (link.arguments == nullptr) host_.Tell("say AppClose");
  if (!client.WaitForExit(15s)) {
    Fail(std::string(link.name) + " did not end; ended by force");
    client.Terminate();
  }
  if (link.arguments != nullptr) return std::nullopt;
  const std::optional<std::uint64_t> logBytes = LogBytes();
  if (link.logOn && !logBytes) Fail("Tastwerk with its log on wrote no log");
  if (!link.logOn && logBytes) Fail("Tastwerk with its log off wrote a log");
  if (!SwitchLog(false)) Fail("cannot turn Tastwerk's log off again");
  return link.logOn ? logBytes : std::nullopt;
}

bool Bench::SwitchLog(bool on) {
  for (const std::wstring& file : {logFile_, tastwerk::FileLog::OlderCopyOf(logFile_)}) {
    if (!::DeleteFileW(file.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  }
  if (on) {
    tastwerk::ProfileIniStore ini;
    return ini.Write(settingsFile_, tastwerk::kDiagnosisSection, tastwerk::kLogKey, L"1") &&
           tastwerk::ReadLogSwitch(ini, settingsFile_);
  }
  // The section is the bench's own and holds only that key, so it goes with
  // it, and the file is again the one the log-off runs read.
  ::WritePrivateProfileStringW(tastwerk::kDiagnosisSection, nullptr, nullptr, settingsFile_.c_str());
  return tastwerk::testing::ReadWholeFile(settingsFile_).value_or("") == settingsBytes_;
}

std::optional<std::uint64_t> Bench::LogBytes() const {
  std::optional<std::uint64_t> bytes;
  for (const std::wstring& file : {logFile_, tastwerk::FileLog::OlderCopyOf(logFile_)}) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) continue;
    bytes = bytes.value_or(0) + ((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }
  return bytes;
}

std::optional<Bench::Round> Bench::RunLink(const Link& link, const std::vector<Press>& presses,
                                           const std::string& commands, std::chrono::milliseconds deadline) {
  const std::wstring script = NextFile(L"script");
  // The pause lets us take the CPU readings before the first press.
  WriteFile(script, "wait-clients 1 60000\nsleep 1000\n" + commands);
  std::wstring stamps, log;
  auto server = StartServer(script, stamps, log);
  if (!server) return std::nullopt;
  std::size_t base = host_.Count();
  auto client = StartLink(link);
  if (!client) {
    Fail(std::string("cannot start ") + link.name);
    return std::nullopt;
  }
  std::string box;
  if (link.arguments == nullptr) {
    // Tastwerk greets the host first; the number before "|" is its box.
    if (host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
      Fail("Tastwerk did not register with the host");
      client->Terminate();
      return std::nullopt;
    }
    const std::string greeting = host_.Read(base, base + 1).front().text;
    box = greeting.substr(0, greeting.find('|'));
    ++base;
  }
  const auto unixPid = UnixPid(link);
  const auto handle = QueryHandle(*client);
  const CpuUse clientBefore = ReadCpuUse(handle.get(), unixPid), serverBefore = ReadCpuUse(nullptr, wineserverPid_);
  const std::optional<std::uint64_t> logBefore = link.logOn ? LogBytes() : std::nullopt;
  const bool beforeFirstPress = host_.Count() == base;
  const std::size_t arrived = host_.WaitFor(base + presses.size(), 10s, deadline);
  const CpuUse clientAfter = ReadCpuUse(handle.get(), unixPid), serverAfter = ReadCpuUse(nullptr, wineserverPid_);
  // Tastwerk writes a press's lines before its text goes to the host, so
  // with the last text in, the presses' lines are all there.
  const std::optional<std::uint64_t> logAfter = link.logOn ? LogBytes() : std::nullopt;
  server->WriteLine("exit");
  server->WaitForExit(15s);

  Round round;
  round.logBytesAtEnd = EndLink(link, *client);
  if (beforeFirstPress) round.logBytesForPresses = Growth(logBefore, logAfter);
  round.records = host_.Read(base, arrived);
  round.sendStamps = ReadSendStamps(stamps);
  std::vector<std::string> texts;
  for (const Record& record : round.records) {
    texts.push_back(record.text);
    round.overwritten += record.overwrote ? 1 : 0;
  }
  // A bare program frames with its own box, which only its texts tell.
  if (link.arguments != nullptr && link.framed && !texts.empty()) box = texts.front().substr(0, texts.front().find('|'));
  round.delivery = CompareDelivery(ExpectedTexts(presses, link, box), texts);
  const auto perText = [&](const CpuUse& before, const CpuUse& after) -> std::optional<double> {
    if (!beforeFirstPress || !before.linuxMs || !after.linuxMs || presses.empty()) return std::nullopt;
    return (*after.linuxMs - *before.linuxMs) * 1000.0 / static_cast<double>(presses.size());
  };
  round.cpuPerTextUs = perText(clientBefore, clientAfter);
  round.wineserverPerTextUs = perText(serverBefore, serverAfter);
  // The end of a round: whatever is left of the last text goes.
  host_.Tell("clear");
  return round;
}

void Bench::Latency() {
  const std::vector<Press> presses = MakePresses(sizes_.latencyPresses / sizes_.latencyRounds, 1);
  std::string commands;
  for (const Press& press : presses) {
    commands += "send " + outside::EscapeBytes(press.line) + "\nsleep " + std::to_string(sizes_.pressGapMs) + "\n";
  }
  const auto deadline = std::chrono::milliseconds(60'000 + presses.size() * 50);
  const std::size_t pressesPerRun = presses.size() * static_cast<std::size_t>(sizes_.latencyRounds);
  ByRun median(kLinkCount, sizes_.runs), p90(kLinkCount, sizes_.runs), p99(kLinkCount, sizes_.runs),
      max(kLinkCount, sizes_.runs), cpu(kLinkCount, sizes_.runs), wineserver(kLinkCount, sizes_.runs),
      logPerPress(kLinkCount, sizes_.runs), logAtEnd(kLinkCount, sizes_.runs);
  bool exact[kLinkCount];
  std::fill(std::begin(exact), std::end(exact), true);
  for (int run = 0; run < sizes_.runs; ++run) {
    // What each program's rounds of this run gave, summed.
    struct RunSums {
      std::vector<double> samples;
      double cpu = 0, wineserver = 0;
      int cpuRounds = 0, wineserverRounds = 0;
      std::uint64_t logBytes = 0, logBytesAtEnd = 0;
      bool logged = false, loggedAtEnd = false;
    } sums[kLinkCount];
    for (int round = 0; round < sizes_.latencyRounds; ++round) {
      for (std::size_t l = 0; l < kLinkCount; ++l) {
        if (!exact[l]) continue;
        const auto result = RunLink(kLinks[l], presses, commands, deadline);
        // One send per press, so the i-th send is the i-th press.
        if (!result || !result->delivery.Exact() || result->overwritten != 0 ||
            result->sendStamps.size() != presses.size()) {
          exact[l] = false;
          if (result) {
            Fail(std::string("latency: ") + kLinks[l].name + " delivered " +
                 std::to_string(result->delivery.received) + " of " + std::to_string(presses.size()) +
                 ", first difference at " + std::to_string(result->delivery.firstDifference));
          }
          continue;
        }
        RunSums& sum = sums[l];
        for (std::size_t i = 0; i < presses.size(); ++i) {
          sum.samples.push_back(static_cast<double>(result->records[i].arrivedNs - result->sendStamps[i]) * kUs);
        }
        if (result->cpuPerTextUs) {
          sum.cpu += *result->cpuPerTextUs;
          ++sum.cpuRounds;
        }
        if (result->wineserverPerTextUs) {
          sum.wineserver += *result->wineserverPerTextUs;
          ++sum.wineserverRounds;
        }
        if (result->logBytesForPresses) {
          sum.logBytes += *result->logBytesForPresses;
          sum.logged = true;
        }
        if (result->logBytesAtEnd) {
          sum.logBytesAtEnd += *result->logBytesAtEnd;
          sum.loggedAtEnd = true;
        }
      }
    }
    for (std::size_t l = 0; l < kLinkCount; ++l) {
      const RunSums& sum = sums[l];
      if (!exact[l] || sum.samples.size() != pressesPerRun) continue;
      latencies_[l].insert(latencies_[l].end(), sum.samples.begin(), sum.samples.end());
      const Summary summary = Summarize(sum.samples);
      median.Set(l, run, summary.median);
      p90.Set(l, run, summary.p90);
      p99.Set(l, run, summary.p99);
      max.Set(l, run, summary.max);
      if (sum.cpuRounds != 0) cpu.Set(l, run, sum.cpu / sum.cpuRounds);
      if (sum.wineserverRounds != 0) wineserver.Set(l, run, sum.wineserver / sum.wineserverRounds);
      if (sum.logged) logPerPress.Set(l, run, static_cast<double>(sum.logBytes) / static_cast<double>(pressesPerRun));
      if (sum.loggedAtEnd) logAtEnd.Set(l, run, static_cast<double>(sum.logBytesAtEnd) / sizes_.latencyRounds);
    }
  }

  const std::string what = "one press, server write to host window (" + std::to_string(pressesPerRun) + " a run, in " +
                           std::to_string(sizes_.latencyRounds) + " rounds):";
  if (median.Of(kTastwerk).empty() || median.Of(kFloor).empty()) {
    Row failed{what + " latency", "us"};
    failed.verdict = Verdict::kFailed;
    report_.rows.push_back(failed);
    return;
  }
  Row medianRow = median.MakeRow(what + " median", "us");
  medianRow.ratio = median.RatioFigure(kTastwerk, kFloor);
  const std::vector<double> ratios = median.Ratios(kTastwerk, kFloor);
  medianRow.target = "<= 1.05 × floor in every run";
  medianRow.verdict = Target(ratios.size() == static_cast<std::size_t>(sizes_.runs) &&
                             std::all_of(ratios.begin(), ratios.end(), [](double r) { return r <= 1.05; }));
  Row p90Row = p90.MakeRow(what + " p90", "us");
  p90Row.ratio = p90.RatioFigure(kTastwerk, kFloor);
  Row p99Row = p99.MakeRow(what + " p99", "us");
  p99Row.added = p99.DifferenceFigure(kTastwerk, kFloor);
  p99Row.target = "<= floor + 150 us";
  p99Row.verdict = Target(p99Row.added && p99Row.added->median <= 150);
  Row maxRow = max.MakeRow(what + " max", "us");
  maxRow.added = max.DifferenceFigure(kTastwerk, kFloor);
  if (!exact[kTastwerk] || !exact[kFloor]) medianRow.verdict = p99Row.verdict = Verdict::kFailed;
  for (Row* row : {&medianRow, &p90Row, &p99Row, &maxRow}) report_.rows.push_back(*row);

  // The same presses through Tastwerk with its log on, against Tastwerk with
  // it off, run by run.
  Row logMedianRow{what + " median, log on", "us"};
  logMedianRow.tastwerk = median.FigureOf(kTastwerkLog);
  logMedianRow.ratio = median.RatioFigure(kTastwerkLog, kTastwerk);
  logMedianRow.comparedWith = "log off";
  Row logP99Row{what + " p99, log on", "us"};
  logP99Row.tastwerk = p99.FigureOf(kTastwerkLog);
  logP99Row.added = p99.DifferenceFigure(kTastwerkLog, kTastwerk);
  logP99Row.comparedWith = "log off";
  if (!exact[kTastwerkLog]) logMedianRow.verdict = logP99Row.verdict = Verdict::kFailed;
  const auto perPress = logPerPress.FigureOf(kTastwerkLog);
  const auto atEnd = logAtEnd.FigureOf(kTastwerkLog);
  if (exact[kTastwerkLog] && (!perPress || perPress->min <= 0)) {
    Fail("latency: Tastwerk with its log on logged nothing for its presses");
  }
  logMedianRow.note =
      "Tastwerk with \"Protokoll=1\" in section [Diagnose] of its settings file, the one key the bench adds, "
      "in the same runs, its turn after the others'; compared with Tastwerk with its log off, run by run. With "
      "the log off nothing else changes: the key is removed again, the settings file is then the same byte for "
      "byte, no log file appears, and the log-off figures are the Tastwerk rows above. The log took " +
      (perPress ? FormatFigure(*perPress) : std::string("-")) + " bytes per press (from the first press to the "
      "last text's arrival, " + std::to_string(presses.size()) + " presses a round), " +
      (atEnd ? FormatFigure(*atEnd) : std::string("-")) +
      " bytes a round with its lines at start and end; it is deleted after each round";
  report_.rows.push_back(logMedianRow);
  report_.rows.push_back(logP99Row);

  report_.findings.push_back("median latency by step, from the floor to Tastwerk: " + median.Steps("us"));
  report_.findings.push_back("p99 latency by step: " + p99.Steps("us"));
  if (const auto check = median.DifferenceFigure(kFloor, kRelay)) {
    report_.findings.push_back("the floor against the bare relay, median latency: " + FormatFigure(*check, true) +
                               " us, what asking for the host's empty window (one WM_GETTEXT per text) and "
                               "framing cost");
  }
  if (const auto handOver = median.DifferenceFigure(kFloorThread, kFloor)) {
    report_.findings.push_back("the floor with socket events as window messages and a hand-over of each text to a "
                               "writer thread (Tastwerk's way before it read on its host thread), median latency: " +
                               FormatFigure(*handOver, true) + " us over the floor");
  }
  report_.findings.push_back(CpuFinding("per press", cpu, wineserver));
}

void Bench::Burst() {
  const std::vector<Press> presses = MakePresses(sizes_.burstLines, 2);
  const std::string commands = FloodCommands(presses, 4096);
  ByRun time(kLinkCount, sizes_.runs), share(kLinkCount, sizes_.runs), cpu(kLinkCount, sizes_.runs),
      wineserver(kLinkCount, sizes_.runs);
  bool exact[kLinkCount];
  std::fill(std::begin(exact), std::end(exact), true);
  for (int run = 0; run < sizes_.runs; ++run) {
    for (std::size_t l = 0; l < kTastwerkLog; ++l) {
      const auto result = RunLink(kLinks[l], presses, commands, 120s);
      if (!result) {
        exact[l] = false;
        continue;
      }
      const Delivery& d = result->delivery;
      share.Set(l, run,
                d.sent == 0 ? 0.0
                            : 100.0 * static_cast<double>(d.Exact() && result->overwritten == 0 ? d.sent : d.matchedInOrder) /
                                  static_cast<double>(d.sent));
      if (!d.Exact() || result->overwritten != 0) {
        exact[l] = false;
        Fail(std::string("burst: ") + kLinks[l].name + " delivered " + std::to_string(d.matchedInOrder) + " of " +
             std::to_string(presses.size()) + " in order (" + std::to_string(d.received) + " texts, " +
             std::to_string(result->overwritten) + " overwritten)");
        continue;
      }
      if (!result->sendStamps.empty() && !result->records.empty()) {
        time.Set(l, run, static_cast<double>(result->records.back().arrivedNs - result->sendStamps.front()) * kMs);
      }
      if (result->cpuPerTextUs) cpu.Set(l, run, *result->cpuPerTextUs);
      if (result->wineserverPerTextUs) wineserver.Set(l, run, *result->wineserverPerTextUs);
    }
  }
  const std::string what = "burst of " + std::to_string(sizes_.burstLines) + " lines:";
  Row timeRow = time.MakeRow(what + " time for all", "ms");
  timeRow.ratio = time.RatioFigure(kTastwerk, kFloor);
  timeRow.target = "<= 1.1 × floor";
  timeRow.verdict = exact[kTastwerk] ? Target(timeRow.ratio && timeRow.ratio->median <= 1.1) : Verdict::kFailed;
  report_.rows.push_back(timeRow);
  Row order = share.MakeRow(what + " delivered, in order, once each", "%");
  order.target = "100 % in every run";
  order.verdict = exact[kTastwerk] ? Verdict::kMet : Verdict::kFailed;
  report_.rows.push_back(order);

  report_.findings.push_back("burst time by step: " + time.Steps("ms"));
  report_.findings.push_back(CpuFinding("per line of a burst", cpu, wineserver, kTastwerkLog));
}

void Bench::IdleWithLog(ByRun& wakeups, ByRun& cpuMs) {
  std::wstring stamps, log;
  auto server = StartServer(L"", stamps, log);
  if (!server) return;
  const Link& link = kLinks[kTastwerkLog];
  const std::size_t base = host_.Count();
  auto tastwerk = StartLink(link);
  if (!tastwerk || host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
    Fail("idle: Tastwerk with its log on did not come up");
  } else {
    server->WriteLine("wait-clients 1 60000");
    if (!tastwerk::testing::PollUntil([&] { return FileHas(log, "wait-clients 1: 1 connected"); }, 70s)) {
      Fail("idle: Tastwerk with its log on did not connect");
    } else {
      const auto handle = QueryHandle(*tastwerk);
      const std::vector<std::optional<int>> pids = {UnixPid(link)};
      ::Sleep(static_cast<DWORD>(sizes_.settleMs));
      const std::optional<std::uint64_t> logBefore = LogBytes();
      for (int run = 0; run < sizes_.runs; ++run) {
        WakeupSampler sampler(pids);
        const CpuUse before = ReadCpuUse(handle.get(), pids[0]);
        sampler.Run(sizes_.idleMs, kWakeupSampleMs);
        const CpuUse after = ReadCpuUse(handle.get(), pids[0]);
        if (before.linuxMs && after.linuxMs) cpuMs.Set(kTastwerkLog, run, *after.linuxMs - *before.linuxMs);
        if (const auto result = sampler.Results().front()) {
          wakeups.Set(kTastwerkLog, run, static_cast<double>(result->wakeups));
        }
      }
      const std::optional<std::uint64_t> logAfter = LogBytes();
      idleLogBytes_ = Growth(logBefore, logAfter);
    }
  }
  if (tastwerk) EndLink(link, *tastwerk);
  server->WriteLine("exit");
  server->WaitForExit(15s);
}

void Bench::IdleAndStall() {
  // Tastwerk with its log on first, then Tastwerk as it is, with the bare
  // programs beside it.
  ByRun wakeups(kLinkCount, sizes_.runs), switches(kLinkCount, sizes_.runs), cpuMs(kLinkCount, sizes_.runs);
  IdleWithLog(wakeups, cpuMs);
  std::wstring stamps, log;
  auto server = StartServer(L"", stamps, log);
  if (!server) return;
  const std::size_t base = host_.Count();
  auto tastwerk = StartLink(kLinks[kTastwerk]);
  auto floor = StartLink(kLinks[kFloor]);
  auto relay = StartLink(kLinks[kRelay]);
  if (!tastwerk || !floor || !relay || host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
    Fail("idle: Tastwerk or the bare programs did not come up");
    return;
  }
  server->WriteLine("wait-clients 3 60000");
  if (!tastwerk::testing::PollUntil([&] { return FileHas(log, "wait-clients 3: 3 connected"); }, 70s)) {
    Fail("idle: Tastwerk and the bare programs did not all connect");
    return;
  }
  const ChildProcess* const children[] = {&*tastwerk, &*floor, &*relay};  // by link: kTastwerk, kFloor, kRelay
  std::vector<tastwerk::UniqueHandle> handles;
  std::vector<std::optional<int>> pids;
  for (std::size_t l = 0; l < std::size(children); ++l) {
    handles.push_back(QueryHandle(*children[l]));
    pids.push_back(UnixPid(kLinks[l]));
  }

  // Idle: connected, nothing arrives; one window per run, back to back.
  ::Sleep(static_cast<DWORD>(sizes_.settleMs));
  struct ThreadFigures {
    bool main = false;
    ByRun wakeups{1, 0}, switches{1, 0};
  };
  std::vector<std::pair<int, ThreadFigures>> tastwerkThreads;
  for (int run = 0; run < sizes_.runs; ++run) {
    WakeupSampler sampler(pids);
    std::vector<CpuUse> before;
    for (std::size_t l = 0; l < pids.size(); ++l) before.push_back(ReadCpuUse(handles[l].get(), pids[l]));
    sampler.Run(sizes_.idleMs, kWakeupSampleMs);
    const auto results = sampler.Results();
    for (std::size_t l = 0; l < pids.size(); ++l) {
      const CpuUse after = ReadCpuUse(handles[l].get(), pids[l]);
      if (before[l].linuxMs && after.linuxMs) cpuMs.Set(l, run, *after.linuxMs - *before[l].linuxMs);
      if (!results[l]) continue;
      wakeups.Set(l, run, static_cast<double>(results[l]->wakeups));
      switches.Set(l, run, static_cast<double>(results[l]->switches));
    }
    if (!results[kTastwerk]) continue;
    for (const WakeupSampler::Thread& thread : results[kTastwerk]->threads) {
      auto known = std::find_if(tastwerkThreads.begin(), tastwerkThreads.end(),
                                [&](const auto& t) { return t.first == thread.tid; });
      if (known == tastwerkThreads.end()) {
        tastwerkThreads.push_back({thread.tid, {thread.main, ByRun(1, sizes_.runs), ByRun(1, sizes_.runs)}});
        known = tastwerkThreads.end() - 1;
      }
      known->second.wakeups.Set(0, run, static_cast<double>(thread.wakeups));
      known->second.switches.Set(0, run, static_cast<double>(thread.switches));
    }
  }
  const MemoryUse idleMemory = ReadMemoryUse(handles[kTastwerk].get());
  floor->Terminate();
  relay->Terminate();

  const double perTenSeconds = 10'000.0 / sizes_.idleMs;
  const std::string idle = "idle " + std::to_string(sizes_.idleMs / 1000) + " s, connected:";
  Row wakeupRow = wakeups.MakeRow(idle + " wake-ups", "count");
  wakeupRow.added = wakeups.DifferenceFigure(kTastwerk, kFloor);
  wakeupRow.target = "<= 2 per 10 s (the 5-s host watch)";
  wakeupRow.verdict = wakeupRow.tastwerk ? Target(wakeupRow.tastwerk->median * perTenSeconds <= 2) : Verdict::kNone;
  wakeupRow.note = "a wake-up is a spell in which a thread of the program ran after it had slept through at least "
                   "one sample; every thread's context switches are read every " +
                   std::to_string(kWakeupSampleMs) + " ms through /proc";
  report_.rows.push_back(wakeupRow);
  Row switchRow = switches.MakeRow(idle + " context switches (Linux, all threads)", "count");
  switchRow.added = switches.DifferenceFigure(kTastwerk, kFloor);
  switchRow.note = "under Wine one wake-up takes several: every call into the wineserver waits for its reply";
  report_.rows.push_back(switchRow);
  Row cpuRow = cpuMs.MakeRow(idle + " CPU time (Linux, all threads)", "ms");
  cpuRow.added = cpuMs.DifferenceFigure(kTastwerk, kFloor);
  cpuRow.target = "< 1 ms per 10 s";
  cpuRow.verdict = cpuRow.tastwerk ? Target(cpuRow.tastwerk->median * perTenSeconds < 1) : Verdict::kNone;
  report_.rows.push_back(cpuRow);
  Row logWakeupRow{idle + " wake-ups, log on", "count"};
  logWakeupRow.tastwerk = wakeups.FigureOf(kTastwerkLog);
  logWakeupRow.added = wakeups.DifferenceFigure(kTastwerkLog, kTastwerk);
  logWakeupRow.comparedWith = "log off";
  logWakeupRow.note = "Tastwerk with its log on, started alone before the others (one copy of Tastwerk runs at a "
                      "time) and idle in as many windows of the same length; compared with Tastwerk with its log "
                      "off, window by window. The log grew by " +
                      (idleLogBytes_ ? std::to_string(*idleLogBytes_) : std::string("-")) +
                      " bytes in all its idle windows";
  report_.rows.push_back(logWakeupRow);
  Row logCpuRow{idle + " CPU time (Linux, all threads), log on", "ms"};
  logCpuRow.tastwerk = cpuMs.FigureOf(kTastwerkLog);
  logCpuRow.added = cpuMs.DifferenceFigure(kTastwerkLog, kTastwerk);
  logCpuRow.comparedWith = "log off";
  report_.rows.push_back(logCpuRow);
  if (!tastwerkThreads.empty()) {
    std::stable_partition(tastwerkThreads.begin(), tastwerkThreads.end(), [](const auto& t) { return t.second.main; });
    std::string threads = "idle, Tastwerk's threads (median of runs):";
    int number = 0;
    for (const auto& [tid, figures] : tastwerkThreads) {
      const auto w = figures.wakeups.FigureOf(0), s = figures.switches.FigureOf(0);
      threads += std::string(number == 0 ? " " : "; ") +
                 (figures.main ? std::string("main thread") : "thread " + std::to_string(number + 1)) + " " +
                 (w ? FormatFigure(*w) : std::string("-")) + " wake-ups, " + (s ? FormatFigure(*s) : std::string("-")) +
                 " context switches";
      ++number;
    }
    report_.findings.push_back(threads);
  }

  // Stall: the host stops emptying its window while a flood arrives, then
  // resumes. Twice, the second flood three times the first: memory that
  // holds on to what arrives grows with the flood, a bounded queue does not.
  const auto feed = [&server](const std::string& commands) {
    // From a thread of its own: the server may stop reading its input while
    // its sends wait for Tastwerk, and we have to keep measuring.
    return std::thread([&server, commands] {
      std::istringstream lines(commands);
      for (std::string line; std::getline(lines, line);) {
        if (!server->WriteLine(line)) return;
      }
    });
  };
  const std::string greeting = host_.Read(base, base + 1).front().text;
  const std::string box = greeting.substr(0, greeting.find('|'));
  std::size_t previousPeak = 0, previousFlood = 0;
  for (const std::size_t lines : {sizes_.stallLines, sizes_.stallLines * 3}) {
    const std::vector<Press> presses = MakePresses(lines, static_cast<unsigned>(lines));
    host_.Tell("clear-after never");
    ::Sleep(100);  // the host takes its commands from another thread
    const std::size_t stallBase = host_.Count();
    const std::int64_t stallStart = outside::ClockNanoseconds();
    std::thread feeder = feed(FloodCommands(presses, 4096));
    std::size_t peak = idleMemory.workingSet;
    const double stallEnd = tastwerk::testing::NowMs() + sizes_.stallMs;
    while (tastwerk::testing::NowMs() < stallEnd) {
      peak = std::max(peak, ReadMemoryUse(handles[kTastwerk].get()).workingSet);
      ::Sleep(20);
    }
    const std::int64_t resumed = outside::ClockNanoseconds();
    host_.Tell("clear-after 0");
    const std::size_t arrived = host_.WaitFor(stallBase + presses.size(), kQuietAfterStall, 180s);
    feeder.join();
    peak = std::max(peak, ReadMemoryUse(handles[kTastwerk].get()).workingSet);

    std::vector<std::string> texts;
    std::size_t overwritten = 0;
    for (const Record& record : host_.Read(stallBase, arrived)) {
      texts.push_back(record.text);
      overwritten += record.overwrote ? 1 : 0;
    }
    const Delivery delivery = CompareDelivery(ExpectedTexts(presses, kLinks[kTastwerk], box), texts);
    std::size_t floodBytes = 0;
    for (const Press& press : presses) floodBytes += press.line.size();
    // How far the server had got when the host resumed: the rest was still
    // waiting in the server, held back by TCP.
    std::size_t sentBeforeResume = 0;
    for (const auto& [at, bytes] : ReadSends(stamps)) {
      if (at >= stallStart && at < resumed) sentBeforeResume += bytes;
    }

    const std::string stall = "host stall, " + std::to_string(lines) + " lines (one run):";
    Row memory{stall + " working set, peak", "KiB"};
    memory.tastwerk = One(static_cast<double>(peak / 1024));
    const std::string growth = "Tastwerk's idle working set was " + Kib(idleMemory.workingSet) +
                               " (GetProcessMemoryInfo), so the peak is " +
                               (peak >= idleMemory.workingSet ? "+" + Kib(peak - idleMemory.workingSet)
                                                              : "-" + Kib(idleMemory.workingSet - peak));
    if (previousFlood == 0) {
      memory.note = growth + "; the flood is " + Kib(floodBytes) + ", of which " + Kib(sentBeforeResume) +
                    " had left the server when the host resumed";
    } else {
      // Holding on to the flood would add at least the bytes of the larger
      // flood; half of that is far above what page noise adds.
      const std::size_t allowance = (floodBytes - previousFlood) / 2;
      memory.target = "peak not above the smaller flood's + " + Kib(allowance);
      memory.verdict = Target(peak <= previousPeak + allowance);
      memory.note = growth + "; a flood of " + Kib(floodBytes) + " (" + Kib(sentBeforeResume) +
                    " had left the server when the host resumed), " + Kib(floodBytes - previousFlood) +
                    " more than the first; the peak rose by " +
                    (peak > previousPeak ? Kib(peak - previousPeak) : std::string("0 KiB"));
    }
    report_.rows.push_back(memory);
    previousPeak = std::max(previousPeak, peak);
    previousFlood = floodBytes;

    Row order{stall + " texts that reached the host, in order", "count"};
    order.tastwerk = One(static_cast<double>(delivery.received));
    order.target = "in order, none twice";
    order.verdict = delivery.InOrderSubset() ? Verdict::kMet : Verdict::kFailed;
    order.note = std::to_string(delivery.matchedInOrder) + " of " + std::to_string(presses.size()) + " in order; " +
                 std::to_string(overwritten) +
                 " replaced a text the stalled host had not taken, once Tastwerk's wait for it ran out";
    if (!delivery.InOrderSubset()) Fail("stall: texts reached the host out of order or twice");
    report_.rows.push_back(order);
  }

  // Responsive while stalled: the host stalls again under a new flood, and
  // says "AppClose" while Tastwerk waits for it.
  host_.Tell("clear-after never");
  ::Sleep(100);
  std::thread again = feed(FloodCommands(MakePresses(sizes_.stallLines, 4), 4096));
  ::Sleep(static_cast<DWORD>(sizes_.stallMs / 2));
  const std::int64_t asked = outside::ClockNanoseconds();
  host_.Tell("say AppClose");
  const bool ended = tastwerk->WaitForExit(30s).has_value();
  const std::int64_t gone = outside::ClockNanoseconds();
  Row close{"host stall, " + std::to_string(sizes_.stallLines) + " lines (one run): \"AppClose\" acted on (process ended)",
            "ms"};
  if (ended) close.tastwerk = One(static_cast<double>(gone - asked) * kMs);
  close.target = "<= 1000 ms";
  close.verdict = Target(ended && close.tastwerk->median <= 1000);
  if (!ended) Fail("stall: Tastwerk did not end on \"AppClose\"");
  report_.rows.push_back(close);
  if (!ended) tastwerk->Terminate();
  again.join();
  server->WriteLine("exit");
  server->WaitForExit(15s);
  host_.Tell("clear-after 0");
  host_.Tell("clear");
}

void Bench::StartUp() {
  std::wstring stamps, log;
  auto server = StartServer(L"", stamps, log);
  if (!server) return;
  // Tastwerk, the bare program started like Tastwerk (the floor here), and
  // the bare program alone.
  const std::wstring greeting = L" --host " + std::to_wstring(host_.handle());
  const struct {
    std::wstring command;
    bool isTastwerk;
  } programs[] = {
      {Quoted(tastwerk_) + L" /Mod", true},
      {Quoted(bareStartDlls_) + greeting, false},
      {Quoted(bareStart_) + greeting, false},
  };
  ByRun medians(std::size(programs), sizes_.runs);
  // The first round warms the file cache and Wine's loader and is not counted.
  for (int run = -1; run < sizes_.runs; ++run) {
    std::vector<double> times[std::size(programs)];
    for (int start = 0; start < (run < 0 ? 1 : sizes_.startsPerRun); ++start) {
      // The bare program first, as it always went; each takes its turn.
      for (std::size_t p = std::size(programs); p-- > 0;) {
        const std::size_t base = host_.Count();
        const std::int64_t started = outside::ClockNanoseconds();
        auto child = ChildProcess::Start(programs[p].command);
        if (!child || host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
          Fail("start-up: no greeting reached the host");
          return;
        }
        times[p].push_back(static_cast<double>(host_.Read(base, base + 1).front().arrivedNs - started) * kMs);
        if (programs[p].isTastwerk) host_.Tell("say AppClose");
        if (!child->WaitForExit(15s)) {
          Fail("start-up: a program did not end");
          child->Terminate();
        }
      }
    }
    if (run < 0) continue;
    for (std::size_t p = 0; p < std::size(programs); ++p) medians.Set(p, run, Median(times[p]));
  }
  server->WriteLine("exit");
  server->WaitForExit(15s);
  constexpr std::size_t kStartedLikeTastwerk = 1, kBare = 2;
  const auto tastwerk = medians.FigureOf(0), floor = medians.FigureOf(kStartedLikeTastwerk),
             bare = medians.FigureOf(kBare);
  if (!tastwerk || !floor || !bare) return;
  Row row{"start to \"Register\" at the host (median of " + std::to_string(sizes_.startsPerRun) + " starts a run)",
          "ms"};
  row.tastwerk = tastwerk;
  row.floor = floor;
  row.ratio = medians.RatioFigure(0, kStartedLikeTastwerk);
  row.target = "<= 1.25 × floor";
  row.verdict = Target(row.ratio && row.ratio->median <= 1.25);
  row.note = "the floor here is the bare start-up program started like Tastwerk: Tastwerk's manifest (common "
             "controls 6), the system DLLs it imports, the common controls and Winsock set-up; it makes one window "
             "and writes \"Register\". The same program without those took " +
             FormatFigure(*bare) + " ms";
  report_.rows.push_back(row);
  const auto dlls = medians.DifferenceFigure(kStartedLikeTastwerk, kBare), own = medians.DifferenceFigure(0, kStartedLikeTastwerk);
  report_.findings.push_back("start-up by step: bare program " + FormatFigure(*bare) +
                             " ms; + Tastwerk's manifest, system DLLs, common controls and Winsock set-up: " +
                             FormatFigure(*floor) + " ms (" + FormatFigure(*dlls, true) +
                             "); + Tastwerk's own start-up: " + FormatFigure(*tastwerk) + " ms (" +
                             FormatFigure(*own, true) + ")");
}

int Bench::Finish() {
  host_.Quit();
  std::filesystem::remove_all(std::filesystem::path(moduleDir_));
  std::filesystem::create_directories(std::filesystem::path(options_.out));
  PrintTable(std::cout, report_);
  // Unix line ends: the files go into the README and into tools on Linux.
  std::ofstream markdown(std::filesystem::path(options_.out + L"\\results.md"), std::ios::binary);
  WriteMarkdown(markdown, report_);
  std::ofstream csv(std::filesystem::path(options_.out + L"\\results.csv"), std::ios::binary);
  WriteCsv(csv, report_);
  for (std::size_t l = 0; l < kLinkCount; ++l) {
    std::ofstream data(std::filesystem::path(options_.out + L"\\latency-" + Widen(kLinks[l].key) + L".dat"),
                       std::ios::binary);
    for (const double sample : latencies_[l]) data << sample << "\n";
  }
  // The histogram's bins, empty ones too, so the picture can draw them as
  // empty. It ends a little past Tastwerk's 99th percentile; the few slower
  // presses are in the table's max.
  if (!latencies_[kTastwerk].empty()) {
    constexpr std::size_t kBins = 80;
    const double width = std::ceil(std::max(Summarize(latencies_[kTastwerk]).p99 * 1.3, 1.0) / kBins);
    std::ofstream data(std::filesystem::path(options_.out + L"\\latency-histogram.dat"), std::ios::binary);
    data << "# latency from, to (us); presses per bin, all runs: Tastwerk, floor, bare relay\n";
    const std::vector<std::size_t> counts[] = {Histogram(latencies_[kTastwerk], width, kBins),
                                               Histogram(latencies_[kFloor], width, kBins),
                                               Histogram(latencies_[kRelay], width, kBins)};
    for (std::size_t bin = 0; bin < kBins; ++bin) {
      data << width * static_cast<double>(bin) << " " << width * static_cast<double>(bin + 1);
      for (const auto& count : counts) data << " " << count[bin];
      data << "\n";
    }
  }
  std::cout << "\n"
            << (delivered_ ? "every text arrived as it should" : "SOME TEXTS DID NOT ARRIVE AS THEY SHOULD") << "\n";
  return delivered_ ? 0 : 1;
}

}  // namespace
}  // namespace bench

int wmain(int argc, wchar_t** argv) {
  // The table goes to a Linux terminal or log: "\n" stays "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  const auto options = bench::ParseOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: tastwerk-bench [--smoke] --out FOLDER --tastwerk EXE --refhost EXE --server EXE "
                 "--bare-link EXE --bare-start EXE --bare-start-dlls EXE\n";
    return 2;
  }
  bench::Bench bench(*options);
  if (!bench.Prepare()) return 1;
  bench.Latency();
  bench.Burst();
  bench.IdleAndStall();
  bench.StartUp();
  return bench.Finish();
}
