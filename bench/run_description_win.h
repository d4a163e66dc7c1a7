// The table's title and the lines above it: when and where it ran, and what
// the floor and the bare relay are.
#pragma once

#include "report.h"
#include "sizes.h"

namespace bench {

void DescribeRun(Report& report, const Sizes& sizes, bool smoke);

}  // namespace bench
