/*
 * Replaces the characters a font cannot show while a conversion runs. Each Transform call reads
 * one whole character from the source into a 0-terminated buffer, asks the font whether it can
 * show it, and only if not asks for a substitute. A null result means that there is nothing to
 * replace, while end moves past the character in either case. The conversion functions at the end
 * put the Unicode transform on the stack and pass it to ConvertFENKToUnicode.
 */
#include "fenkbase/fonts/substitutechardatatransform.h"

#include <memory>
#include <string_view>

#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "sgutil/core/platforminfo.h"

namespace fenk {

namespace {

// Characters up to this many units are read on the stack.
constexpr uint32_t kStackUnits = 64;

// The character at the position, 0-terminated, handed to use; end is set
// after it. False for a character of no units.
template <class Unit, class Use>
bool WithCharacter(TICharacterDataSource<std::basic_string<Unit>>& source, uint32_t position,
                   uint32_t& end, Use&& use) {
  const uint32_t length = source.GetCharacterLength(position);
  // Set before the empty test, so the caller gets a defined end even when use is not called; for
  // no units it equals position.
  end = position + length;
  if (length == 0) return false;
  Unit stackUnits[kStackUnits];
  std::unique_ptr<Unit[]> heapUnits;
  Unit* units = stackUnits;
  // The closing 0 needs a slot as well: 63 units fill the 64 on the stack, while 64 units need 65
  // and go to the heap.
  if (length >= kStackUnits) {
    heapUnits = std::make_unique<Unit[]>(length + 1);
    units = heapUnits.get();
  }
  source.Read(units, position, length);
  units[length] = 0;
  // The buffer ends with this function, so use must not keep the pointer.
  use(static_cast<const Unit*>(units));
  return true;
}

}  // namespace

CUnicodeSubstituteCharDataTransform::CUnicodeSubstituteCharDataTransform(const CFontInfo& font)
    : m_font(font) {}

const char16_t* CUnicodeSubstituteCharDataTransform::Transform(DataSource& source,
                                                               uint32_t position, uint32_t,
                                                               uint32_t& end, uint32_t& count) {
  count = 0;
  const char16_t* substitute = nullptr;
  WithCharacter<char16_t>(source, position, end, [&](const char16_t* text) {
    // Leaving here keeps substitute null, which is the answer for a character the font can show.
    if (m_font.CanDisplayText(text)) return;
    uint16_t value = 0;
    substitute = m_font.GetSubstituteText(text, value);
  });
  // The registry's 16-bit value is not passed on; count is measured up to the closing 0.
  if (substitute != nullptr) count = static_cast<uint32_t>(std::u16string_view(substitute).size());
  return substitute;
}

// Zero is tested by itself, so it leads to the thread's code page whatever the validity check says
// of it.
CCodePageSubstituteCharDataTransform::CCodePageSubstituteCharDataTransform(const CFontInfo& font,
                                                                           uint32_t codePage)
    : m_font(font),
      m_codePage(codePage != 0 && IsValidCodePageOrZero(codePage) ? codePage
                                                                  : sgutil::GetThreadCodePage()) {
  // The ANSI code pages of the double-byte character sets.
  const uint32_t ansi = sgutil::GetThreadCodePage();
  // This follows the thread's code page, not m_codePage: with page 1252 requested on a 932 thread
  // it is still true.
  m_doubleByteSystem = ansi == 932 || ansi == 936 || ansi == 949 || ansi == 950;
}

const char* CCodePageSubstituteCharDataTransform::Transform(DataSource& source, uint32_t position,
                                                            uint32_t, uint32_t& end,
                                                            uint32_t& count) {
  count = 0;
  const char* substitute = nullptr;
  WithCharacter<char>(source, position, end, [&](const char* bytes) {
    if (m_font.CanDisplayCodePageText(bytes, m_codePage)) return;
    substitute = m_font.GetCodePageSubstitute(bytes, m_codePage);
  });
  // A string_view must not be built from a null pointer, so this test has to come first.
  if (substitute == nullptr) return nullptr;
  const std::string_view bytes(substitute);
  // The cast matters where char is signed, since byte 0x85 would otherwise be negative and fail
  // the comparison. A lone 0x85 gives an empty, non-null result with count 0; a lone 0x3F or a
  // two-byte substitute passes unchanged.
  if (m_doubleByteSystem && bytes.size() == 1 && static_cast<uint8_t>(bytes[0]) >= 0x80) {
    return "";
  }
  count = static_cast<uint32_t>(bytes.size());
  return substitute;
}

std::u16string ConvertFENKToUnicodeWithSubstitute(sgutil::CSession* session,
                                                  const CFENKString& text, const CFontInfo& font,
                                                  uint16_t language, int32_t mode) {
  CUnicodeSubstituteCharDataTransform substitute(font);
  // The transform lives in this frame and refers to font, so both last until the conversion
  // returns.
  return ConvertFENKToUnicode(session, text, language, mode, nullptr, nullptr, &substitute);
}

std::u16string FENKToUnicodeWithSubstitute(const CFENKString& text, const CFontInfo& font,
                                           uint16_t language, int32_t mode) {
  return ConvertFENKToUnicodeWithSubstitute(CFENKSystemObjectsProvider::GetDefaultSession(), text,
                                            font, language, mode);
}

std::u16string ConvertFENKToWStringWithSubstitute(sgutil::CSession* session,
                                                  const CFENKString& text, const CFontInfo& font,
                                                  uint16_t language, int32_t mode) {
  return ConvertFENKToUnicodeWithSubstitute(session, text, font, language, mode);
}

std::u16string FENKToWStringWithSubstitute(const CFENKString& text, const CFontInfo& font,
                                           uint16_t language, int32_t mode) {
  return FENKToUnicodeWithSubstitute(text, font, language, mode);
}

}  // namespace fenk
