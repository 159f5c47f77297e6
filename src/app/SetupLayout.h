#pragma once
#include "win/Layout.h"

namespace kelp {
const std::vector<ControlSpec>& SetupLayout();
FormSpec SetupFormSpec();
}  // namespace kelp
