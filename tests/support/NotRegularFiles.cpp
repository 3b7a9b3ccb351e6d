/*
 * Creates one entry of each non-regular kind under the same name, each in its own subfolder, then
 * gives the folder to the ordinary user and checks that user can write each subfolder.
 */
#include "support/NotRegularFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"

std::vector<NotRegularFileCase> PlaceEachNotRegularFile(const TempFolder& folder, const std::string& name) {
  const struct {
    const char* what;
    // The regular file is the target, used only by the link.
    int (*make)(const std::string& path, const std::string& regularFile);
  } kinds[] = {
      {"a named pipe the user cannot write",
       [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0400); }},
      {"a named pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600); }},
      {"a folder", [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700); }},
      {"a link to a regular file",
       [](const std::string& path, const std::string& regularFile) {
         return symlink(regularFile.c_str(), path.c_str());
       }},
  };
  const std::string regularFile = folder.Write("a regular file", "");
  std::vector<NotRegularFileCase> cases;
  for (const auto& kind : kinds) {
    // Subfolders named case 0 to case 3 let all four entries carry the same name.
    const std::string place = folder.MakeFolder("case " + std::to_string(cases.size()));
    EXPECT_EQ(kind.make(place + "/" + name, regularFile), 0) << kind.what;
    cases.push_back({kind.what, place});
  }
  GiveToOrdinaryUser(folder.Path());
  // The access check runs as that user, answering 0 for writable and 1 otherwise.
  for (const NotRegularFileCase& c : cases)
    EXPECT_EQ(RunAsOrdinaryUser([&] { return access(c.place.c_str(), W_OK) == 0 ? 0 : 1; }), 0)
        << "the ordinary user cannot write the folder of " << c.what;
  return cases;
}
