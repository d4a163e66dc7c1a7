/*
 * Turns the status and the last press into the answer's text; before any press, the button part
 * stays empty.
 */
#include "copies/how_it_stands.h"

#include "texts/german.h"
#include "ui/button_meaning.h"

namespace tastwerk {

std::wstring HowItStands(std::wstring_view status, const LastPress& last, const TimeOfDay& timeOfDay) {
  german::box::LastButton button;
  if (!last.button.empty()) {
    button.button = last.button;
    // A command wins over whyNothing; without one, any reason but kButtonUnassigned is told as a
    // repeat.
    button.outcome = !last.command.empty() ? german::box::Sent(CommandInWindowWords(last.command))
                     : last.whyNothing == SentNothing::kButtonUnassigned
                         ? std::wstring(german::box::kNothingSentUnassigned)
                         : std::wstring(german::box::kNothingSentRepeat);
    button.time = timeOfDay(last.at);
  }
  return german::box::HowTheModuleStands(status, button);
}

}  // namespace tastwerk
