#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "foundation/TextEncodings.h"

namespace {

const char kOverrun = '#';

// An output buffer pre-filled so that a write past the terminator shows.
struct Out {
  char b[64];
  Out() { memset(b, kOverrun, sizeof b); }
};

}  // namespace

TEST(HexDigits, PairsBothWays) {
  EXPECT_EQ(charToHex(0x3F), ('3' << 8) | 'F');
  EXPECT_EQ(charToHex(0x00), ('0' << 8) | '0');
  EXPECT_EQ(charToHex(0xA0), ('A' << 8) | '0');
  EXPECT_EQ(hexToChar(('f' << 8) | '0'), 0xF0);
  EXPECT_EQ(hexToChar(('F' << 8) | 'e'), 0xFE);
  EXPECT_EQ(hexToChar(('g' << 8) | '1'), 0x01);  // 'g' counts 16: 257 kept to 8 bits
  EXPECT_EQ(hexToChar(('0' << 8) | '!'), '!');   // another character counts as itself
  for (int c = 0; c < 256; c++) EXPECT_EQ(hexToChar(charToHex((unsigned char)c)), c);

  Out hex;
  EXPECT_EQ(stringToHex("\x01\xAB z", 4, hex.b), 8);
  EXPECT_STREQ(hex.b, "01AB207A");
  EXPECT_EQ(stringToHex("ok", -1, hex.b), 4);
  EXPECT_STREQ(hex.b, "6F6B");
  Out bytes;
  EXPECT_EQ(hexToString("01ab207A5", 9, bytes.b), 4);  // the odd last digit is ignored
  EXPECT_EQ(memcmp(bytes.b, "\x01\xAB z", 4), 0);
  EXPECT_EQ(bytes.b[4], kOverrun);
}

TEST(Escapes, UrlEncodeAndDecode) {
  struct Case {
    std::string src;
    int limit;
    const char* out;
    int result;
  };
  const Case encodes[] = {
      {"a b-c_d/\xC3\xA9", -1, "a%20b-c_d%2F%C3%A9", 10},
      {"ab c", 3, "ab", 2},
      {"ab c", 5, "ab%20", 3},
      {"ab c", 0, "", 0},
      {"", -1, "", 0},
      {std::string("a\0b", 3), -1, "a%00b", 3},
  };
  for (const Case& c : encodes) {
    Out out;
    EXPECT_EQ(urlencode(c.src.data(), out.b, (int)c.src.size(), c.limit), c.result) << c.src;
    EXPECT_STREQ(out.b, c.out) << c.src;
    EXPECT_EQ(out.b[strlen(c.out) + 1], kOverrun);
  }
  const Case decodes[] = {
      {"a+b%41%4", -1, "a bA\x04", 8},
      {"a%", -1, "a", 1},  // a '%' at the very end ends the text
      {"%41%42%43", 2, "AB", 6},
      {"%e9t%C3%A9", -1, "\xE9t\xC3\xA9", 10},
      {"", -1, "", 0},
  };
  for (const Case& c : decodes) {
    Out out;
    EXPECT_EQ(urldecode(c.src.data(), out.b, (int)c.src.size(), c.limit), c.result) << c.src;
    EXPECT_STREQ(out.b, c.out) << c.src;
  }
  Out out;
  EXPECT_EQ(urldecode("x+y", out.b, -1, -1), 3);
  EXPECT_STREQ(out.b, "x y");
}

TEST(Escapes, SlashesRoundTrip) {
  Out added;
  EXPECT_EQ(addslashes("a\0\"", added.b, 3, -1), 5);
  EXPECT_EQ(std::string(added.b, 6), std::string("a\\0\\\"\0", 6));
  Out stripped;
  EXPECT_EQ(stripslashes(added.b, stripped.b, -1), 3);
  EXPECT_EQ(std::string(stripped.b, 3), std::string("a\0\"", 3));

  struct Case {
    std::string src;
    int limit;
    const char* out;
    int result;
  };
  const Case adds[] = {
      {"it's \\", -1, "it\\'s \\\\", 8},
      {"a'b", 2, "a", 1},  // the escape needs both of its bytes
      {"a'b", 3, "a\\'", 3},
      {"plain", 3, "pla", 3},
  };
  for (const Case& c : adds) {
    Out out;
    EXPECT_EQ(addslashes(c.src.data(), out.b, (int)c.src.size(), c.limit), c.result) << c.src;
    EXPECT_STREQ(out.b, c.out) << c.src;
  }
  const Case strips[] = {
      {"it\\'s \\\\", -1, "it's \\", 6},
      {"end\\", -1, "end", 3},
      {"\\q\\\\x", -1, "q\\x", 3},
      {"abcdef", 2, "ab", 2},
  };
  for (const Case& c : strips) {
    Out out;
    EXPECT_EQ(stripslashes(c.src.c_str(), out.b, c.limit), c.result) << c.src;
    EXPECT_STREQ(out.b, c.out) << c.src;
  }
}

