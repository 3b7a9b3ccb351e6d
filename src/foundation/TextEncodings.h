// Text and bytes to and from transport forms: hex digits, URL and backslash
// escapes, base64, the parts of a URL, tags, strict decimal numbers, and the
// engine's 8-bit text (Mac Roman) to and from Unicode.
// Lengths: a negative input length means strlen of the input. Limits: a
// negative limit means the default of each function. Each escape function
// writes a terminating 0 after its output, so its output buffer holds
// limit + 1 bytes; output stops before the first item that would pass the
// limit, and the result counts what was done.
#pragma once

#include <string>

#include "platform/PlatformTypes.h"

// The two hex digits of c, upper case, the first in the high byte.
UInt16 charToHex(unsigned char c);
// The byte of a digit pair. Letters count from 10 upward whatever their case
// ('g' is 16); any other character counts as its own byte value.
unsigned char hexToChar(UInt16 pair);
// Writes 2 * len digits and a terminator; returns 2 * len.
int stringToHex(const char* src, int len, char* dst);
// Reads len digits, two at a time, into len / 2 bytes (no terminator).
int hexToString(const char* src, int len, char* dst);

// Keeps a-z, A-Z, 0-9, '-' and '_', escapes every other byte as %XX. Default
// limit 3 * srcLen. Returns the number of source bytes encoded.
int urlencode(const char* src, char* dst, int srcLen, int limit);
// '+' is a space, %XX a byte, a '%' with one character left that digit, a
// '%' at the very end ends the text. Default limit srcLen. Returns the number
// of source bytes decoded.
int urldecode(const char* src, char* dst, int srcLen, int limit);
// Puts '\\' before each ', ", \\ and 0 byte, the 0 byte written as '0'.
// Default limit 2 * srcLen. Returns the number of bytes written.
int addslashes(const char* src, char* dst, int srcLen, int limit);
// The reverse: drops each '\\' and keeps the character after it, "\\0" being
// a 0 byte. Default limit strlen(src). Returns the number of bytes written.
int stripslashes(const char* src, char* dst, int limit);

// Base64 of RFC 4648 with '=' padding, in one run with no line ends.
unsigned int base64_encodeSizeNeeded(unsigned int n);
unsigned int base64_decodeSizeNeeded(unsigned int n);
bool is_base64(unsigned char c);
// Default limit 134217727. Returns the number of characters, or -1 with dst
// made empty when the text does not fit below the limit.
int base64_encode(const void* src, char* dst, int srcLen, int limit);
// Stops at the end, at '=' or at the first character outside the alphabet.
// Returns the number of bytes, or -1 when they do not fit below the limit;
// dst is not terminated.
int base64_decode(const char* src, void* dst, int srcLen, int limit);

// Splits "scheme://user:password@host:port/path?query#fragment" in place;
// each out pointer that is given receives its part, or null when the URL has
// none. Returns 1.
int ParseUrl(char* url, char** scheme, char** host, char** port, char** user, char** password, char** path,
             char** query, char** fragment);
// The first tag that does not start with '/', cut at its '>'; *after points
// past the '>'. Null when there is none.
char* FindTags(char* text, char** after);
// A whole text that is a decimal number, after any mix of leading '+', '0'
// and white space; *ok is 0 (and the result 0) for anything else.
SInt32 ParseNum(const char* text, unsigned char* ok);

// The engine's 8-bit text is Mac Roman; a character that Mac Roman lacks
// becomes '?'.
std::string ConvertCStrToUnicode(const char* s);
std::string ConvertUnicodeToCStr(const void* utf8);
void ConvertPStrToUnicode(const unsigned char* p, HFSUniStr255& out);
void ConvertUnicodeToPStr(HFSUniStr255 name, unsigned char* p);
