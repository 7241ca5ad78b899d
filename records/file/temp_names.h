// A save's temporary files: "<name>.prygunets-<16 hex>.tmp", a fresh name for every
// save, and the sweep of those that killed saves left behind.
#pragma once

#include <string>

namespace records::detail {

bool IsTempName(const std::string& entry, const std::string& name);
std::string FreshTempName(const std::string& name);
// Removes this user's temporary files of `name` that are old and that no save holds.
void RemoveLeftovers(int folder, const std::string& name);

}  // namespace records::detail
