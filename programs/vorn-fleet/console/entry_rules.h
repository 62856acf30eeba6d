// Which entries of the override files an edit may set, and to what: the entries the library
// reads, each to a plain whole number that the players' PCs read as it is written.
#pragma once

#include <string>

#include "console/edit_state.h"
#include "override_entries.h"

namespace console {

// The override file an edit names ("evalPerformance.ini" or "Tolkgameset.ini", as written);
// nullptr for any other name.
const sim::OverrideFileName* OverrideFileNamed(const std::string& file);

// The entry `edit` names as the library reads it, after checking the edit: a file, section
// and key the library reads, and for a set a value it reads as written. False with `refusal`
// saying why (and what the player's PC would read of the value).
bool CheckEdit(const EntryEdit& edit, const sim::OverrideFileName** file, sim::EntryRead* entry, std::string* refusal);

}  // namespace console
