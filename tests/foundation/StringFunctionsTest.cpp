/*
 * Checks the string helpers on length-prefixed and C strings: bounded copying and appending,
 * number and four-character code conversion, comparison, case and space shaping, parsing of words,
 * extensions and array suffixes, and C-string search, split and substitution. Length-prefixed
 * strings live in a 256-byte P buffer whose unused bytes hold 0xEE, so a test can check that a
 * helper never writes past the length it sets. Most tests are tables of cases run in a loop, with
 * the case printed on failure. Helpers that return SInt16 give 0 on success and -1 on refusal or a
 * null argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/StringFunctions.h"

namespace {

// A length-prefixed string in a 256-byte field, with the bytes after the text
// filled with 0xEE so that a write past the length shows.
struct P {
  unsigned char b[256];
  P(const std::string& text = "") {
    memset(b, 0xEE, sizeof b);
    b[0] = (unsigned char)text.size();
    memcpy(b + 1, text.data(), text.size());
  }
  // Lets a P be passed wherever a helper takes an unsigned char* string.
  operator unsigned char*() { return b; }
  std::string Text() const { return std::string((const char*)b + 1, b[0]); }
};

// Reads the text of a bare length-prefixed buffer through its length byte.
std::string Text(const unsigned char* p) { return std::string((const char*)p + 1, p[0]); }

}  // namespace

TEST(StringCopyAppend, ThirtyOneCharacterFormsRefuseAndLeaveTheTargetUnchanged) {
  struct Case {
    const char* what;
    SInt16 (*fn)(const unsigned char*, unsigned char*);
    std::string src, dst;
    SInt16 result;
    std::string after;
  };
  // The lengths sit at the 31-character limit: 28 + 3 = 31 fits, but 29 + 3 = 32 is refused.
  const std::string s28(28, 'x'), s29(29, 'x'), s31(31, 'y'), s32(32, 'y');
  // The 255 forms cut the text rather than refuse: 250 + 10 keeps 5 of the b's, and a full target
  // stays unchanged yet returns 0.
  const Case cases[] = {
      {"copy 31", CopyString, s31, "old", 0, s31},
      {"copy 32", CopyString, s32, "old", -1, "old"},
      {"copy255 long", CopyString255, std::string(200, 'z'), "old", 0, std::string(200, 'z')},
      {"add to 28", AddString, "abc", s28, 0, s28 + "abc"},
      {"add to 29", AddString, "abc", s29, -1, s29},
      {"add255 cut", AddString255, std::string(10, 'b'), std::string(250, 'a'), 0, std::string(250, 'a') + "bbbbb"},
      {"add255 to full", AddString255, "q", std::string(255, 'a'), 0, std::string(255, 'a')},
  };
  for (const Case& c : cases) {
    P src(c.src), dst(c.dst);
    EXPECT_EQ(c.fn(src, dst), c.result) << c.what;
    EXPECT_EQ(dst.Text(), c.after) << c.what;
    // A null source or target gets -1 from every form.
    EXPECT_EQ(c.fn(nullptr, dst), -1) << c.what;
    EXPECT_EQ(c.fn(src, nullptr), -1) << c.what;
  }
}

TEST(StringCopyAppend, NumbersAndCharacters) {
  P s("n=");
  EXPECT_EQ(AddNumToString(-12, s), 0);
  EXPECT_EQ(s.Text(), "n=-12");
  P full(std::string(26, 'a'));  // 26 + "-2147483648" would pass 31
  // 26 + 11 = 37 characters is refused and the text is kept. 20 + 11 = 31 fits exactly.
  EXPECT_EQ(AddNumToString(INT32_MIN, full), -1);
  EXPECT_EQ(full.Text(), std::string(26, 'a'));
  P nearly(std::string(20, 'a'));
  EXPECT_EQ(AddNumToString(INT32_MIN, nearly), 0);
  EXPECT_EQ(nearly.Text(), std::string(20, 'a') + "-2147483648");
  P big(std::string(253, 'a'));
  // 253 plus "100" makes 256, past 255, so it is refused. "10" brings the length to exactly 255.
  EXPECT_EQ(AddNumToString255(100, big), -1);
  EXPECT_EQ(AddNumToString255(10, big), 0);
  EXPECT_EQ(big.b[0], 255);
  EXPECT_EQ(AddNumToString(1, nullptr), -1);

  P c(std::string(30, 'c'));
  EXPECT_EQ(AddCharToString('!', c), 0);
  // 30 + 1 reaches 31, and a second character would make 32, so it is refused.
  EXPECT_EQ(AddCharToString('!', c), -1);
  EXPECT_EQ(c.Text(), std::string(30, 'c') + "!");
  // ClearString sets the length byte to 0.
  EXPECT_EQ(ClearString(c), 0);
  EXPECT_EQ(c.b[0], 0);
  EXPECT_EQ(ClearString(nullptr), -1);
}

TEST(StringCopyAppend, AddStringWordPicksOneWordAndStaysInsideTheTarget) {
  struct Case {
    char n;
    std::string src, dst;
    unsigned char max;
    std::string after;
  };
  // Words are counted from 1 and split on runs of spaces, leading or trailing. A word number of 0,
  // -1 or past the last word, or an empty source, leaves the target as it was. max caps the
  // target's length: 28 + 3 = 31 keeps "abc", and 200 + 55 = 255.
  const Case cases[] = {
      {2, "alpha beta gamma", ">", 255, ">beta"},
      {1, "  alpha  beta", "", 255, "alpha"},
      {3, "alpha beta gamma  ", "", 255, "gamma"},
      {4, "alpha beta gamma", "x", 255, "x"},
      {0, "alpha", "x", 255, "x"},
      {-1, "alpha", "x", 255, "x"},
      {1, "", "x", 255, "x"},
      // A 31-character target takes what fits and is never written past.
      {1, "abcdefghij", std::string(28, '.'), 31, std::string(28, '.') + "abc"},
      {1, std::string(100, 'w'), std::string(200, '.'), 255, std::string(200, '.') + std::string(55, 'w')},
  };
  for (const Case& c : cases) {
    P src(c.src), dst(c.dst);
    AddStringWord(c.n, src, dst, c.max);
    EXPECT_EQ(dst.Text(), c.after) << int(c.n) << " of '" << c.src << "'";
    // When the target is under 255, the byte just past its text must still hold the 0xEE fill.
    if (dst.b[0] < 255) {
      EXPECT_EQ(dst.b[dst.b[0] + 1], 0xEE) << "wrote past the text";
    }
  }
}

TEST(StringConversions, PascalAndCAndNumbers) {
  P p;
  CToPStr("hello", p);
  EXPECT_EQ(p.Text(), "hello");
  // A C string over 255 characters is cut to 255.
  CToPStr(std::string(300, 'h').c_str(), p);
  EXPECT_EQ(p.b[0], 255);
  char c[300];
  memset(c, 0x55, sizeof c);
  // High bytes pass through PToCStr unchanged, and the result is NUL-terminated.
  PToCStr(P("a\xCA"
            "b"),
          c);
  EXPECT_STREQ(c,
               "a\xCA"
               "b");

  struct NumCase {
    SInt32 n;
    const char* text;
  };
  // INT32_MIN is written with all 11 characters.
  for (NumCase nc : {NumCase{0, "0"}, {-12, "-12"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}}) {
    QK_NumToString(nc.n, p);
    EXPECT_EQ(p.Text(), nc.text);
  }

  struct ReadCase {
    const char* text;
    SInt32 n;
  };
  // Reading skips leading white space, accepts one sign and stops at the first non-digit. Values
  // out of range clamp to INT32_MAX or INT32_MIN. Text with no digits, or a sign followed by a
  // space, gives 0.
  const ReadCase reads[] = {{"  42abc", 42},
                            {"abc", 0},
                            {"", 0},
                            {"-17", -17},
                            {"+5", 5},
                            {"\t\n 9", 9},
                            {"- 3", 0},
                            {"4294967297", INT32_MAX},
                            {"2147483648", INT32_MAX},
                            {"-2147483648", INT32_MIN},
                            {"-2147483649", INT32_MIN},
                            {"99999999999999999999", INT32_MAX}};
  for (ReadCase r : reads) {
    // n starts at 99, so a case expecting 0 shows that the result is written even when no digits
    // are read.
    SInt32 n = 99;
    QK_StringToNum(P(r.text), &n);
    EXPECT_EQ(n, r.n) << r.text;
  }
  // The length byte bounds the text, whatever follows it.
  P digits("12");
  digits.b[3] = '3';
  SInt32 n;
  QK_StringToNum(digits, &n);
  EXPECT_EQ(n, 12);
}

TEST(StringConversions, FourCharacterCodes) {
  // Codes shorter than four characters are padded with spaces, and longer ones keep the first
  // four.
  EXPECT_EQ(GetCodeFromString(P("AB")), FOUR_CHAR('A', 'B', ' ', ' '));
  EXPECT_EQ(GetCodeFromString(P("")), FOUR_CHAR(' ', ' ', ' ', ' '));
  EXPECT_EQ(GetCodeFromString(P("TEXTRA")), FOUR_CHAR('T', 'E', 'X', 'T'));
  P s;
  // Going from code to string and back returns the same value, high bytes included.
  GetStringFromCode(s, FOUR_CHAR('H', 'L', '\xA5', 'N'));
  EXPECT_EQ(s.Text(), "HL\xA5N");
  EXPECT_EQ(GetCodeFromString(s), FOUR_CHAR('H', 'L', '\xA5', 'N'));
}

TEST(StringComparisons, EqualityIsExactWhateverTheFlags) {
  // Both flag values give byte-exact comparison: case and high bytes are not folded.
  for (unsigned char flag : {0, 1}) {
    EXPECT_FALSE(QK_EqualString(P("abc"), P("ABC"), flag, flag));
    EXPECT_FALSE(EqualStr(P("abc"), P("ABC"), flag, flag));
    EXPECT_FALSE(EqualStr(P("abc"), P("ab"), flag, flag));
    EXPECT_FALSE(EqualStr(P("caf\x8E"), P("cafe"), flag, flag));
    EXPECT_TRUE(EqualStr(P("abc"), P("abc"), flag, flag));
    EXPECT_TRUE(EqualStr(P(""), P(""), flag, flag));
  }
  P junk("abc");
  junk.b[4] = 'x';  // bytes past the length do not count
  P other("abc");
  other.b[4] = 'y';
  EXPECT_TRUE(QK_EqualString(junk, other, 0, 0));

  // The C-string and mixed overloads compare the same way. The Pascal side's length counts, so
  // "ab" followed by a NUL byte differs from "ab".
  EXPECT_TRUE(EqualStr("abc", "abc"));
  EXPECT_FALSE(EqualStr("abc", "abd"));
  EXPECT_TRUE(EqualStr("caf\x8E", P("caf\x8E")));
  EXPECT_TRUE(EqualStr(P("caf\x8E"), "caf\x8E"));
  EXPECT_FALSE(EqualStr("abc", P("ab")));
  EXPECT_FALSE(EqualStr("ab", P("abc")));
  EXPECT_FALSE(EqualStr("ab", P(std::string("ab\0", 3))));
  EXPECT_TRUE(EqualStr("", P("")));
}

TEST(StringComparisons, CompStringOrdersWithoutAsciiCase) {
  struct Case {
    const char *a, *b;
    SInt16 order;
  };
  // CompString returns -1, 0 or 1 and folds only ASCII letters: "Apple" equals "apple", and a
  // shorter prefix sorts first. Bytes above 127 compare by raw value, so 0x8E sorts before 0x8F.
  const Case cases[] = {{"Apple", "apple", 0},
                        {"apple", "applesauce", -1},
                        {"applesauce", "Apple", 1},
                        {"", "", 0},
                        {"b", "", 1},
                        {"", "b", -1},
                        {"abc", "abd", -1},
                        {"B", "a", 1},
                        {"a\x8E", "a\x8F", -1},
                        {"[", "a", -1}};  // '[' sits between the cases: folding makes it lower than 'a'
  for (const Case& c : cases) EXPECT_EQ(CompString(P(c.a), P(c.b)), c.order) << c.a << " vs " << c.b;
}

TEST(StringComparisons, PrefixesAndEmptiness) {
  // strcmplen compares at most n characters: the texts agree in 3 but not in 4. A text that runs
  // out first differs, and n 0 gives 0 here.
  EXPECT_EQ(strcmplen("abcdef", "abcxyz", 3), 0);
  EXPECT_EQ(strcmplen("abcdef", "abcxyz", 4), 1);
  EXPECT_EQ(strcmplen("ab", "ab", 10), 0);
  EXPECT_EQ(strcmplen("ab", "abc", 10), 1);
  EXPECT_EQ(strcmplen("x", "y", 0), 0);
  // A null pointer, an empty C string and a zero length byte all count as empty.
  EXPECT_TRUE(EmptyString(nullptr));
  EXPECT_TRUE(EmptyString(""));
  EXPECT_TRUE(EmptyString(P("")));
  EXPECT_FALSE(EmptyString("a"));
  EXPECT_FALSE(EmptyString(P("a")));
}

TEST(StringShape, CaseSpacesAndWords) {
  struct Case {
    void (*fn)(unsigned char*);
    const char *in, *out;
  };
  // Lower and upper casing change only ASCII letters. SmartcaseString capitalizes each word's
  // first letter and lowers the rest, with a space or byte 0xCA starting a new word. StripSpaces
  // drops leading and trailing spaces and 0xCA bytes, and turns each inner run into one space.
  const Case cases[] = {
      {LowercaseString, "AbC \x8E\xE7 Z", "abc \x8E\xE7 z"},
      {UppercaseString, "aBc \x8E{z", "ABC \x8E{Z"},
      {SmartcaseString, "hELLO wORLD", "Hello World"},
      {SmartcaseString,
       "a\xCA"
       "bC  dE",
       "A\xCA"
       "Bc  De"},
      {StripSpaces, "  a   b  ", "a b"},
      {StripSpaces,
       "\xCA a\xCA\xCA"
       "b \xCA",
       "a b"},
      {StripSpaces, "   ", ""},
      {StripSpaces, "", ""},
      {StripSpaces, "ab", "ab"},
  };
  for (const Case& c : cases) {
    P s(c.in);
    c.fn(s);
    EXPECT_EQ(s.Text(), c.out) << c.in;
  }
  // CountWords splits on spaces only, so "a", byte 0xCA and "b" count as one word.
  EXPECT_EQ(CountWords(P("  one two  three ")), 3);
  EXPECT_EQ(CountWords(P("")), 0);
  EXPECT_EQ(CountWords(P("a\xCA"
                         "b")),
            1);
  EXPECT_EQ(CountWords(P("  ")), 0);
  EXPECT_TRUE(CharInPStr('c', P("abc")));
  EXPECT_FALSE(CharInPStr('d', P("abc")));
  EXPECT_FALSE(CharInPStr('x', P("")));
  EXPECT_TRUE(CharInCStr('b', "abc"));
  EXPECT_FALSE(CharInCStr('z', "abc"));
  // Searching a C string for 0 finds nothing, so the terminator is not matched.
  EXPECT_FALSE(CharInCStr(0, "abc"));
  // WhiteSpace holds for 9 to 13 and for 32, and for nothing else. Every negative char is false.
  for (int c = -128; c < 128; c++)
    EXPECT_EQ(WhiteSpace((char)c), c == 32 || c == 12 || c == 10 || c == 13 || c == 9 || c == 11) << c;
}

TEST(StringShape, ExtensionsAndArraySuffixes) {
  P ext("stale");
  // The extension is everything after the first separator, so "pic.old.png" gives "old.png". No
  // separator, or one at the end, gives an empty result.
  GetStringExtension(P("pic.old.png"), ext, '.');
  EXPECT_EQ(ext.Text(), "old.png");
  GetStringExtension(P("noext"), ext, '.');
  EXPECT_EQ(ext.Text(), "");
  GetStringExtension(P("trail."), ext, '.');
  EXPECT_EQ(ext.Text(), "");

  P name("pic.old.png");
  // Stripping also cuts at the first separator, leaving "pic".
  StripStringExtension(name, '.');
  EXPECT_EQ(name.Text(), "pic");
  P plain("plain");
  StripStringExtension(plain, '.');
  EXPECT_EQ(plain.Text(), "plain");
  P arr("Name[4][16]");
  StripStringArray(arr);
  EXPECT_EQ(arr.Text(), "Name");

  struct Case {
    const char* name;
    SInt16 dims;
    char dim;
    SInt16 size;
  };
  // Dimensions count bracket pairs, or give -2 when a bracket is unmatched. Sizes are indexed from
  // 0: dim 1 of a[2][13] is 13, and an index out of range gives -3. An empty or zero size gives 0.
  const Case cases[] = {{"a[2][3]", 2, 0, 2},    {"a[2][13]", 2, 1, 13}, {"a[2][13]", 2, 2, -3},
                        {"a[2][13]", 2, -1, -3}, {"a[2", -2, 0, -2},     {"a", 0, 0, 0},
                        {"a]", -2, 0, -2},       {"x[0]", 1, 0, 0},      {"x[12345]", 1, 0, 12345},
                        {"x[]", 1, 0, 0},        {"x[7", -2, 0, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetStringArrayDimensions(P(c.name)), c.dims) << c.name;
    EXPECT_EQ(GetStringArraySize(P(c.name), c.dim), c.size) << c.name << " dim " << int(c.dim);
  }
  // A null name gives -1 from both.
  EXPECT_EQ(GetStringArrayDimensions(nullptr), -1);
  EXPECT_EQ(GetStringArraySize(nullptr, 0), -1);
}

TEST(CStrings, CopiesAreBounded) {
  char buf[16];
  EXPECT_EQ(CopyCString("abc", buf), 0);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(CopyCString(nullptr, buf), -1);
  EXPECT_EQ(CopyCString("x", nullptr), -1);
  EXPECT_STREQ(buf, "abc");

  strcpy(buf, "abc");
  // strcatmax keeps the total at most max characters and returns the resulting length: "abc" plus
  // "defghij" with max 6 gives "abcdef".
  EXPECT_EQ(strcatmax(buf, "defghij", 6), 6u);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(strcatmax(buf, "zz", 6), 6u);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(strcatmax(buf, "zz", 3), 6u);  // already past max: nothing appended
  EXPECT_STREQ(buf, "abcdef");

  memset(buf, 'x', sizeof buf);
  // strcpylen fills with zeros up to n and terminates at n: "ab" with n 5 zeroes bytes 2 to 5 and
  // leaves byte 6 as 'x'. It returns the length copied.
  EXPECT_EQ(strcpylen(buf, "ab", 5), 2u);
  EXPECT_EQ(memcmp(buf, "ab\0\0\0\0x", 7), 0);
  EXPECT_EQ(strcpylen(buf, "abcdefgh", 3), 3u);
  EXPECT_STREQ(buf, "abc");

  // strcpymax copies at most max characters and terminates, and shorter text is copied whole.
  EXPECT_EQ(strcpymax(buf, "abcdefgh", 4), 4u);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(strcpymax(buf, "ab", 4), 2u);
  EXPECT_STREQ(buf, "ab");
}

TEST(CStrings, SearchesAndCounts) {
  struct CharCase {
    const char* s;
    char c;
    int offset, pos, rpos, count;
  };
  // strpos finds the first match at or after the offset, strrpos the last match at or after it,
  // and strcount counts from it. An offset at or past the end finds nothing, and -4 acts as 0.
  const CharCase chars[] = {
      {"abcabc", 'b', 2, 4, 4, 1}, {"abcabc", 'b', 0, 1, 4, 2}, {"abcabc", 'z', 0, -1, -1, 0},
      {"abc", 'c', 3, -1, -1, 0},  {"abc", 'a', 9, -1, -1, 0},  {"abc", 'a', -4, 0, 0, 1},
      {"abcab", 'b', 0, 1, 4, 2},  {"", 'a', 0, -1, -1, 0},
  };
  for (const CharCase& c : chars) {
    EXPECT_EQ(strpos(c.s, c.c, c.offset), c.pos) << c.s << " " << c.c << " " << c.offset;
    EXPECT_EQ(strrpos(c.s, c.c, c.offset), c.rpos) << c.s << " " << c.c << " " << c.offset;
    EXPECT_EQ(strcount(c.s, c.c, c.offset), c.count) << c.s << " " << c.c << " " << c.offset;
  }
  struct SubCase {
    const char *s, *sub;
    int offset, pos, rpos, count;
  };
  // Matches may overlap: "aaaa" holds "aa" at 0, 1 and 2, so the count is 3 and the last match is
  // at 2.
  const SubCase subs[] = {
      {"abcabc", "bc", 0, 1, 4, 2}, {"abcabc", "bc", 2, 4, 4, 1},  {"aaaa", "aa", 0, 0, 2, 3},
      {"aaaaa", "aa", 1, 1, 3, 3},  {"abc", "abcd", 0, -1, -1, 0}, {"abc", "c", 5, -1, -1, 0},
      {"abc", "", 0, 0, -1, 0},  // an empty text is found at once, but never counted
      {"abc", "", 3, 3, -1, 0},
  };
  for (const SubCase& c : subs) {
    EXPECT_EQ(strpos(c.s, c.sub, c.offset), c.pos) << c.s << " " << c.sub << " " << c.offset;
    EXPECT_EQ(strrpos(c.s, c.sub, c.offset), c.rpos) << c.s << " " << c.sub << " " << c.offset;
    EXPECT_EQ(strcount(c.s, c.sub, c.offset), c.count) << c.s << " " << c.sub << " " << c.offset;
  }
}

TEST(CStrings, Strtok2SplitsAtWholeDelimiters) {
  char text[] = "a--b----c";
  std::vector<std::string> pieces;
  // strtok2 splits at each whole delimiter string, so the four dashes are two delimiters with an
  // empty piece between them.
  for (char* piece = strtok2(text, "--"); piece; piece = strtok2(nullptr, "--")) pieces.push_back(piece);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(strtok2(nullptr, "--"), nullptr);

  char trailing[] = "x,";
  EXPECT_STREQ(strtok2(trailing, ","), "x");
  // A trailing delimiter leaves one final empty piece before nullptr.
  EXPECT_STREQ(strtok2(nullptr, ","), "");
  EXPECT_EQ(strtok2(nullptr, ","), nullptr);

  char whole[] = "no delimiter";
  // An empty delimiter returns the whole text once.
  EXPECT_STREQ(strtok2(whole, ""), "no delimiter");
  EXPECT_EQ(strtok2(nullptr, ""), nullptr);
}

TEST(CStrings, ParamTextAndPlatformPaths) {
  struct Case {
    const char* text;
    const char *t0, *t1, *t2, *t3;
    const char* out;
  };
  // Each of ^0 to ^3 is replaced once, so a second ^0 stays. A null text ends the list, so later
  // markers stay even when later texts are given.
  const Case cases[] = {
      {"File ^0 not found", "x", nullptr, nullptr, nullptr, "File x not found"},
      {"^0 ^1 ^2 ^3 ^0", "a", "b", "c", "d", "a b c d ^0"},
      {"^1 only", "a", "b", "c", "d", "b only"},
      {"^0 ^1", "a", nullptr, "c", "d", "a ^1"},  // without t1 the rest is not used
      {"^0 ^2", "a", "b", nullptr, nullptr, "a ^2"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ParamText_Str(&text, c.t0, c.t1, c.t2, c.t3);
    EXPECT_EQ(text, c.out) << c.text;
  }
  // A null target pointer is passed only to show that the call returns.
  ParamText_Str(nullptr, "a");

  EXPECT_EQ(PlatformChar(), '/');
  char out[16];
  // Backslashes and colons become '/'. The count caps the characters copied, and the result stays
  // terminated, even with a count of 0.
  GetPlatformStr("a\\b:c/d", out, 15);
  EXPECT_STREQ(out, "a/b/c/d");
  GetPlatformStr("abcdef", out, 3);
  EXPECT_STREQ(out, "abc");
  GetPlatformStr("abc", out, 0);
  EXPECT_STREQ(out, "");
}

// Source and target may be the same buffer: appending "ab" to itself gives "abab", and the
// conversions work in place.
TEST(StringFunctions, AliasedArgumentsWork) {
  P s("ab");
  EXPECT_EQ(AddString(s, s), 0);
  EXPECT_EQ(s.Text(), "abab");
  P name("pic.png");
  GetStringExtension(name, name, '.');
  EXPECT_EQ(Text(name), "png");
  P pc("in place");
  PToCStr(pc, (char*)pc.b);
  EXPECT_STREQ((char*)pc.b, "in place");
  CToPStr((char*)pc.b, pc);
  EXPECT_EQ(pc.Text(), "in place");
}
