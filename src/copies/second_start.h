// What a copy does that finds another copy already running. It never runs
// beside it: it ends, answers the user, or waits its turn, by what the other
// copy is and how the start was made.
#pragma once

#include "copies/run_mode.h"

namespace tastwerk {

// What the other copy's window says of itself from outside: the run mode it
// carries from its creation, whether its end has begun, and for a module
// whether the host window it serves is still the host's.
enum class OtherCopy {
  kNotFound,          // no window, or one not marked yet: the copy is starting, or ending
  kSettingsStarting,  // the settings window, not shown yet
  kSettings,          // the settings window a user opened, shown
  kModuleStarting,    // the module, before it has read which window its host has
  kModule,            // the module of the host window that Module.ini names, which exists
  kModuleShown,       // that module, showing its own window on a user's request
  kModuleOfAGoneHost,  // the module of a host window that is gone, or that Module.ini no longer names
  kEnding,            // its end has begun: "AppClose", its host gone, or the user closed it
};

enum class SecondStart {
  kEndSilently,
  kLookAgain,  // the other copy has not said what it is yet: look again in a moment
  kBringSettingsForward,  // the settings window, or the window the module shows
  // Says how the module stands, and asks whether to assign buttons now.
  kTellHowTheModuleStands,
  // Take over once it has ended, waiting a bounded time for that: a copy
  // that is ending ends within seconds.
  kWaitForItToEnd,
  // A module start behind the settings window: the user may assign and save
  // first. Take over with what was saved, once the window is closed.
  kWaitBehindTheSettings,
};

// `mode` is the run mode of this start; `waitedLongEnough` says that the
// other copy has had the time to say what it is, counted from when this
// start first saw that copy (a start that waited behind one copy gives the
// next its own time).
//
// The host's start (the module) takes over from a copy that is ending or
// whose host is gone, and waits behind the settings window, so that the
// remote works once the user closes it; beside the module of the same host
// it ends, for the host started us twice, whether or not the module shows
// its window. A user's start brings the settings (or the window the module
// shows) forward, tells how the module stands, or opens the settings once a
// copy that is ending has ended.
SecondStart ChooseSecondStart(RunMode mode, OtherCopy other, bool waitedLongEnough);

}  // namespace tastwerk
