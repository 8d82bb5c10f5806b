#pragma once
// The conversions between code-page text and FENK codes that the trie's
// two text wrappers use, behind one replaceable seam.
//
// The FENK text services own these conversions: converting code-page text
// to FENK codes with the default session's conversions (called with 0xFFFF
// and -1 for its two integer arguments), and FENK codes back to code-page
// text (called with -1, -1, 0, 0 and no transform object). They are not part
// of this library, so the wrappers call whatever IFENKTextConversion is
// installed; the FENK text services install theirs when they start.
//
// Until then a default stands in. It reads the code-page text in the
// thread's ANSI code page through the code-page converters and takes each
// UTF-16 unit as one 16-bit code, and writes codes back the same way: right
// for text whose FENK codes are its UTF-16 units, and the least the wrappers
// need to work at all. Characters the code page lacks become its default
// character on the way back.

#include <string>
#include <string_view>

namespace sgutil {

class IFENKTextConversion {
 public:
  virtual ~IFENKTextConversion() = default;
  // Code-page text to FENK codes.
  virtual std::u16string CodePageToFENK(std::string_view text) const = 0;
  // FENK codes to code-page text.
  virtual std::string FENKToCodePage(std::u16string_view codes) const = 0;
};

// Installs the conversion the wrappers use (not owned; it must stay alive
// until it is replaced) and returns the one installed before. Null brings
// back the default. Safe to call while other threads convert.
IFENKTextConversion* SetFENKTextConversion(IFENKTextConversion* conversion);

// The text wrappers: code-page text to FENK codes and back, through the
// installed conversion.
std::u16string CodePageTextToFENK(std::string_view text);
std::string FENKToCodePageText(std::u16string_view codes);

}  // namespace sgutil
