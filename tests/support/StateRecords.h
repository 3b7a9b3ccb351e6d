// The records of run-time state of one src folder, for its reset test: those
// registered beside their definitions (foundation/StateRecord.h), which the
// test dirties and asks fresh after the reset; and, as a net under them, the
// records its headers declare, found by what they are rather than by their
// names: a global `extern Type name;` whose type is compared with `==` (a
// state record has default member initialisers and a defaulted comparison,
// so that a test can tell it fresh whatever fields it holds). A declared
// record that never registered goes untested, and the test says so.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/StateRecord.h"

// The state records that the text of headers declares (the types may be
// compared in other headers of the text than the one declaring the global).
inline std::set<std::string> StateRecordsDeclared(const std::string& headers) {
  const std::regex compared(R"(operator\s*==\s*\(\s*const\s+(\w+)\s*&)");
  const std::regex global(R"(\bextern\s+(\w+)\s+(\w+)\s*;)");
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

// The records registered by the files of one src folder ("shell").
inline std::vector<StateRecordEntry> StateRecordsOf(const std::string& folder) {
  std::vector<StateRecordEntry> found;
  for (const StateRecordEntry& r : StateRecords())
    if (std::string(r.file).find("src/" + folder + "/") != std::string::npos) found.push_back(r);
  return found;
}

// Their names.
inline std::set<std::string> NamesOf(const std::vector<StateRecordEntry>& records) {
  std::set<std::string> names;
  for (const StateRecordEntry& r : records) names.insert(r.name);
  return names;
}
