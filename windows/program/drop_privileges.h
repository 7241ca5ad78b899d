// Installed set-group-ID (group games, as distributions install games) or set-user-ID,
// the game keeps no shared score file that would need the privilege.
#pragma once

// Makes the real, effective and saved ids all the real ones. Call first in main, before
// the toolkit loads plugins or reads its environment. False if the kernel refused.
bool DropSetIdPrivileges();
