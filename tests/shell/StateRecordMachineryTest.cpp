// The machinery of the folders' reset tests: a record registered beside
// its definition is listed with its name and address, and matched with the
// test's table of records; DirtyRecord makes every field of a record
// differ from its initialiser, whatever the record holds; the finder names
// every record of state a header declares; and each folder that registers
// records has its reset test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/StateRecord.h"
#include "support/DirtyRecord.h"
#include "support/Fixtures.h"
#include "support/StateRecords.h"

namespace {

struct Inner {
  int count = 3;
  std::string name = "inner";
  bool operator==(const Inner&) const = default;
};

struct OneField {
  int a = 7;
};
struct TwoFields {
  bool a = true;
  double b = 0.5;
};
struct ThreeFields {
  SInt16 a = -1;
  std::string s = "x";
  UInt8 c = 9;
};
struct FourFields {
  UInt32 a = 1;
  std::vector<int> v{1, 2};
  float b = 2.0f;
  char c = 'c';
};
struct FiveFields {
  UInt8 a = 1;
  UInt16 b = 2;
  UInt32 c = 3;
  bool d = true;
  std::string e = "kept";
};
struct SixFields {
  Inner inner;
  UInt16 code = 4;
  std::vector<Inner> list;
  Point where{5, 6};
  bool keepFile = false;
  std::string path = "/tmp/a";
};

// Whether each field of `a` differs from the same field of `b`, in order.
template <typename T>
std::vector<bool> FieldsDiffering(T& a, const T& b) {
  std::vector<bool> differ;
  dirty_record::ForEachField(a, [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    const auto offset = reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&a);
    const Field& other = *reinterpret_cast<const Field*>(reinterpret_cast<const char*>(&b) + offset);
    if constexpr (std::is_trivially_copyable_v<Field>)
      differ.push_back(std::memcmp(&field, &other, sizeof field) != 0);
    else
      differ.push_back(!(field == other));
  });
  return differ;
}

// Each field differs from its initialiser after one of the two dirtyings
// (bytes 0x00 and 0x01) that the reset test makes.
template <typename T>
void ExpectEveryFieldDirtied(const char* record) {
  SCOPED_TRACE(record);
  T zero, one;
  const T fresh;
  DirtyRecord(zero, 0x00);
  DirtyRecord(one, 0x01);
  const std::vector<bool> byZero = FieldsDiffering(zero, fresh), byOne = FieldsDiffering(one, fresh);
  ASSERT_EQ(byZero.size(), dirty_record::FieldCount<T>());
  for (size_t i = 0; i < byZero.size(); ++i) EXPECT_TRUE(byZero[i] || byOne[i]) << "field " << i + 1;
}

struct MachineryState {
  int count = 2;
  std::string name = "fresh";
  bool operator==(const MachineryState&) const = default;
};
MachineryState gMachineryState, gMachineryOther;
STATE_RECORD(gMachineryState);
STATE_RECORD(gMachineryOther);

// The registrations of the files linked into the program, read back: each
// with the name, file and address it was registered with, and only once.
TEST(StateRecordRegistryTest, ARecordRegisteredBesideItsDefinitionIsListedOnce) {
  int listed = 0;
  for (const StateRecordEntry& r : StateRecords()) {
    if (r.address != &gMachineryState) continue;
    ++listed;
    EXPECT_STREQ(r.name, "gMachineryState");
    EXPECT_NE(std::string(r.file).find("StateRecordMachineryTest.cpp"), std::string::npos) << r.file;
  }
  EXPECT_EQ(listed, 1);
  // The program's own records are listed beside the test's.
  EXPECT_TRUE(NamesOf(StateRecordsOf("shell")).count("gEventsState"));
}

// The test's table and the registered records, matched by address: a row
// for each registered record is tested; one without a row, and a row for a
// record that never registered, are named.
TEST(StateRecordRegistryTest, TheTestsTableIsMatchedWithTheRegisteredRecords) {
  MachineryState unregistered;
  const std::vector<StateRecordEntry> registered = {{"gMachineryState", "a.cpp", &gMachineryState},
                                                    {"gMachineryOther", "b.cpp", &gMachineryOther}};
  const StateRecordsMatched m = MatchStateRecords(
      registered,
      {STATE_RECORD_TEST(gMachineryState), StateRecordTest{"unregistered", &unregistered, nullptr, nullptr}});
  ASSERT_EQ(m.tested.size(), 1u);
  EXPECT_STREQ(m.tested[0].name, "gMachineryState");
  EXPECT_EQ(m.unknown, std::vector<std::string>{"gMachineryOther (b.cpp)"});
  EXPECT_EQ(m.unregistered, std::vector<std::string>{"unregistered"});
  // The row dirties the record and tells it fresh again once it is.
  m.tested[0].dirty(0x01);
  EXPECT_FALSE(m.tested[0].isFresh());
  gMachineryState = {};
  EXPECT_TRUE(m.tested[0].isFresh());
}

