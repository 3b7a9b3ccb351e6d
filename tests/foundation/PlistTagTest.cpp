/*
 * Exercises PlistTag, a tree of typed nodes whose type, key and value are length-prefixed string
 * fields. Tests build trees under a stack-held Root, add children by key with the New, Set and
 * Find calls, read them back with the typed getters, and check merges, copies, cleanup and binary
 * data leaves. Refusals are caught through RecordingDialogs, which records each report so a test
 * can check its message and detail, and each refusal also throws FatalReport. Data tests cover
 * every mix of packing and cipher key, plus damaged stored text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/Memory.h"
#include "foundation/PlistTag.h"
#include "foundation/TextBuffer.h"
#include "support/RecordingDialogs.h"

namespace {

// Turns a length-prefixed string into std::string: byte 0 gives the count, so 4 followed by
// 'd','i','c','t' yields "dict".
std::string PString(const unsigned char* s) { return std::string((const char*)s + 1, s[0]); }

// A root that frees its children when the test ends.
struct Root : PlistTag {
  // Each test holds its root by value on the stack, so the children it adds are released here.
  ~Root() { DeleteChildren(); }
};

TEST(PlistTag, FreshNodeIsAnEmptyDictionary) {
  Root root;
  EXPECT_EQ(PString(root.type), "dict");
  EXPECT_EQ(root.key[0], 0);
  EXPECT_EQ(root.value[0], 0);
  EXPECT_EQ(root.parent, nullptr);
  EXPECT_EQ(root.NumChildren(), 0);
  EXPECT_EQ(PString(root.children.name), "child");
}

TEST(PlistTag, NewTagUpdatesInDictionariesAndAppendsInArrays) {
  Root root;
  root.NewLong("Score", 5);
  // A dictionary updates a child with the same key and type, so the second call adds nothing and
  // the count stays 1.
  root.NewLong("Score", 5);
  EXPECT_EQ(root.NumChildren(), 1);
  root.NewLong("X", 1);
  // The same key "X" with another type is a separate child: Score, X as integer and X as string
  // make 3.
  root.NewString("X", "a");
  EXPECT_EQ(root.NumChildren(), 3);
  PlistTag* audio = root.NewDictionary("Audio Prefs");
  // A repeated key returns the existing dictionary, whose parent is the root.
  EXPECT_EQ(root.NewDictionary("Audio Prefs"), audio);
  EXPECT_EQ(audio->parent, &root);

  PlistTag* list = root.NewArray("List");
  // Array children take an empty key, and each New call appends, even when the value repeats.
  PlistTag* seven = list->NewLong("", 7);
  list->NewLong("", 7);
  list->NewElement();
  // Two integers of 7 plus the bare NewElement give 3. GetElement counts from 0, so index 2 is the
  // bare element and index 3 is past the end.
  EXPECT_EQ(list->NumElements(), 3);
  EXPECT_EQ(PString(seven->type), "integer");
  EXPECT_EQ(PString(seven->value), "7");
  EXPECT_EQ(list->GetElement(2)->key[0], 0);
  EXPECT_EQ(list->GetElement(3), nullptr);

  std::string key32(32, 'k');
  // A 32-character key does not fit the 31-character key field: the node is still made, with its
  // key left empty.
  PlistTag* unnamed = root.NewLong(key32.c_str(), 1);
  EXPECT_EQ(unnamed->key[0], 0);
  PlistTag* oddType = root.NewTag(std::string(32, 't').c_str(), "T", "v");
  EXPECT_EQ(PString(oddType->type), "dict");  // a fresh node keeps "dict"
}

TEST(PlistTag, RefusalsAreFatalReports) {
  RecordingDialogs dialogs;
  Root root;
  PlistTag* list = root.NewArray("List");
  PlistTag* leaf = root.NewLong("N", 1);
  struct Case {
    std::function<void()> call;
    const char* message;
    const char* detail;
  } cases[] = {
      {[&] { list->NewLong("A", 7); }, "PlistTag::NewTag() failed because array children can't have names.", ""},
      {[&] { root.NewTag("a<b", "k", ""); }, "Illegal character '<' or '>' in type string.", "PlistTag::NewTag()"},
      {[&] { root.NewTag("string", "k>", ""); }, "Illegal character '<' or '>' in name string.", "PlistTag::NewTag()"},
      {[&] { leaf->NewLong("x", 1); }, "Can't create a plist child from a \"integer\" tag.", "PlistTag::NewTag()"},
      {[&] { root.SetString("K", std::string(32, 'c').c_str()); },
       "PlistTag::SetString() is limited to 31 characters.  Use SetString255() instead.",
       "cccccccccccccccccccccccccccccccc"},
  };
  // Each refusal must throw FatalReport and leave exactly one report. Clear starts every case from
  // an empty record, so a report from the previous case is not counted.
  for (auto& c : cases) {
    dialogs.Clear();
    EXPECT_THROW(c.call(), FatalReport) << c.message;
    ASSERT_EQ(dialogs.Reports().size(), 1u);
    EXPECT_EQ(dialogs.Reports()[0].message, c.message);
    EXPECT_EQ(dialogs.Reports()[0].detail, c.detail);
  }
  // Thirty-one characters fit the short field, so SetString accepts it and returns 0.
  EXPECT_EQ(root.SetString("K", std::string(31, 'c').c_str()), 0);
  // Values are escaped when written, so they may hold any text.
  dialogs.Clear();
  ASSERT_NE(root.NewString("k", "<b>"), nullptr);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST(PlistTag, AddingALoadedTreeWhoseValuesHoldAnglesIsNoFatalReport) {
  RecordingDialogs dialogs;
  Root loaded;
  TextBuffer text;
  const char kText[] =
      "<dict><key>S</key><string>a&lt;b&gt;</string><key>D</key><dict><key>T</key>"
      "<string>&lt;</string></dict></dict>";
  // sizeof counts the closing NUL, so 1 is taken off to load only the text.
  text.LoadData(kText, SInt32(sizeof kText - 1));
  ASSERT_EQ(loaded.LoadBuffer(&text), 0);
  Root dest;
  dest.NewString("S", "old");
  dest.NewDictionary("D")->NewString("Old", "x");
  // AddTo merges into dest: a key already there is replaced by the loaded node, so "S" and "D"
  // come from loaded. Angle brackets in values raise no report, unlike in types and keys.
  loaded.AddTo(&dest);
  EXPECT_TRUE(dialogs.Reports().empty());
  std::string s;
  dest.GetString("S", &s, 0);
  EXPECT_EQ(s, "a<b>");
  PlistTag* d = dest.FindDictionary("D", 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->NumChildren(), 1);  // replaced, the old child freed
  d->GetString("T", &s, 0);
  EXPECT_EQ(s, "<");
}

TEST(PlistTag, GettersLeaveTargetsAloneWhenNothingIsFound) {
  Root root;
  char c = 42;
  // With create 0 a missing key returns nullptr and c keeps 42. With create 1 the key is made with
  // value "0", and c is set to 0.
  EXPECT_EQ(root.GetChar("Monitor Mode", &c, 0), nullptr);
  EXPECT_EQ(c, 42);
  EXPECT_NE(root.GetChar("Monitor Mode", &c, 1), nullptr);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(PString(root.FindChar("Monitor Mode", 0)->value), "0");

  unsigned char flag = 7;
  // NewTag stores the type, key and value text as given, so a boolean node can hold "maybe".
  root.NewTag("boolean", "Odd", "maybe");
  // A value that is no boolean is no flag found: a caller that tests the
  // answer keeps its default instead of reading an unset flag.
  EXPECT_EQ(root.GetBoolean("Odd", &flag, 0), nullptr);
  EXPECT_EQ(flag, 7);
  // A missing boolean made with create 1 reads back as 0.
  root.GetBoolean("Fresh", &flag, 1);
  EXPECT_EQ(flag, 0);

  SInt16 s = 0;
  root.NewTag("integer", "Big", "70000");
  root.GetShort("Big", &s, 0);
  // 70000 does not fit 16 bits: 70000 - 65536 = 4464, the value the short receives.
  EXPECT_EQ(s, 4464);
  SInt32 n = 0;
  root.NewTag("integer", "Long", ("12" + std::string(200, '3')).c_str());  // longer than 31 characters
  // Integer text longer than 31 characters is read, but n is not checked; only that the call
  // returns is tested.
  root.GetLong("Long", &n, 0);
  root.NewTag("boolean", "LongFlag", std::string(200, 't').c_str());
  flag = 9;
  // A 200-character boolean value is not found, so flag keeps 9.
  EXPECT_EQ(root.GetBoolean("LongFlag", &flag, 0), nullptr);
  EXPECT_EQ(flag, 9);

  std::string text = "kept";
  EXPECT_EQ(root.GetString("None", &text, 0), nullptr);
  EXPECT_EQ(text, "kept");
  root.SetString("Name", "Ann");
  root.GetString("Name", &text, 0);
  EXPECT_EQ(text, "Ann");
}

// A stored number is read only where its text holds one; text with no
// number counts as a key of another type, and the target keeps its value.
TEST(PlistTag, AStoredNumberIsReadOnlyWhereItsTextHoldsOne) {
  // Each case gives the stored type and text, whether GetStoredNumber should find the node, and
  // the value n must hold afterwards (99, its start value, when nothing is found).
  const struct {
    const char* type;
    const char* text;
    bool found;
    SInt64 n;
  } cases[] = {
      {"integer", "12", true, 12},
      {"integer", "-3", true, -3},
      {"integer", " 7 ", true, 7},
      {"integer", "+5", true, 5},
      {"integer", "-2147483649", true, -2147483649LL},
      {"integer", "x", false, 99},
      {"integer", "", false, 99},
      {"integer", "-", false, 99},
      {"integer", " ", false, 99},
      {"integer", "x7", false, 99},
      {"string", "12", false, 99},
  };
  // Each case gets a fresh root, so nodes from one case cannot answer another.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " \"" + c.text + "\"");
    Root root;
    PlistTag* node = root.NewTag(c.type, "Monitor Mode", c.text);
    SInt64 n = 99;
    EXPECT_EQ(root.GetStoredNumber("Monitor Mode", &n), c.found ? node : nullptr);
    EXPECT_EQ(n, c.n);
  }
  Root root;
  SInt64 n = 99;
  EXPECT_EQ(root.GetStoredNumber("None", &n), nullptr);
  // GetStoredNumber only looks: unlike getters with a create flag, it makes no node for a missing
  // key.
  EXPECT_EQ(root.FindTag("integer", "None", 0), nullptr) << "a missing key is made";
}

TEST(PlistTag, TypedValuesRoundTripThroughTheTree) {
  Root root;
  root.NewChar("C", -5);
  root.NewShort("S", -32768);
  root.NewLong("L", -2147483647 - 1);
  root.NewBoolean("B", 1);
  // Point's fields take v then h, so v is 480 and h is 640, as the checks below confirm.
  Point p{480, 640};
  root.NewPoint("P", p);
  // A rectangle is a dictionary of four shorts keyed Left, Top, Right and Bottom, read back by
  // GetRect.
  PlistTag* r = root.NewDictionary("R");
  r->NewShort("Left", 1);
  r->NewShort("Top", 2);
  r->NewShort("Right", 3);
  r->NewShort("Bottom", 4);
  root.SetChar("C2", 'x');
  root.SetLong("L2", 123456);
  root.SetBoolean("B2", 0);

  char c;
  SInt16 s;
  SInt32 l;
  unsigned char b = 9;
  Point q{};
  Rect rect{};
  root.GetChar("C", &c, 0);
  root.GetShort("S", &s, 0);
  root.GetLong("L", &l, 0);
  EXPECT_EQ(c, -5);
  EXPECT_EQ(s, -32768);
  EXPECT_EQ(l, -2147483647 - 1);
  root.GetBoolean("B", &b, 0);
  EXPECT_EQ(b, 1);
  root.GetBoolean("B2", &b, 0);
  EXPECT_EQ(b, 0);
  EXPECT_NE(root.GetPoint("P", &q), nullptr);
  EXPECT_EQ(q.h, 640);
  EXPECT_EQ(q.v, 480);
  root.GetRect("R", &rect);
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
  root.GetChar("C2", &c, 0);
  EXPECT_EQ(c, 'x');
  root.GetLong("L2", &l, 0);
  EXPECT_EQ(l, 123456);
  // NewPoint stores a dictionary whose first child is keyed "H".
  EXPECT_EQ(PString(root.FindDictionary("P", 0)->GetChild(0)->key), "H");
}

TEST(PlistTag, DataLeavesInEveryLayering) {
  std::string bytes;
  // 300 bytes: every seventh holds its index cut to a char and the rest are 'r', giving runs of
  // one byte between other values.
  for (int i = 0; i < 300; i++) bytes.push_back(char(i % 7 == 0 ? i : 'r'));
  struct Case {
    unsigned char packed;
    const char* cipher;
  } cases[] = {{0, ""}, {1, ""}, {0, "secret"}, {1, "secret"}};
  // Each case round-trips the same bytes with packing on or off and with or without a cipher key.
  // GetData must be given the same flag and key.
  for (auto& c : cases) {
    Root root;
    ASSERT_EQ(root.SetData("D", bytes.data(), SInt32(bytes.size()), c.packed, c.cipher), 0);
    PlistTag* node = root.FindData("D", 0);
    ASSERT_NE(node->data, nullptr);
    void* out = nullptr;
    SInt32 length = 0;
    ASSERT_EQ(root.GetData("D", &out, &length, c.packed, c.cipher), 0);
    EXPECT_EQ(std::string((const char*)out, size_t(length)), bytes);
    // GetData hands back a block that the caller frees with QKDisposePtr.
    QKDisposePtr(Ptr(out));
  }
  Root root;
  void* out = nullptr;
  // A missing key returns -1 and leaves out null, and length may be passed as nullptr.
  EXPECT_EQ(root.GetData("None", &out, nullptr, 0, ""), -1);
  EXPECT_EQ(out, nullptr);
  root.SetData("Plain", "AB", 2, 0, "");
  // Without packing or cipher, the leaf stores base64 text with no terminator, so exactly four
  // bytes are compared.
  EXPECT_EQ(std::string(root.FindData("Plain", 0)->data, 4), "QUI=");
}

// Bytes that pack below the cipher's 32-byte minimum are padded, not a fatal
// report, and come back exactly.
TEST(PlistTag, PackedDataTooSmallToEncipherIsPadded) {
  RecordingDialogs dialogs;
  const std::string cases[] = {std::string(64, '\0'), "", "x", std::string(5000, 'z')};
  for (const std::string& bytes : cases) {
    Root root;
    ASSERT_EQ(root.SetData("D", bytes.data(), SInt32(bytes.size()), 1, "key"), 0) << bytes.size();
    void* out = nullptr;
    SInt32 length = -1;
    ASSERT_EQ(root.GetData("D", &out, &length, 1, "key"), 0) << bytes.size();
    EXPECT_EQ(std::string((const char*)out, size_t(length)), bytes);
    QKDisposePtr(Ptr(out));
  }
  // Padding happens silently: no case may leave a report.
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST(PlistTag, DamagedDataLeavesReturnFailure) {
  RecordingDialogs dialogs;
  Root root;
  struct Case {
    const char* base64;
    unsigned char packed;
    const char* cipher;
  } cases[] = {
      {"AAAAZAFh", 1, ""},    // says 100 bytes, holds one literal
      {"f////4Fh", 1, ""},    // a huge stated length
      {"AAA=", 1, ""},        // shorter than the length field
      {"QUJD", 0, "secret"},  // too short to have been enciphered
  };
  for (auto& c : cases) {
    // FindData with create 1 makes sure the leaf exists. Its data block is then swapped for the
    // case's raw base64 text, without a terminator.
    PlistTag* node = root.FindData("D", 1);
    if (node->data) QKDisposePtr(node->data);
    node->data = QKNewPtr(SInt32(strlen(c.base64)));
    memcpy(node->data, c.base64, strlen(c.base64));
    void* out = nullptr;
    // Each damaged leaf makes GetData return -1 with out still null, and it raises no fatal
    // report.
    EXPECT_EQ(root.GetData("D", &out, nullptr, c.packed, c.cipher), -1) << c.base64;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST(PlistTag, ArraysOfNumbersAsData) {
  Root root;
  Array<SInt16> shorts(2, (const unsigned char*)"\6shorts");
  shorts[0] = 1;
  shorts[1] = 258;
  root.SaveArray("Shorts", shorts, 0, "");
  void* raw = nullptr;
  SInt32 length = 0;
  root.GetData("Shorts", &raw, &length, 0, "");
  ASSERT_EQ(length, 4);
  // Shorts are written high byte first: 1 gives 00 01, and 258 = 0x0102 gives 01 02, for 4 bytes
  // in all.
  EXPECT_EQ(std::string((const char*)raw, 4), std::string("\0\1\1\2", 4));
  QKDisposePtr(Ptr(raw));

  Array<UInt16> back(0, (const unsigned char*)"\4back");
  root.LoadArray("Shorts", &back, 0, "");
  ASSERT_EQ(back.Size(), 2u);
  EXPECT_EQ(back[1], 258);
  // The test expects LoadArray to leave the array's name as "(*array)".
  EXPECT_EQ(PString(back.name), "(*array)");

  Array<char> chars(3, (const unsigned char*)"\5chars");
  chars[0] = -1;
  chars[1] = 0;
  chars[2] = 'z';
  root.SaveArray("Chars", chars, 1, "");
  Array<unsigned char> bytes(0, (const unsigned char*)"\5bytes");
  // The data is packed with flag 1 and read into unsigned chars, so the char -1 comes back as 255.
  root.LoadArray("Chars", &bytes, 1, "");
  ASSERT_EQ(bytes.Size(), 3u);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[2], 'z');
  // A missing key leaves the array empty rather than untouched: it held 3 bytes before.
  root.LoadArray("Missing", &bytes, 0, "");
  EXPECT_EQ(bytes.Size(), 0u);
}

TEST(PlistTag, DeletingCleaningAndCopying) {
  Root root;
  root.NewArray("Empty");
  root.NewDictionary("Outer")->NewDictionary("Inner");
  root.NewLong("Keep", 1);
  // Cleanup drops the empty array and also Outer, whose only child is an empty dictionary. The
  // integer stays.
  root.Cleanup();
  ASSERT_EQ(root.NumChildren(), 1);
  EXPECT_EQ(PString(root.GetChild(0)->key), "Keep");

  // DeleteTag returns -1 for a missing key and 0 once it removes one.
  EXPECT_EQ(root.DeleteTag("Nope"), -1);
  EXPECT_EQ(root.DeleteTag("Keep"), 0);
  EXPECT_EQ(root.NumChildren(), 0);

  root.NewDictionary("D")->NewString("S", "text");
  root.SetData("Bytes", "xyz", 3, 0, "");
  Root copy;
  // CopyTo builds a deep copy whose children point to the new parent.
  root.CopyTo(&copy);
  ASSERT_EQ(copy.NumChildren(), 2);
  EXPECT_EQ(copy.GetChild(0)->parent, &copy);
  std::string text;
  copy.FindDictionary("D", 0)->GetString("S", &text, 0);
  EXPECT_EQ(text, "text");
  void* out = nullptr;
  SInt32 length = 0;
  ASSERT_EQ(copy.GetData("Bytes", &out, &length, 0, ""), 0);  // data blocks are copied too
  EXPECT_EQ(std::string((const char*)out, size_t(length)), "xyz");
  QKDisposePtr(Ptr(out));

  Root merged;
  merged.NewLong("Old", 1);
  merged.NewDictionary("D")->NewString("S", "old");
  // Merging keeps Old, replaces D with root's version and adds Bytes, for 3 children.
  root.AddTo(&merged);
  EXPECT_EQ(merged.NumChildren(), 3);
  merged.FindDictionary("D", 0)->GetString("S", &text, 0);
  EXPECT_EQ(text, "text");

  root.Delete();  // a root is emptied, not freed
  EXPECT_EQ(root.NumChildren(), 0);
}

}  // namespace
