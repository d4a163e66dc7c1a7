#pragma once

#include "remote/number_format.h"

namespace tastwerk {

// How the current user's locale writes numbers.
NumberFormat UserNumberFormat();

}  // namespace tastwerk