TEST(Base64, EncodesAndDecodesWithinLimits) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {{"", ""},
                        {"M", "TQ=="},
                        {"Ma", "TWE="},
                        {"Man", "TWFu"},
                        {"Many", "TWFueQ=="},
                        {std::string("\0\xFF\xFE", 3), "AP/+"},
                        {"any carnal pleasure.", "YW55IGNhcm5hbCBwbGVhc3VyZS4="}};
  for (const Case& c : cases) {
    Out text;
    EXPECT_EQ(base64_encode(c.bytes.data(), text.b, (int)c.bytes.size(), -1), (int)strlen(c.text));
    EXPECT_STREQ(text.b, c.text);
    Out bytes;
    EXPECT_EQ(base64_decode(c.text, bytes.b, -1, -1), (int)c.bytes.size()) << c.text;
    EXPECT_EQ(std::string(bytes.b, c.bytes.size()), c.bytes);
    EXPECT_EQ(bytes.b[c.bytes.size()], kOverrun) << "decoding writes no terminator";
    EXPECT_LT(strlen(c.text), base64_encodeSizeNeeded((unsigned)c.bytes.size()) + (c.bytes.empty() ? 1 : 0));
    EXPECT_GE(base64_decodeSizeNeeded((unsigned)strlen(c.text)), c.bytes.size());
  }
  Out text;
  EXPECT_EQ(base64_encode("Man", text.b, -1, 3), -1);
  EXPECT_STREQ(text.b, "");
  EXPECT_EQ(base64_encode("Man", text.b, -1, 4), 4);
  EXPECT_STREQ(text.b, "TWFu");
  EXPECT_EQ(base64_encode("M", text.b, -1, 3), -1);  // the padding counts too

  Out bytes;
  EXPECT_EQ(base64_decode("TW\nFu", bytes.b, -1, -1), 1);
  EXPECT_EQ(bytes.b[0], 'M');
  EXPECT_EQ(base64_decode("TWFu", bytes.b, -1, 2), -1);
  EXPECT_EQ(base64_decode("TWFu", bytes.b, -1, 3), 3);
  EXPECT_EQ(base64_decode("TWFuTWFu", bytes.b, 4, -1), 3);  // srcLen bounds the text
  EXPECT_EQ(base64_decode("T", bytes.b, -1, -1), 0);        // a last lone character gives nothing

  EXPECT_EQ(base64_encodeSizeNeeded(0), 0u);
  EXPECT_EQ(base64_encodeSizeNeeded(3), 9u);
  EXPECT_EQ(base64_encodeSizeNeeded(4000000000u), 0xFFFFFFFFu);  // too big for the result: the largest
  EXPECT_EQ(base64_decodeSizeNeeded(0), 0u);
  EXPECT_EQ(base64_decodeSizeNeeded(4), 6u);
  EXPECT_EQ(base64_decodeSizeNeeded(2000000000u), 1500000003u);
  for (int c = 0; c < 256; c++) EXPECT_EQ(is_base64((unsigned char)c), isalnum(c) || c == '+' || c == '/') << c;
}