TEST(DirtyRecordTest, EveryFieldOfRecordsOfOneToSixFieldsDiffersFromItsInitialiser) {
  ExpectEveryFieldDirtied<OneField>("one field");
  ExpectEveryFieldDirtied<TwoFields>("two fields");
  ExpectEveryFieldDirtied<ThreeFields>("three fields, a string among them");
  ExpectEveryFieldDirtied<FourFields>("four fields, a vector among them");
  ExpectEveryFieldDirtied<FiveFields>("five fields, a string last");
  ExpectEveryFieldDirtied<SixFields>("six fields: a nested record, a vector of records, a string");
  // The nested record is dirtied field by field, its string included.
  SixFields six;
  DirtyRecord(six, 0x00);
  EXPECT_NE(six.inner.name, Inner{}.name);
  ASSERT_EQ(six.list.size(), 1u);
  EXPECT_NE(six.list[0].name, Inner{}.name);
}

TEST(StateRecordFinderTest, FindsEveryGlobalRecordComparedWithEqualsWhateverItsName) {
  const struct {
    const char* what;
    std::string headers;
    std::set<std::string> found;
  } cases[] = {
      {"a record named otherwise",
       "struct ClockCounts {\n  UInt32 ticks = 0;\n  bool operator==(const ClockCounts&) const = default;\n};\n"
       "extern ClockCounts gClockCounts;\n",
       {"gClockCounts"}},
      {"a record named ...State",
       "struct ScoresState {\n  bool failed = false;\n  bool operator==(const ScoresState&) const = default;\n};\n"
       "extern ScoresState gScoresState;\n",
       {"gScoresState"}},
      {"declared before its definition",
       "struct EventsState;\nextern EventsState gEventsState;\n"
       "struct EventsState {\n  int what = 0;\n  bool operator==(const EventsState&) const = default;\n};\n",
       {"gEventsState"}},
      {"compared in another header, by a function of its own",
       "extern KeyCounts gKeyCounts;\n// next header\nbool operator==(const KeyCounts& a, const KeyCounts& b);\n",
       {"gKeyCounts"}},
      {"globals that are no records of state",
       "extern Stack<EventRecInfo> gEventRecStack;\nextern AEIdleProcPtr gAEIdleUPP;\n"
       "struct Table {\n  bool operator==(const Table&) const = default;\n};\n"
       "extern Table* gTablePointer;\nextern const Table gTableConstant;\n",
       {}},
      {"a record named in the engine's style",
       "struct ClockState {\n  UInt32 ticks = 0;\n  bool operator==(const ClockState&) const = default;\n};\n"
       "extern ClockState clockSTATE;\n",
       {"clockSTATE"}},
  };
  for (const auto& c : cases) EXPECT_EQ(StateRecordsDeclared(c.headers), c.found) << c.what;
}

// Each src folder whose files register records of state has the reset test
// of them among its tests, whichever layer it is: the registrations are read
// from the sources, since a test program holds those of its own layers only.
TEST(StateRecordRegistryTest, EachFolderThatRegistersRecordsHasItsResetTest) {
  const std::filesystem::path src(SourceTreePath("src")), tests(SourceTreePath("tests"));
  const std::regex registration(R"((^|\n)STATE_RECORD\(\w+\);)");
  std::set<std::string> registering;
  for (const auto& folder : std::filesystem::directory_iterator(src)) {
    if (!folder.is_directory() || !std::regex_search(FilesUnder(folder.path(), ".cpp"), registration)) continue;
    const std::string name = folder.path().filename().string();
    registering.insert(name);
    const std::filesystem::path own = tests / name;
    const std::string call = "ExpectTheResetGivesEveryStateRecordBackFresh(\"" + name + "\"";
    EXPECT_TRUE(std::filesystem::is_directory(own) && FilesUnder(own, ".cpp").find(call) != std::string::npos)
        << "src/" << name << " registers records of state and " << own << " has no " << call << ", ...)";
  }
  EXPECT_TRUE(registering.count("shell") && registering.count("frontend"))
      << "the registrations were not found under " << src;
}

}  // namespace
