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
#include "measurements_win.h"
#include "options_win.h"
#include "report.h"
#include "results_win.h"
#include "rig_win.h"
#include "run_description_win.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

int wmain(int argc, wchar_t** argv) {
  // The table goes to a Linux terminal or log: "\n" stays "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  const auto options = bench::ParseOptions(argc, argv);
  if (!options) {
    std::cerr << bench::kUsage << "\n";
    return 2;
  }
  bench::Rig rig(*options);
  if (!rig.Prepare()) return 1;
  bench::Report report;
  bench::DescribeRun(report, rig.sizes(), options->smoke);
  bench::LatencySamples latencies;
  bench::MeasureLatency(rig, report, latencies);
  bench::MeasureBurst(rig, report);
  // The stall goes on with the Tastwerk the idle measurement connected.
  if (auto connected = bench::MeasureIdle(rig, report)) bench::MeasureStall(rig, report, *connected);
  bench::MeasureStartUp(rig, report);
  rig.Finish();
  bench::WriteResults(options->out, report, latencies);
  const bool delivered = rig.delivered();
  std::cout << "\n" << (delivered ? "every text arrived as it should" : "SOME TEXTS DID NOT ARRIVE AS THEY SHOULD") << "\n";
  return delivered ? 0 : 1;
}
