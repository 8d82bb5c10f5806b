/*
 * Translates a string byte by byte through a fixed mapping, giving exactly one code per input
 * byte; an empty input gives an empty result and no end code is added.
 */
#include "fenkdocument/fenkxmltext.h"

namespace fenkdocument {

namespace {

// Letters and the digits 1 to 9 are offsets into consecutive runs: 'c' becomes 0x081A + 2 =
// 0x081C. Zero follows nine in the codes, so it needs a case of its own.
char16_t CodeOf(char character) {
  if (character >= 'A' && character <= 'Z') return static_cast<char16_t>(0x0800 + character - 'A');
  if (character >= 'a' && character <= 'z') return static_cast<char16_t>(0x081A + character - 'a');
  if (character >= '1' && character <= '9') return static_cast<char16_t>(0x0834 + character - '1');
  switch (character) {
    case '0':
      return 0x083D;
    case '<':
      return 393;
    case '>':
      return 394;
    case '=':
      return 389;
    case '/':
      return 2125;
    case '?':
      return 2119;
    case '!':
      return 2120;
    case '-':
      return 2126;
    case '"':
      return 2162;
    case '\'':
      return 2118;
    case '&':
      return 2112;
    case ';':
      return 2114;
    case ' ':
      return 0xFB61;
    case '\n':
      return 0xFB68;
    case '[':
      return 2164;
    case ']':
      return 2165;
    default:
      // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char
      // is signed: 0xE9 stays 0x00E9.
      return static_cast<unsigned char>(character);
  }
}

}  // namespace

std::u16string FENKXMLText(std::string_view ascii) {
  std::u16string codes;
  codes.reserve(ascii.size());
  for (const char character : ascii) codes.push_back(CodeOf(character));
  return codes;
}

}  // namespace fenkdocument
