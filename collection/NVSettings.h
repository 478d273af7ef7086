#pragma once
// What the settings routines handle, group by group (for checks and tests).

#include <string>
#include <vector>

namespace orv {

/// The value names a group handles, in order: 1, 2, 3 the reading groups,
/// 11 and 12 the writing groups ("placement" stands for the window
/// placement values in group 3).
std::vector<std::string> SettingsGroupNames(int group);
/// The plain values of the settings table.
std::vector<std::string> SettingsTableNames();

}  // namespace orv
