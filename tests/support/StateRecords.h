// The records of run-time state of one src folder, for its reset test.
//
// The program registers each record beside its definition as a name, a file
// and an address (platform/StateRecord.h); what a test does with a record
// needs its type, so each reset test keeps a table of the records it knows
// (STATE_RECORD_TEST), matched with the registered ones by address: a
// registered record missing from the table fails the test by name, and so
// does a row whose record never registered. The test dirties every field
// of each (DirtyRecord.h) and asks it fresh after the reset.
//
// As a net under the registration, the records a folder's headers declare,
// found by what they are rather than by their names: a global
// `extern Type name;` whose type is compared with `==` (a state record has
// default member initialisers and a defaulted comparison, so that a test
// can tell it fresh whatever fields it holds). A declared record that never
// registered goes untested, and the test says so.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/StateRecord.h"
#include "support/DirtyRecord.h"
#include "support/Fixtures.h"

// The bounds the linker gives the registrations' section; null both when
// the program registered nothing.
extern "C" {
[[gnu::weak]] extern const StateRecordEntry __start_halvane_state_records[];
[[gnu::weak]] extern const StateRecordEntry __stop_halvane_state_records[];
}

// Every record registered by the files linked into the test program.
inline std::vector<StateRecordEntry> StateRecords() {
  if (!__start_halvane_state_records) return {};
  return {__start_halvane_state_records, __stop_halvane_state_records};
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

// What a reset test does with one record, made where its type is known.
struct StateRecordTest {
  const char* name;
  const void* address;
  void (*dirty)(UInt8 byte);  // every field, DirtyRecord
  bool (*isFresh)();          // equal to a new record
};

namespace state_record_test {

template <auto& record>
void Dirty(UInt8 byte) {
  DirtyRecord(record, byte);
}

template <auto& record>
bool IsFresh() {
  return record == std::remove_cvref_t<decltype(record)>{};
}

}  // namespace state_record_test

#define STATE_RECORD_TEST(record) \
  StateRecordTest { #record, &record, &state_record_test::Dirty < record>, &state_record_test::IsFresh < record> }

// The rows of a test's table matched with the registered records by
// address. `unknown` gets the registered records the table lacks, and
// `unregistered` the rows whose record is not among the registered.
struct StateRecordsMatched {
  std::vector<StateRecordTest> tested;
  std::vector<std::string> unknown, unregistered;
};

inline StateRecordsMatched MatchStateRecords(const std::vector<StateRecordEntry>& registered,
                                             const std::vector<StateRecordTest>& table) {
  StateRecordsMatched m;
  for (const StateRecordEntry& r : registered) {
    bool known = false;
    for (const StateRecordTest& t : table)
      if (t.address == r.address) {
        m.tested.push_back(t);
        known = true;
        break;
      }
    if (!known) m.unknown.push_back(std::string(r.name) + " (" + r.file + ")");
  }
  for (const StateRecordTest& t : table) {
    bool found = false;
    for (const StateRecordEntry& r : registered) found = found || r.address == t.address;
    if (!found) m.unregistered.push_back(t.name);
  }
  return m;
}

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

// The text of every file of one extension (".cpp") under a folder, one
// after another.
inline std::string FilesUnder(const std::filesystem::path& folder, const std::string& extension) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != extension) continue;
    std::ifstream file(entry.path());
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    text += '\n';
  }
  return text;
}

// The text of every header under a folder.
inline std::string HeadersUnder(const std::filesystem::path& folder) { return FilesUnder(folder, ".h"); }

// The reset test of one src folder ("shell"): every record its files
// register has its row in `table` (`tableName` says where the table is) and
// every row's record registered; each record, its fields dirtied twice (all
// bytes 0, then all 1, so that each differs from its start value once), is
// fresh after `reset`, the folder's reset.
inline void ExpectTheResetGivesEveryStateRecordBackFresh(const std::string& folder,
                                                         const std::vector<StateRecordTest>& table,
                                                         const std::string& tableName, void (*reset)()) {
  const StateRecordsMatched records = MatchStateRecords(StateRecordsOf(folder), table);
  for (const std::string& r : records.unknown)
    ADD_FAILURE() << r << " is registered and not in " << tableName << ": its reset goes untested";
  for (const std::string& r : records.unregistered)
    ADD_FAILURE() << r << " is in " << tableName << " and its file does not register it (STATE_RECORD)";
  EXPECT_FALSE(records.tested.empty()) << "no record of src/" << folder << " registered";
  for (UInt8 byte : {0x00, 0x01}) {
    for (const StateRecordTest& r : records.tested) r.dirty(byte);
    reset();
    for (const StateRecordTest& r : records.tested) EXPECT_TRUE(r.isFresh()) << r.name << " dirtied with " << int(byte);
  }
}

// Each record of state that a header of the src folder declares registered,
// and so dirtied by the folder's reset test.
inline void ExpectEveryStateRecordDeclaredIsRegistered(const std::string& folder) {
  const std::filesystem::path path = std::filesystem::path(SourceTreePath("src/" + folder));
  const std::set<std::string> registered = NamesOf(StateRecordsOf(folder));
  const std::set<std::string> declared = StateRecordsDeclared(HeadersUnder(path));
  EXPECT_FALSE(declared.empty()) << "no record's declaration found under " << path;
  for (const std::string& record : declared)
    EXPECT_TRUE(registered.count(record))
        << record << " is declared under " << path << " and not registered (STATE_RECORD beside its definition)";
}
