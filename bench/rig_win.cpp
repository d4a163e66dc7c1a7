#include "rig_win.h"

#include "config/ini_file_win.h"
#include "config/paths.h"
#include "config/settings.h"
#include "util/file_path.h"
#include "util/windows_win.h"

#include "ascii_text.h"
#include "files_win.h"
#include "presses.h"
#include "process_stats_win.h"

#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <iostream>

namespace bench {

using namespace std::chrono_literals;
using tastwerk::testing::ChildProcess;

bool Rig::Prepare() {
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
  if (!WriteWholeFile(commandsFile_, commands)) {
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
  if (!tastwerk::WriteSettings(ini, paths.SettingsFile(), {.keyMap = BenchKeyMap()})) {
    std::cerr << "tastwerk-bench: cannot write the settings file\n";
    return false;
  }
  log_ = TastwerkLog(paths.SettingsFile(), paths.LogFile());
  return true;
}

void Rig::Finish() {
  host_.Quit();
  std::filesystem::remove_all(std::filesystem::path(moduleDir_));
}

std::wstring Rig::BareLinkName(const Link& link) { return L"bench-bare-" + Widen(link.key) + L".exe"; }

std::optional<int> Rig::UnixPid(const Link& link) const {
  return FindUnixProcess(workName_ + "\\" + Narrow(link.arguments ? BareLinkName(link) : L"tastwerk.exe"));
}

std::optional<ChildProcess> Rig::StartServer(const std::wstring& script, std::wstring& stamps, std::wstring& log) {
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

std::optional<ChildProcess> Rig::StartLink(const Link& link) {
  if (link.arguments == nullptr) {
    if (!log_.Switch(link.logOn)) {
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

std::optional<std::uint64_t> Rig::EndLink(const Link& link, ChildProcess& client) {
  if (link.arguments == nullptr) host_.Tell("say AppClose");
  if (!client.WaitForExit(15s)) {
    Fail(std::string(link.name) + " did not end; ended by force");
    client.Terminate();
  }
  if (link.arguments != nullptr) return std::nullopt;
  const std::optional<std::uint64_t> logBytes = LogBytes();
  if (link.logOn && !logBytes) Fail("Tastwerk with its log on wrote no log");
  if (!link.logOn && logBytes) Fail("Tastwerk with its log off wrote a log");
  if (!log_.Switch(false)) Fail("cannot turn Tastwerk's log off again");
  return link.logOn ? logBytes : std::nullopt;
}

void Rig::Fail(const std::string& what) {
  std::cerr << "tastwerk-bench: " << what << "\n";
  delivered_ = false;
}

void Rig::FailWithTheirState(const std::string& what, const std::wstring& serverLog,
                             std::initializer_list<Program> programs) {
  Fail(what);
  for (const Program& program : programs) {
    std::cerr << "  " << program.name << ": ";
    if (!program.process) {
      std::cerr << "not started\n";
    } else if (const std::optional<DWORD> code = program.process->WaitForExit(std::chrono::milliseconds(0))) {
      std::cerr << "ended with exit code " << *code << "\n";
    } else {
      std::cerr << "still runs\n";
    }
  }
  std::cerr << "  the server's log:\n";
  for (const std::string& line : tastwerk::testing::ReadLines(serverLog)) std::cerr << "    " << line << "\n";
}

}  // namespace bench
