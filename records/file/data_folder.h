// The folders a save in the user's data folder makes.
#pragma once

#include <string>

namespace records::detail {

// mkdir -p, each new folder private to this user. Root (run with a player's HOME, say)
// gives a new folder to whoever owns the one above it, so that it leaves nothing of its
// own in the player's home.
bool MakeFolders(const std::string& folder);

}  // namespace records::detail
