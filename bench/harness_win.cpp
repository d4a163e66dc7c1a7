// tastwerk-bench: measures Tastwerk between the WinLIRC-protocol server and
// the reference host, each figure beside the same figure of a bare program
// measured in the same run, since absolute times on a shared machine say
// little. It starts and ends every process it measures, by its handle, and
// talks only to 127.0.0.1.
//
//   tastwerk-bench [--smoke] --out FOLDER --tastwerk EXE --refhost EXE
//                  --server EXE --bare-link EXE --bare-start EXE
//                  --bare-start-dlls EXE
//
// It prints one table and writes it to FOLDER as results.md and results.csv,
// with the latency samples beside it for the histogram. --smoke runs a few
// hundred events only, to show that everything runs and arrives. The exit
// code says only whether every text arrived as it should (0) or not (1);
// times never fail a run.
#include "config/ini_file_win.h"
#include "config/paths.h"
#include "config/settings.h"
#include "remote/functions.h"
#include "remote/host_command.h"
#include "util/ansi_win.h"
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
  std::size_t latencyPresses;  // per program, over all rounds
  int latencyRounds;           // the programs take turns, round by round
  int pressGapMs;
  std::size_t burstLines;
  int burstRounds;
  std::size_t stallLines;
  int stallMs;
  int idleMs;
  int settleMs;  // a fresh process finishes starting before it is idle
  int startRounds;
};
constexpr Sizes kFullRun{2000, 2, 3, 10'000, 3, 10'000, 3000, 10'000, 2000, 30};
constexpr Sizes kSmokeRun{200, 1, 2, 300, 1, 300, 500, 1000, 300, 1};

// Tastwerk gives up waiting for a host that keeps its text after this long
// and writes anyway (255 polls 10 ms apart); a quiet spell longer than that
// means nothing more is coming.
constexpr auto kQuietAfterStall = 4000ms;
constexpr double kUs = 1e-3;  // nanoseconds to microseconds
constexpr double kMs = 1e-6;  // nanoseconds to milliseconds

// The programs that carry presses from the server to the host. The bare
// program in its three modes is the baseline and the steps from it towards
// Tastwerk's way of working, which show where the time goes.
struct Link {
  const char* name;
  const char* key;      // for file names
  const wchar_t* mode;  // of the bare program; null for Tastwerk
};
constexpr Link kBaseline{"baseline", "baseline", L"blocking"};
constexpr Link kAsync{"bare + message loop", "async", L"async"};
constexpr Link kAsyncPoll{"bare + message loop + empty check", "async-poll", L"async-poll"};
constexpr Link kTastwerk{"Tastwerk", "tastwerk", nullptr};
constexpr Link kLinks[] = {kBaseline, kAsync, kAsyncPoll, kTastwerk};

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

// Presses of the ten digits and the fourteen functions in a shuffled order,
// each a new press (repeat 00), so that a text lost, doubled or swapped shows
// as a difference from the sent order. The same seed gives the same presses.
std::vector<Press> MakePresses(std::size_t count, unsigned seed) {
  std::minstd_rand random(seed);
  std::vector<Press> presses;
  presses.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto pick = static_cast<std::size_t>(random() % (10 + tastwerk::kFunctionCount));
    std::string button, command;
    if (pick < 10) {
      button = std::to_string(pick);
      command = tastwerk::ToAnsi(std::wstring(tastwerk::kNumberCommandPrefix) + Widen(button));
    } else {
      const std::size_t function = pick - 10;
      char name[8];
      std::snprintf(name, sizeof name, "FN%02zu", function + 1);
      button = name;
      command = tastwerk::ToAnsi(tastwerk::kFunctions[function].command);
    }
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
    texts.push_back(link.mode == nullptr ? outside::EscapeBytes(box + "|" + press.command)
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

// CPU time per text over the rounds of one link program.
struct CpuPerText {
  std::vector<double> program, wineserver;
  template <typename Round>
  void Add(const Round& round) {
    if (round.cpuPerTextUs) program.push_back(*round.cpuPerTextUs);
    if (round.wineserverPerTextUs) wineserver.push_back(*round.wineserverPerTextUs);
  }
};

// Busy time tells CPU work apart from waiting: a step that adds latency but
// no CPU time adds a wait (a wake-up, a round trip through the wineserver).
std::string CpuFinding(const std::string& what, const std::vector<CpuPerText>& cpu) {
  std::string program = "CPU time " + what + " (Linux run time, median of rounds): link program",
              server = "; wineserver";
  for (std::size_t l = 0; l < std::size(kLinks); ++l) {
    const auto figure = [](const std::vector<double>& values) {
      return values.empty() ? std::string("-") : FormatNumber(Median(values)) + " us";
    };
    program += std::string(l == 0 ? " " : ", ") + kLinks[l].name + " " + figure(cpu[l].program);
    server += std::string(l == 0 ? " " : ", ") + kLinks[l].name + " " + figure(cpu[l].wineserver);
  }
  return program + server;
}

std::string Kib(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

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

  std::optional<ChildProcess> StartServer(const std::wstring& script, std::wstring& stamps, std::wstring& log);
  std::optional<ChildProcess> StartLink(const Link& link);
  // Ends a link program the way it ends in use: Tastwerk when the host says
  // "AppClose", the bare program when its connection ends.
  void EndLink(const Link& link, ChildProcess& client);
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
    // Linux run time per text of the link program and of the wineserver,
    // which carries every message and socket event between the processes.
    std::optional<double> cpuPerTextUs, wineserverPerTextUs;
  };
  // Runs `presses` through one link program, the server sending them after
  // `commands` (its script, without the wait for the client).
  std::optional<Round> RunLink(const Link& link, const std::vector<Press>& presses, const std::string& commands,
                               std::chrono::milliseconds deadline);

  Options options_;
  Sizes sizes_;
  TempFolder work_;
  std::string workName_;  // the work folder's own name, which only our copies have on their command lines
  std::wstring tastwerk_, server_, bareLink_, bareStart_, bareStartDlls_, moduleDir_;
  std::optional<int> wineserverPid_;
  Host host_;
  int files_ = 0;
  bool delivered_ = true;
  Report report_;
  std::vector<std::pair<std::string, std::vector<double>>> latencies_;
};

bool Bench::Prepare() {
  // Copies of our own: their folder tells their Unix processes apart from
  // those of anyone else's run on this machine, and a build running beside
  // us cannot swap a program in the middle of a measurement.
  workName_ = Narrow(work_.path().substr(work_.path().find_last_of(L'\\') + 1));
  const auto copy = [&](const std::wstring& from, const wchar_t* name, std::wstring& to) {
    to = Work(name);
    if (::CopyFileW(from.c_str(), to.c_str(), FALSE)) return true;
    std::cerr << "tastwerk-bench: cannot copy " << Narrow(from) << "\n";
    return false;
  };
  std::wstring refhost;
  if (!copy(options_.tastwerk, L"tastwerk.exe", tastwerk_) || !copy(options_.refhost, L"refhost.exe", refhost) ||
      !copy(options_.server, L"winlirc-server.exe", server_) ||
      !copy(options_.bareLink, L"bench-bare-link.exe", bareLink_) ||
      !copy(options_.bareStart, L"bench-bare-start.exe", bareStart_) ||
      !copy(options_.bareStartDlls, L"bench-bare-start-dlls.exe", bareStartDlls_)) {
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
  if (!tastwerk::WriteSettings(ini, paths.SettingsFile(), BenchKeyMap(), L"")) {
    std::cerr << "tastwerk-bench: cannot write the settings file\n";
    return false;
  }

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
      "baseline: a bare program built with the same flags, measured in the same run"};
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
  if (link.mode == nullptr) return ChildProcess::Start(Quoted(tastwerk_) + L" /Mod");
  return ChildProcess::Start(Quoted(bareLink_) + L" --host " + std::to_wstring(host_.handle()) + L" --mode " +
                             link.mode);
}

void Bench::EndLink(const Link& link, ChildProcess& client) {
  if (link.mode == nullptr) host_.Tell("say AppClose");
  if (!client.WaitForExit(15s)) {
    Fail(std::string(link.name) + " did not end; ended by force");
    client.Terminate();
  }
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
  if (link.mode == nullptr) {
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
  const auto unixPid =
      FindUnixProcess(workName_ + "\\" + (link.mode == nullptr ? "tastwerk.exe" : "bench-bare-link.exe"));
  const auto handle = QueryHandle(*client);
  const CpuUse clientBefore = ReadCpuUse(handle.get(), unixPid), serverBefore = ReadCpuUse(nullptr, wineserverPid_);
  const bool beforeFirstPress = host_.Count() == base;
  const std::size_t arrived = host_.WaitFor(base + presses.size(), 10s, deadline);
  const CpuUse clientAfter = ReadCpuUse(handle.get(), unixPid), serverAfter = ReadCpuUse(nullptr, wineserverPid_);
  server->WriteLine("exit");
  server->WaitForExit(15s);
  EndLink(link, *client);

  Round round;
  round.records = host_.Read(base, arrived);
  round.sendStamps = ReadSendStamps(stamps);
  std::vector<std::string> texts;
  for (const Record& record : round.records) {
    texts.push_back(record.text);
    round.overwritten += record.overwrote ? 1 : 0;
  }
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
  const std::size_t perRound = sizes_.latencyPresses / static_cast<std::size_t>(sizes_.latencyRounds);
  const std::vector<Press> presses = MakePresses(perRound, 1);
  std::string commands;
  for (const Press& press : presses) {
    commands += "send " + outside::EscapeBytes(press.line) + "\nsleep " + std::to_string(sizes_.pressGapMs) + "\n";
  }
  const auto deadline = std::chrono::milliseconds(60'000 + perRound * 50);
  std::vector<std::vector<double>> samples(std::size(kLinks));
  std::vector<CpuPerText> cpu(std::size(kLinks));
  std::vector<bool> exact(std::size(kLinks), true);
  for (int round = 0; round < sizes_.latencyRounds; ++round) {
    for (std::size_t l = 0; l < std::size(kLinks); ++l) {
      const auto result = RunLink(kLinks[l], presses, commands, deadline);
      // One send per press, so the i-th send is the i-th press.
      if (!result || !result->delivery.Exact() || result->overwritten != 0 ||
          result->sendStamps.size() != presses.size()) {
        exact[l] = false;
        if (result) {
          Fail(std::string("latency: ") + kLinks[l].name + " delivered " + std::to_string(result->delivery.received) +
               " of " + std::to_string(presses.size()) + ", first difference at " +
               std::to_string(result->delivery.firstDifference));
        }
        continue;
      }
      for (std::size_t i = 0; i < presses.size(); ++i) {
        samples[l].push_back(static_cast<double>(result->records[i].arrivedNs - result->sendStamps[i]) * kUs);
      }
      cpu[l].Add(*result);
    }
  }
  for (std::size_t l = 0; l < std::size(kLinks); ++l) latencies_.emplace_back(kLinks[l].key, samples[l]);

  const Summary tastwerk = Summarize(samples[3]), baseline = Summarize(samples[0]);
  if (tastwerk.count == 0 || baseline.count == 0) {
    Row failed{"latency of one press", "us"};
    failed.verdict = Verdict::kFailed;
    report_.rows.push_back(failed);
    return;
  }
  const std::string what = "latency of one press, " + std::to_string(sizes_.latencyPresses) + " presses,";
  const auto row = [&](const char* name, double Summary::*field) {
    Row r{what + " " + name, "us", tastwerk.*field, baseline.*field};
    r.ratio = tastwerk.*field / baseline.*field;
    r.added = tastwerk.*field - baseline.*field;
    return r;
  };
  Row median = row("median", &Summary::median);
  median.target = "ratio <= 1.1";
  median.verdict = Target(*median.ratio <= 1.1);
  Row p99 = row("p99", &Summary::p99);
  p99.target = "added < 1000 us";
  p99.verdict = Target(*p99.added < 1000);
  if (!exact[0] || !exact[3]) median.verdict = p99.verdict = Verdict::kFailed;
  report_.rows.push_back(median);
  report_.rows.push_back(row("p90", &Summary::p90));
  report_.rows.push_back(p99);
  report_.rows.push_back(row("max", &Summary::max));
  // The same comparison against a bare program that takes the same two
  // steps Tastwerk must take (socket events as messages, and the check that
  // the host has emptied its window): what is left is Tastwerk's own.
  const Summary sameSteps = Summarize(samples[2]);
  if (sameSteps.count > 0) {
    Row own{"latency median against a bare program with the same steps", "us", tastwerk.median, sameSteps.median};
    own.ratio = tastwerk.median / sameSteps.median;
    own.added = tastwerk.median - sameSteps.median;
    own.note = "the baseline column here is the bare program with a message loop and the empty check";
    report_.rows.push_back(own);
  }

  // The steps from the bare program to Tastwerk, each adding one part of
  // Tastwerk's way of working: what each adds is where the time goes.
  std::string steps = "median latency by step: bare program, blocking recv " + FormatNumber(baseline.median) + " us";
  double previous = baseline.median;
  for (std::size_t l = 1; l < std::size(kLinks); ++l) {
    const double step = Summarize(samples[l]).median;
    const char* part = l == 1   ? "socket events as window messages (WSAAsyncSelect), one thread"
                       : l == 2 ? "one WM_GETTEXT per text to see the host's window empty (Tastwerk's calls)"
                                : "Tastwerk's own handling (framing, parsing, key map, conversion)";
    steps += "; + " + std::string(part) + ": " + FormatNumber(step) + " us (" + (step >= previous ? "+" : "") +
             FormatNumber(step - previous) + ")";
    previous = step;
  }
  report_.findings.push_back(steps);
  std::string tails = "p99 latency by step:";
  for (std::size_t l = 0; l < std::size(kLinks); ++l) {
    tails += std::string(l == 0 ? " " : ", ") + kLinks[l].name + " " + FormatNumber(Summarize(samples[l]).p99) + " us";
  }
  report_.findings.push_back(tails);
  report_.findings.push_back(CpuFinding("per press", cpu));
}

void Bench::Burst() {
  const std::vector<Press> presses = MakePresses(sizes_.burstLines, 2);
  const std::string commands = FloodCommands(presses, 4096);
  std::vector<std::vector<double>> times(std::size(kLinks));
  std::vector<CpuPerText> cpu(std::size(kLinks));
  std::vector<Delivery> worst(std::size(kLinks));
  std::vector<bool> exact(std::size(kLinks), true);
  for (int round = 0; round < sizes_.burstRounds; ++round) {
    for (std::size_t l = 0; l < std::size(kLinks); ++l) {
      const auto result = RunLink(kLinks[l], presses, commands, 120s);
      if (!result) {
        exact[l] = false;
        continue;
      }
      if (!result->delivery.Exact() || result->overwritten != 0) {
        if (exact[l]) worst[l] = result->delivery;
        exact[l] = false;
        Fail(std::string("burst: ") + kLinks[l].name + " delivered " + std::to_string(result->delivery.matchedInOrder) +
             " of " + std::to_string(presses.size()) + " in order (" + std::to_string(result->delivery.received) +
             " texts, " + std::to_string(result->overwritten) + " overwritten)");
        continue;
      }
      worst[l] = result->delivery;
      cpu[l].Add(*result);
      if (!result->sendStamps.empty() && !result->records.empty()) {
        times[l].push_back(static_cast<double>(result->records.back().arrivedNs - result->sendStamps.front()) * kMs);
      }
    }
  }
  const std::string what = "burst of " + std::to_string(sizes_.burstLines) + " lines";
  Row time{what + ": time for all, median of " + std::to_string(sizes_.burstRounds), "ms"};
  if (!times[3].empty()) time.tastwerk = Median(times[3]);
  if (!times[0].empty()) time.baseline = Median(times[0]);
  if (time.tastwerk && time.baseline) time.ratio = *time.tastwerk / *time.baseline;
  report_.rows.push_back(time);

  Row order{what + ": delivered, in order, once each", "%"};
  const auto share = [](const Delivery& d) {
    return d.sent == 0
               ? 0.0
               : 100.0 * static_cast<double>(d.Exact() ? d.sent : d.matchedInOrder) / static_cast<double>(d.sent);
  };
  order.tastwerk = share(worst[3]);
  order.baseline = share(worst[0]);
  order.target = "100 %";
  order.verdict = exact[3] ? Verdict::kMet : Verdict::kFailed;
  report_.rows.push_back(order);

  std::string steps =
      "burst time by step: baseline " + (times[0].empty() ? "-" : FormatNumber(Median(times[0]))) + " ms";
  for (std::size_t l = 1; l < std::size(kLinks); ++l) {
    steps +=
        ", " + std::string(kLinks[l].name) + " " + (times[l].empty() ? "-" : FormatNumber(Median(times[l]))) + " ms";
  }
  report_.findings.push_back(steps);
  report_.findings.push_back(CpuFinding("per line of a burst", cpu));
}

void Bench::IdleAndStall() {
  std::wstring stamps, log;
  auto server = StartServer(L"", stamps, log);
  if (!server) return;
  const std::size_t base = host_.Count();
  auto tastwerk = StartLink(kTastwerk);
  auto bare = StartLink(kBaseline);
  if (!tastwerk || !bare || host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
    Fail("idle: Tastwerk or the bare program did not come up");
    return;
  }
  server->WriteLine("wait-clients 2 60000");
  if (!tastwerk::testing::PollUntil([&] { return FileHas(log, "wait-clients 2: 2 connected"); }, 70s)) {
    Fail("idle: Tastwerk and the bare program did not both connect");
    return;
  }
  const auto tastwerkHandle = QueryHandle(*tastwerk), bareHandle = QueryHandle(*bare);
  const auto tastwerkPid = FindUnixProcess(workName_ + "\\tastwerk.exe");
  const auto barePid = FindUnixProcess(workName_ + "\\bench-bare-link.exe");

  // Idle: connected, nothing arrives.
  ::Sleep(static_cast<DWORD>(sizes_.settleMs));
  const CpuUse tastwerkBefore = ReadCpuUse(tastwerkHandle.get(), tastwerkPid);
  const CpuUse bareBefore = ReadCpuUse(bareHandle.get(), barePid);
  const CpuUse serverBefore = ReadCpuUse(nullptr, wineserverPid_);
  ::Sleep(static_cast<DWORD>(sizes_.idleMs));
  const CpuUse tastwerkAfter = ReadCpuUse(tastwerkHandle.get(), tastwerkPid);
  const CpuUse bareAfter = ReadCpuUse(bareHandle.get(), barePid);
  const CpuUse serverAfter = ReadCpuUse(nullptr, wineserverPid_);
  const MemoryUse idleMemory = ReadMemoryUse(tastwerkHandle.get());
  bare->Terminate();

  const std::string idle = "idle " + std::to_string(sizes_.idleMs / 1000) + " s, connected:";
  Row linuxCpu{idle + " CPU time (Linux, all threads)", "ms"};
  if (tastwerkBefore.linuxMs && tastwerkAfter.linuxMs)
    linuxCpu.tastwerk = *tastwerkAfter.linuxMs - *tastwerkBefore.linuxMs;
  if (bareBefore.linuxMs && bareAfter.linuxMs) linuxCpu.baseline = *bareAfter.linuxMs - *bareBefore.linuxMs;
  if (linuxCpu.tastwerk && linuxCpu.baseline) linuxCpu.added = *linuxCpu.tastwerk - *linuxCpu.baseline;
  const double perTenSeconds = 10'000.0 / sizes_.idleMs;
  linuxCpu.target = "< 1 ms per 10 s";
  if (linuxCpu.tastwerk) linuxCpu.verdict = Target(*linuxCpu.tastwerk * perTenSeconds < 1);
  if (serverBefore.linuxMs && serverAfter.linuxMs) {
    linuxCpu.note = "the wineserver, which serves both, used " +
                    FormatNumber(*serverAfter.linuxMs - *serverBefore.linuxMs) + " ms meanwhile";
  }
  report_.rows.push_back(linuxCpu);
  Row windowsCpu{idle + " CPU time (GetProcessTimes)", "ms", tastwerkAfter.windowsMs - tastwerkBefore.windowsMs,
                 bareAfter.windowsMs - bareBefore.windowsMs};
  windowsCpu.added = *windowsCpu.tastwerk - *windowsCpu.baseline;
  windowsCpu.note = "Wine counts these in 10 ms clock ticks";
  report_.rows.push_back(windowsCpu);
  Row wakeups{idle + " wake-ups (Linux context switches)", "count"};
  if (tastwerkBefore.wakeups && tastwerkAfter.wakeups) {
    wakeups.tastwerk = static_cast<double>(*tastwerkAfter.wakeups - *tastwerkBefore.wakeups);
  }
  if (bareBefore.wakeups && bareAfter.wakeups)
    wakeups.baseline = static_cast<double>(*bareAfter.wakeups - *bareBefore.wakeups);
  if (wakeups.tastwerk && wakeups.baseline) wakeups.added = *wakeups.tastwerk - *wakeups.baseline;
  report_.rows.push_back(wakeups);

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
      peak = std::max(peak, ReadMemoryUse(tastwerkHandle.get()).workingSet);
      ::Sleep(20);
    }
    const std::int64_t resumed = outside::ClockNanoseconds();
    host_.Tell("clear-after 0");
    const std::size_t arrived = host_.WaitFor(stallBase + presses.size(), kQuietAfterStall, 180s);
    feeder.join();
    peak = std::max(peak, ReadMemoryUse(tastwerkHandle.get()).workingSet);

    std::vector<std::string> texts;
    std::size_t overwritten = 0;
    for (const Record& record : host_.Read(stallBase, arrived)) {
      texts.push_back(record.text);
      overwritten += record.overwrote ? 1 : 0;
    }
    const Delivery delivery = CompareDelivery(ExpectedTexts(presses, kTastwerk, box), texts);
    std::size_t floodBytes = 0;
    for (const Press& press : presses) floodBytes += press.line.size();
    // How far the server had got when the host resumed: the rest was still
    // waiting in the server, held back by TCP.
    std::size_t sentBeforeResume = 0;
    for (const auto& [at, bytes] : ReadSends(stamps)) {
      if (at >= stallStart && at < resumed) sentBeforeResume += bytes;
    }

    const std::string stall = "host stall, " + std::to_string(lines) + " lines:";
    Row memory{stall + " working set, peak", "KiB", static_cast<double>(peak / 1024),
               static_cast<double>(idleMemory.workingSet / 1024)};
    memory.added = *memory.tastwerk - *memory.baseline;
    if (previousFlood == 0) {
      memory.note = "the baseline column is Tastwerk's own idle working set (GetProcessMemoryInfo); the flood is " +
                    Kib(floodBytes) + ", of which " + Kib(sentBeforeResume) +
                    " had left the server when the host resumed";
    } else {
      // Holding on to the flood would add at least the bytes of the larger
      // flood; half of that is far above what page noise adds.
      const std::size_t allowance = (floodBytes - previousFlood) / 2;
      memory.target = "peak not above the smaller flood's + " + Kib(allowance);
      memory.verdict = Target(peak <= previousPeak + allowance);
      memory.note = "a flood of " + Kib(floodBytes) + " (" + Kib(sentBeforeResume) +
                    " had left the server when the host resumed), " + Kib(floodBytes - previousFlood) +
                    " more than the first; the peak rose by " +
                    (peak > previousPeak ? Kib(peak - previousPeak) : std::string("0 KiB"));
    }
    report_.rows.push_back(memory);
    previousPeak = std::max(previousPeak, peak);
    previousFlood = floodBytes;

    Row order{stall + " texts that reached the host, in order", "count", static_cast<double>(delivery.received)};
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
  Row close{"host stall, " + std::to_string(sizes_.stallLines) + " lines: \"AppClose\" acted on (process ended)", "ms"};
  if (ended) close.tastwerk = static_cast<double>(gone - asked) * kMs;
  close.target = "<= 1000 ms";
  close.verdict = Target(ended && *close.tastwerk <= 1000);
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
  // The bare program, the bare program started like Tastwerk, and Tastwerk.
  const std::wstring greeting = L" --host " + std::to_wstring(host_.handle());
  const struct {
    std::wstring command;
    bool isTastwerk;
  } programs[] = {
      {Quoted(bareStart_) + greeting, false},
      {Quoted(bareStartDlls_) + greeting, false},
      {Quoted(tastwerk_) + L" /Mod", true},
  };
  std::vector<double> times[std::size(programs)];
  // The first round warms the file cache and Wine's loader and is not counted.
  for (int round = 0; round <= sizes_.startRounds; ++round) {
    for (std::size_t program = 0; program < std::size(programs); ++program) {
      const std::size_t base = host_.Count();
      const std::int64_t started = outside::ClockNanoseconds();
      auto child = ChildProcess::Start(programs[program].command);
      if (!child || host_.WaitFor(base + 1, 60s, 60s) < base + 1) {
        Fail("start-up: no greeting reached the host");
        return;
      }
      const double ms = static_cast<double>(host_.Read(base, base + 1).front().arrivedNs - started) * kMs;
      if (round > 0) times[program].push_back(ms);
      if (programs[program].isTastwerk) host_.Tell("say AppClose");
      if (!child->WaitForExit(15s)) {
        Fail("start-up: a program did not end");
        child->Terminate();
      }
    }
  }
  server->WriteLine("exit");
  server->WaitForExit(15s);
  const auto& [bare, bareWithDlls, tastwerk] = times;
  if (tastwerk.empty() || bare.empty() || bareWithDlls.empty()) return;
  Row row{"start-up to \"Register\" at the host, median of " + std::to_string(sizes_.startRounds), "ms",
          Median(tastwerk), Median(bare)};
  row.ratio = *row.tastwerk / *row.baseline;
  row.added = *row.tastwerk - *row.baseline;
  row.target = "ratio <= 1.5";
  row.verdict = Target(*row.ratio <= 1.5);
  report_.rows.push_back(row);
  report_.findings.push_back("start-up by step (medians): bare program " + FormatNumber(Median(bare)) +
                             " ms; + Tastwerk's manifest, system DLLs, common controls and Winsock set-up: " +
                             FormatNumber(Median(bareWithDlls)) + " ms (" +
                             FormatSigned(Median(bareWithDlls) - Median(bare)) + "); + Tastwerk's own start-up: " +
                             FormatNumber(Median(tastwerk)) + " ms (" +
                             FormatSigned(Median(tastwerk) - Median(bareWithDlls)) + ")");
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
  for (const auto& [key, samples] : latencies_) {
    std::ofstream data(std::filesystem::path(options_.out + L"\\latency-" + Widen(key) + L".dat"), std::ios::binary);
    for (const double sample : samples) data << sample << "\n";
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
