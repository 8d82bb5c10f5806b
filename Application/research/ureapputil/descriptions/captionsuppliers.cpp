/*
 * Builds bold captions by putting a description between an opening and a closing text. The texts
 * are normalised once in the constructors, and GetDescription joins them with either the inner
 * supplier's answer or the fixed description. CResearchCaptionSupplier turns caption requests into
 * GetDescription calls with a kind and format settled when it is made.
 */
#include "ureapputil/descriptions/captionsuppliers.h"

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"

namespace ureapputil {

namespace captions {

constexpr char16_t kCaptionMark = 0xFA9C;
constexpr char16_t kOpeningBracket = 0x087E;
constexpr char16_t kClosingBracket = 0x087F;

// The mark is put in front in both cases, so callers pass the opening text without it.
fenk::CFENKString Opening(const fenk::CFENKString& text) {
  if (text.empty())
    return fenk::CFENKString{kCaptionMark, kOpeningBracket, fenk::kRegularSpaceCode};
  return kCaptionMark + text;
}

fenk::CFENKString Closing(const fenk::CFENKString& text) {
  if (text.empty()) return fenk::CFENKString{fenk::kRegularSpaceCode, kClosingBracket};
  return text;
}

}  // namespace captions

CCaptionedDocumentDescriptionSupplier::CCaptionedDocumentDescriptionSupplier(
    sgutil::TMngPointer<IDocumentDescriptionSupplier> inner)
    : CCaptionedDocumentDescriptionSupplier(std::move(inner), {}, {}) {}

CCaptionedDocumentDescriptionSupplier::CCaptionedDocumentDescriptionSupplier(
    sgutil::TMngPointer<IDocumentDescriptionSupplier> inner, const fenk::CFENKString& opening,
    const fenk::CFENKString& closing)
    : m_inner(std::move(inner)),
      m_opening(captions::Opening(opening)),
      m_closing(captions::Closing(closing)) {}

// Leaves m_inner empty, which is how the other methods recognise the fixed-text form.
CCaptionedDocumentDescriptionSupplier::CCaptionedDocumentDescriptionSupplier(
    const fenk::CFENKString& description, const fenk::CFENKString& opening,
    const fenk::CFENKString& closing)
    : m_description(description),
      m_opening(captions::Opening(opening)),
      m_closing(captions::Closing(closing)) {}

CDocumentDescriptionFormat CCaptionedDocumentDescriptionSupplier::GetDescriptionFormat(
    int32_t kind) {
  if (m_inner == nullptr) return CDocumentDescriptionFormat(0, 0, 0, 0, 0, 0);
  CDocumentDescriptionFormat format = m_inner->GetDescriptionFormat(kind);
  // Replaces only the label style; the inner supplier's part list and other options stay as they
  // were.
  format.LabelStyle = 1;
  return format;
}

// Overwrites the text. In the fixed-text form the kind, format and range have no effect.
void CCaptionedDocumentDescriptionSupplier::GetDescription(fenk::CFENKString& text, int32_t kind,
                                                           const CDocumentDescriptionFormat& format,
                                                           int32_t start, int32_t length) {
  fenk::CFENKString description;
  if (m_inner != nullptr) {
    m_inner->GetDescription(description, kind, format, start, length);
  } else {
    description = m_description;
  }
  text = m_opening + description + m_closing;
  fenk::TextAttributeStates states;
  states.start = 0;
  // Taken after joining, so the bold run covers the opening and closing texts too. With both
  // defaults and a description of 2 characters the length is 3 + 2 + 2 = 7.
  states.length = static_cast<uint32_t>(text.size());
  states.attributeFB53 = 0;
  states.bold = 1;
  states.italic = 0;
  states.underline = 0;
  states.doubleUnderline = 0;
  states.strikeThrough = 0;
  states.subscript = 0;
  states.superscript = 0;
  text.SetTextAttributes(states);
}

// The format is read through m_supplier because the parameter has been moved from by then; this
// needs m_supplier declared before m_format, and a supplier that is not empty.
CResearchCaptionSupplier::CResearchCaptionSupplier(
    sgutil::TMngPointer<IDocumentDescriptionSupplier> supplier, int32_t kind)
    : m_supplier(std::move(supplier)),
      m_kind(kind),
      m_format(m_supplier->GetDescriptionFormat(kind)) {}

// Converts an end position to a length: start 120 and end 150 ask for 30 from 120.
fenk::CFENKString CResearchCaptionSupplier::GetCaption(int32_t start, int32_t end) {
  return Describe(start, end - start);
}

fenk::CFENKString CResearchCaptionSupplier::Describe(int32_t start, int32_t length) {
  fenk::CFENKString text;
  m_supplier->GetDescription(text, m_kind, m_format, start, length);
  return text;
}

}  // namespace ureapputil
