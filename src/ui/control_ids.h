// The identifiers of the settings window's controls: how the window finds
// them, and how tests do.
#pragma once

namespace tastwerk {

// Control identifiers, also how tests find the controls.
namespace control_id {
inline constexpr int kFunctionButton = 1000;  // + function index in kFunctions (Command1, ...)
inline constexpr int kFunctionLabel = 1100;   // + function index in kFunctions (Label1, ...)
inline constexpr int kReceivedKeyCaption = 1200;  // Label15
inline constexpr int kReceivedKey = 1201;         // lblReceivedKey
inline constexpr int kKeyDelete = 1202;           // cmdKeyDelete
inline constexpr int kWinLircCaption = 1203;      // Label17
inline constexpr int kWinLircPath = 1204;         // txtWinLIRC
inline constexpr int kSelectWinLirc = 1205;       // cmdSelectWinLIRC
inline constexpr int kHint = 1206;                // Label16
inline constexpr int kSave = 1207;                // cmdSpeichern
inline constexpr int kWinLircStatus = 1208;       // WinLIRC's state, left of cmdSpeichern
inline constexpr int kButtonMeaning = 1209;       // what the last button does, under txtWinLIRC
inline constexpr int kAppComm = 1300;             // AppComm, the host's input box
inline constexpr int kHowItStands = 1301;         // hidden: the module's answer to a second start
}  // namespace control_id

}  // namespace tastwerk
