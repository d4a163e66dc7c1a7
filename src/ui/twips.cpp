#include "ui/twips.h"

namespace tastwerk {

int TwipsToPixels(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

}  // namespace tastwerk
