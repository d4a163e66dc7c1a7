// The presses the server sends, and what the host should record for each:
// the same seed gives the same presses, so a run can check every text.
#pragma once

#include "remote/functions.h"

#include "links.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One press as the server sends it and as each kind of program hands it on.
struct Press {
  std::string line;     // with its "\n"
  std::string command;  // the host command's bytes, as Tastwerk writes them
};

// The buttons the presses use: the ten digits and one name for each of the
// functions, with the command bytes the host receives for each.
std::vector<std::pair<std::string, std::string>> Buttons();

// Presses of those buttons in a shuffled order, each a new press (repeat
// 00), so that a text lost, doubled or swapped shows as a difference from
// the sent order. The same seed gives the same presses.
std::vector<Press> MakePresses(std::size_t count, unsigned seed);

// The button names the presses use, as the settings window would save them.
tastwerk::KeyMap BenchKeyMap();

// What the host's record should say for each press, from a given program.
std::vector<std::string> ExpectedTexts(const std::vector<Press>& presses, const Link& link, const std::string& box);

// The server's script: send the bytes in pieces of about `piece` bytes cut
// anywhere, a line split between two sends as TCP may split it, as fast as
// the server can.
std::string FloodCommands(const std::vector<Press>& presses, std::size_t piece);

}  // namespace bench
