#include "process_stats_win.h"

#include "stats.h"

#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace bench {
namespace {

double FileTimeMs(const FILETIME& time) {
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<double>(ticks) / 10'000.0;  // 100 ns units
}

// A file under /proc as Wine shows it on Z:. Such files say their size is 0,
// so they are read to their end rather than by size.
std::optional<std::string> ReadProc(const std::string& path) {
  std::ifstream file("Z:" + path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// A directory search, closed however the listing ends.
struct FindTraits {
  using Handle = HANDLE;
  static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsEmpty(Handle h) noexcept { return h == INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::FindClose(h); }
};
using UniqueFind = tastwerk::UniqueResource<FindTraits>;

std::vector<std::string> ListProc(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = "Z:" + folder + "\\*";
  std::replace(pattern.begin(), pattern.end(), '/', '\\');
  WIN32_FIND_DATAA found;
  const UniqueFind search(::FindFirstFileA(pattern.c_str(), &found));
  if (!search) return names;
  do {
    const std::string name = found.cFileName;
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      names.push_back(name);
    }
  } while (::FindNextFileA(search.get(), &found));
  return names;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<std::uint64_t> StatusField(const std::string& status, const std::string& key) {
  const std::size_t at = status.find(key + ":");
  if (at == std::string::npos) return std::nullopt;
  return std::stoull(status.substr(at + key.size() + 1));
}

// A thread's context switches, from its status file read from the start.
std::optional<std::uint64_t> ReadSwitches(HANDLE status) {
  char text[4096];
  DWORD got = 0;
  OVERLAPPED fromStart{};
  if (!::ReadFile(status, text, sizeof text, &got, &fromStart) || got == 0) return std::nullopt;
  const std::string fields(text, got);
  const auto voluntary = StatusField(fields, "voluntary_ctxt_switches");
  const auto nonvoluntary = StatusField(fields, "nonvoluntary_ctxt_switches");
  if (!voluntary || !nonvoluntary) return std::nullopt;
  return *voluntary + *nonvoluntary;
}

bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

tastwerk::UniqueHandle QueryHandle(const tastwerk::testing::ChildProcess& child) {
  return tastwerk::UniqueHandle{
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, child.id())};
}

CpuUse ReadCpuUse(HANDLE process, std::optional<int> unixPid) {
  CpuUse use;
  FILETIME created, exited, kernel, user;
  if (process != nullptr && ::GetProcessTimes(process, &created, &exited, &kernel, &user))
    use.windowsMs = FileTimeMs(kernel) + FileTimeMs(user);
  if (!unixPid) return use;
  const std::string tasks = "/proc/" + std::to_string(*unixPid) + "/task";
  double runNs = 0;
  std::uint64_t switches = 0;
  bool any = false;
  for (const std::string& task : ListProc(tasks)) {
    const auto schedstat = ReadProc(tasks + "/" + task + "/schedstat");
    const auto status = ReadProc(tasks + "/" + task + "/status");
    if (!schedstat || !status) continue;
    runNs += std::stod(*schedstat);
    switches += StatusField(*status, "voluntary_ctxt_switches").value_or(0) +
                StatusField(*status, "nonvoluntary_ctxt_switches").value_or(0);
    any = true;
  }
  if (any) {
    use.linuxMs = runNs / 1e6;
    use.switches = switches;
  }
  return use;
}

MemoryUse ReadMemoryUse(HANDLE process) {
  MemoryUse use;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (::GetProcessMemoryInfo(process, &counters, sizeof counters)) {
    use.workingSet = counters.WorkingSetSize;
    use.peakWorkingSet = counters.PeakWorkingSetSize;
  }
  return use;
}

WakeupSampler::WakeupSampler(const std::vector<std::optional<int>>& pids) : processes_(pids.size()) {
  for (std::size_t p = 0; p < pids.size(); ++p) {
    if (!pids[p]) continue;
    const std::string tasks = "/proc/" + std::to_string(*pids[p]) + "/task";
    std::vector<int> tids;
    for (const std::string& task : ListProc(tasks)) tids.push_back(std::stoi(task));
    std::sort(tids.begin(), tids.end());
    for (const int tid : tids) {
      std::string path = "Z:" + tasks + "/" + std::to_string(tid) + "/status";
      std::replace(path.begin(), path.end(), '/', '\\');
      tastwerk::UniqueFileHandle status(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      const std::optional<std::uint64_t> first = status ? ReadSwitches(status.get()) : std::nullopt;
      if (first) threads_.push_back({p, tid, tid == *pids[p], std::move(status), {*first}});
    }
  }
  std::stable_partition(threads_.begin(), threads_.end(), [](const Watched& t) { return t.main; });
}

void WakeupSampler::Run(int durationMs, int intervalMs) {
  LARGE_INTEGER frequency, start, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  const auto elapsedMs = [&] {
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  };
  // A thread that has ended meanwhile keeps its last count.
  const auto sample = [](Watched& thread) {
    thread.counts.push_back(ReadSwitches(thread.status.get()).value_or(thread.counts.back()));
  };
  for (Watched& thread : threads_) thread.counts = {ReadSwitches(thread.status.get()).value_or(thread.counts.back())};
  for (int taken = 1; taken * intervalMs <= durationMs; ++taken) {
    for (double left; (left = taken * intervalMs - elapsedMs()) > 0;) ::Sleep(static_cast<DWORD>(std::max(left, 1.0)));
    for (Watched& thread : threads_) sample(thread);
  }
}

std::vector<std::optional<WakeupSampler::Process>> WakeupSampler::Results() const {
  std::vector<std::optional<Process>> results(processes_);
  std::vector<std::vector<std::uint64_t>> sums(processes_);
  for (const Watched& thread : threads_) {
    if (thread.counts.size() < 2) continue;
    std::optional<Process>& process = results[thread.process];
    if (!process) process.emplace();
    const std::uint64_t switches = thread.counts.back() - thread.counts.front();
    process->threads.push_back({thread.tid, thread.main, CountWakeups(thread.counts), switches});
    process->switches += switches;
    std::vector<std::uint64_t>& sum = sums[thread.process];
    sum.resize(std::max(sum.size(), thread.counts.size()), 0);
    for (std::size_t i = 0; i < thread.counts.size(); ++i) sum[i] += thread.counts[i];
  }
  for (std::size_t p = 0; p < processes_; ++p) {
    if (results[p]) results[p]->wakeups = CountWakeups(sums[p]);
  }
  return results;
}

std::optional<int> FindUnixProcess(const std::string& fragment) {
  if (!RunningUnderWine()) return std::nullopt;
  const std::string wanted = Lower(fragment);
  for (const std::string& pid : ListProc("/proc")) {
    auto cmdline = ReadProc("/proc/" + pid + "/cmdline");
    if (!cmdline) continue;
    std::replace(cmdline->begin(), cmdline->end(), '\0', ' ');
    if (Lower(*cmdline).find(wanted) != std::string::npos) return std::stoi(pid);
  }
  return std::nullopt;
}

std::optional<int> FindWineserver() {
  char prefix[MAX_PATH] = {};
  if (!RunningUnderWine() || !::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) return std::nullopt;
  std::string wanted = std::string("WINEPREFIX=") + prefix;
  wanted.push_back('\0');
  for (const std::string& pid : ListProc("/proc")) {
    const auto comm = ReadProc("/proc/" + pid + "/comm");
    if (!comm || comm->rfind("wineserver", 0) != 0) continue;
    const auto environment = ReadProc("/proc/" + pid + "/environ");
    if (environment && environment->find(wanted) != std::string::npos) return std::stoi(pid);
  }
  return std::nullopt;
}

}  // namespace bench