TEST(Parsing, UrlsSplitInPlace) {
  struct Case {
    const char* url;
    const char* parts[8];  // scheme, host, port, user, password, path, query, fragment
  };
  const Case cases[] = {
      {"http://ann:secret@example.org:8080/dir/file.html?x=1&y=2#top",
       {"http", "example.org", "8080", "ann", "secret", "dir/file.html", "x=1&y=2", "top"}},
      {"example.org", {nullptr, "example.org", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"ftp://bob@host/", {"ftp", "host", nullptr, "bob", nullptr, "", nullptr, nullptr}},
      {"file:///tmp/a", {"file", "", nullptr, nullptr, nullptr, "tmp/a", nullptr, nullptr}},
      {"h/p#f?q", {nullptr, "h", nullptr, nullptr, nullptr, "p", "q", "f"}},
  };
  for (const Case& c : cases) {
    std::string url = c.url;
    char* got[8];
    static char unset[] = "unset";
    for (char*& g : got) g = unset;
    EXPECT_EQ(ParseUrl(url.data(), &got[0], &got[1], &got[2], &got[3], &got[4], &got[5], &got[6], &got[7]), 1);
    for (int i = 0; i < 8; i++) {
      if (c.parts[i])
        EXPECT_STREQ(got[i], c.parts[i]) << c.url << " part " << i;
      else
        EXPECT_EQ(got[i], nullptr) << c.url << " part " << i;
    }
  }
  std::string url = "a://b/c";
  char* path = nullptr;
  ParseUrl(url.data(), nullptr, nullptr, nullptr, nullptr, nullptr, &path, nullptr, nullptr);
  EXPECT_STREQ(path, "c");
}

TEST(Parsing, TagsAndStrictNumbers) {
  char text[] = "x</b><i>y";
  char* after = nullptr;
  char* tag = FindTags(text, &after);
  EXPECT_STREQ(tag, "i");
  EXPECT_STREQ(after, "y");
  char none[] = "</a> <b";
  EXPECT_EQ(FindTags(none, &after), nullptr);
  char plain[] = "no tags";
  EXPECT_EQ(FindTags(plain, nullptr), nullptr);
  char first[] = "<a><b>";
  EXPECT_STREQ(FindTags(first, nullptr), "a");

  struct Case {
    const char* text;
    SInt32 value;
    bool ok;
  };
  const Case cases[] = {{"  +0042", 42, true},
                        {"-7", -7, true},
                        {"12 ", 0, false},
                        {"", 0, true},
                        {"0", 0, true},
                        {"\t\r\n000", 0, true},
                        {"-", 0, true},
                        {"--5", 0, false},
                        {"4x", 0, false},
                        {"+-0012", -12, true},
                        {" 1 2", 0, false},
                        {"4294967298", INT32_MAX, true},
                        {"2147483647", INT32_MAX, true},
                        {"-2147483649", INT32_MIN, true}};
  for (const Case& c : cases) {
    unsigned char ok = 9;
    EXPECT_EQ(ParseNum(c.text, &ok), c.value) << "'" << c.text << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    EXPECT_EQ(ParseNum(c.text, nullptr), c.value);
  }
}

TEST(Unicode, MacRomanAgreesWithTheSystemTable) {
  // glibc's table differs from ours at two bytes only: it gives 0xC6 the
  // Greek capital delta and 0xF0 another private-use point.
  iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
  ASSERT_NE(cd, (iconv_t)-1);
  for (int c = 1; c < 256; c++) {
    if (c == 0xC6 || c == 0xF0) continue;
    char in[2] = {(char)c, 0}, out[8] = {0};
    char *inp = in, *outp = out;
    size_t inLeft = 1, outLeft = sizeof out - 1;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), (size_t)-1) << c;
    EXPECT_EQ(ConvertCStrToUnicode(in), std::string(out)) << c;
  }
  iconv_close(cd);
  EXPECT_EQ(ConvertCStrToUnicode("\xC6"), "\xE2\x88\x86");
  EXPECT_EQ(ConvertUnicodeToCStr("\xCE\x94"), "\xC6");  // the delta reads back too
}

TEST(Unicode, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks) {
  std::string all;
  for (int c = 1; c < 256; c++) all += (char)c;
  EXPECT_EQ(ConvertUnicodeToCStr(ConvertCStrToUnicode(all.c_str()).c_str()), all);

  struct Case {
    const char* utf8;
    const char* roman;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\x8E"},
      {"\xE2\x82\xAC 5", "\xDB 5"},
      {"\xE6\x97\xA5", "?"},        // a character Mac Roman lacks
      {"\xF0\x9F\x98\x80!", "?!"},  // one character outside the basic plane
      {"a\xC3", "a?"},              // cut short
      {"\xC0\xAF", "??"},           // overlong
      {"\xED\xA0\x80", "???"},      // an encoded surrogate
      {"\xFF", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertUnicodeToCStr(c.utf8), c.roman) << c.utf8;
  EXPECT_EQ(ConvertCStrToUnicode(nullptr), "");
  EXPECT_EQ(ConvertUnicodeToCStr(nullptr), "");
}

TEST(Unicode, LengthPrefixedNamesAsUtf16) {
  HFSUniStr255 name;
  ConvertPStrToUnicode((const unsigned char*)"\5Caf\x8E\xCA", name);
  ASSERT_EQ(name.length, 5);
  EXPECT_EQ(name.unicode[3], 0x00E9);
  EXPECT_EQ(name.unicode[4], 0x00A0);
  unsigned char back[256];
  ConvertUnicodeToPStr(name, back);
  EXPECT_EQ(std::string((char*)back, 6), "\5Caf\x8E\xCA");

  unsigned char all[256];
  all[0] = 255;
  for (int i = 1; i <= 255; i++) all[i] = (unsigned char)i;
  ConvertPStrToUnicode(all, name);
  EXPECT_EQ(name.length, 255);
  ConvertUnicodeToPStr(name, back);
  EXPECT_EQ(memcmp(all, back, 256), 0);

  HFSUniStr255 foreign = {};
  const UniChar units[] = {'a', 0xD83D, 0xDE00, 0x65E5, 0xDC00, 'z'};
  foreign.length = 6;
  memcpy(foreign.unicode, units, sizeof units);
  ConvertUnicodeToPStr(foreign, back);
  EXPECT_EQ(std::string((char*)back + 1, back[0]), "a???z");

  foreign.length = 400;  // a bad length reads no further than the 255 units
  ConvertUnicodeToPStr(foreign, back);
  EXPECT_EQ(back[0], 254);  // the pair is one character
}
