// What may stand where a program expects a regular file of its own (a lock
// file, say) without being one, for tests that the program neither takes it
// nor waits on it.
#pragma once

#include <string>
#include <vector>

#include "support/TempFolder.h"

struct NotRegularFileCase {
  const char* what;
  std::string place;  // the folder that holds it
};

// One case for each: a named pipe the user cannot write (opened for
// reading, it would wait for a writer), a named pipe, a folder, a link to a
// regular file. Each stands at `name` in a folder of its own below `folder`,
// and all is given to the ordinary user (support/OrdinaryUser.h), who can
// write each place (the test fails otherwise).
std::vector<NotRegularFileCase> PlaceEachNotRegularFile(const TempFolder& folder, const std::string& name);
