/*
 * Declares the background window's control layout and its form settings.
 */
#pragma once
#include "win/Layout.h"

namespace kelp {
const std::vector<ControlSpec>& MainLayout();
FormSpec MainFormSpec();
}  // namespace kelp
