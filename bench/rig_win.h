// What every measurement runs on: our own copies of the programs, the
// reference host, Tastwerk's settings and log, and the WinLIRC-protocol
// server and link programs started and ended the way they are in use. It
// also keeps whether every text arrived as it should, the run's verdict.
#pragma once

#include "child_process_win.h"
#include "test_files_win.h"

#include "host_win.h"
#include "links.h"
#include "options_win.h"
#include "report.h"
#include "sizes.h"
#include "tastwerk_log_win.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Rig {
 public:
  explicit Rig(Options options) : options_(std::move(options)), sizes_(options_.smoke ? kSmokeRun : kFullRun) {}

  // The copies, Tastwerk's settings and the host; false, having said why,
  // when any of them could not be made.
  bool Prepare();
  // The host quits and Tastwerk's settings go.
  void Finish();

  const Options& options() const { return options_; }
  const Sizes& sizes() const { return sizes_; }
  Host& host() { return host_; }
  const std::wstring& tastwerkExe() const { return tastwerk_; }
  const std::wstring& bareStartExe() const { return bareStart_; }
  const std::wstring& bareStartDllsExe() const { return bareStartDlls_; }
  std::optional<int> wineserverPid() const { return wineserverPid_; }
  // The Unix process of our copy of the link program.
  std::optional<int> UnixPid(const Link& link) const;
  // A file of the work folder not used before.
  std::wstring NextFile(const std::wstring& stem) { return Work(stem + std::to_wstring(++files_) + L".txt"); }

  // The server, listening, with its script (if any) after its own input.
  std::optional<tastwerk::testing::ChildProcess> StartServer(const std::wstring& script, std::wstring& stamps,
                                                             std::wstring& log);
  std::optional<tastwerk::testing::ChildProcess> StartLink(const Link& link);
  // Ends a link program the way it ends in use: Tastwerk when the host says
  // "AppClose", a bare program when its connection ends. Of Tastwerk with
  // its log on, the size its log had when it ended; the log is gone after.
  std::optional<std::uint64_t> EndLink(const Link& link, tastwerk::testing::ChildProcess& client);
  std::optional<std::uint64_t> LogBytes() const { return log_.Bytes(); }

  // A smoke run is too short for its times to mean anything: it judges
  // only what arrived.
  Verdict Target(bool met) const {
    if (options_.smoke) return Verdict::kNone;
    return met ? Verdict::kMet : Verdict::kMissed;
  }
  void Fail(const std::string& what);
  // A failure of programs that should have come up or connected, with what
  // tells why: the server's log, which goes with the work folder, and
  // whether each program still runs or how it ended (a bare program ends
  // with code 1 when it could not connect within 30 s).
  struct Program {
    const char* name;
    const tastwerk::testing::ChildProcess* process;  // null when it could not be started
  };
  void FailWithTheirState(const std::string& what, const std::wstring& serverLog,
                          std::initializer_list<Program> programs);
  bool delivered() const { return delivered_; }

 private:
  std::wstring Work(const std::wstring& name) const { return work_.File(name); }
  static std::wstring BareLinkName(const Link& link);

  Options options_;
  Sizes sizes_;
  tastwerk::testing::TempFolder work_;
  std::string workName_;  // the work folder's own name, which only our copies have on their command lines
  std::wstring tastwerk_, server_, bareStart_, bareStartDlls_, commandsFile_, moduleDir_;
  std::vector<std::wstring> bareLinks_;  // by link; empty for Tastwerk
  std::optional<int> wineserverPid_;
  TastwerkLog log_;
  Host host_;
  int files_ = 0;
  bool delivered_ = true;
};

}  // namespace bench
