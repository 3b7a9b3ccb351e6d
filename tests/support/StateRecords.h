// Finding the records of run-time state that a folder's headers declare, by
// what they are rather than by their names: a global `extern Type gName;`
// whose type is compared with `==` (a state record has default member
// initialisers and a defaulted comparison, so that a test can tell it fresh
// whatever fields it holds). Its reset test then names each one it dirties.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

// The state records that the text of headers declares (the types may be
// compared in other headers of the text than the one declaring the global).
inline std::set<std::string> StateRecordsDeclared(const std::string& headers) {
  const std::regex compared(R"(operator\s*==\s*\(\s*const\s+(\w+)\s*&)");
  const std::regex global(R"(\bextern\s+(\w+)\s+(g\w+)\s*;)");
  std::set<std::string> comparedTypes, records;
  for (std::sregex_iterator m(headers.begin(), headers.end(), compared), end; m != end; ++m)
    comparedTypes.insert((*m)[1]);
  for (std::sregex_iterator m(headers.begin(), headers.end(), global), end; m != end; ++m)
    if (comparedTypes.count((*m)[1])) records.insert((*m)[2]);
  return records;
}

// The text of every header under a folder, one after another.
inline std::string HeadersUnder(const std::filesystem::path& folder) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream file(entry.path());
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    text += '\n';
  }
  return text;
}
