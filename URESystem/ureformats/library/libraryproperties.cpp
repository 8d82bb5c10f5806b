/*
 * Stores a library's language and seven texts, and fills them from tagged records. Tags 0 to 7 are
 * known; tag 4 carries the language and the others each map through kSlots to a place in the text
 * array, which getter and setter share.
 */
#include "ureformats/library/libraryproperties.h"

#include <string>

#include "sgutil/text/stringutil.h"
#include "ureformats/occurrences/taggedrecordreader.h"

namespace ure {

namespace {

// The slot of each tag's text; -1 for tags without one.
constexpr int kSlots[8] = {0, 1, 3, 6, -1, 4, 5, 2};

// The bound is tested before indexing. Tag 7 gives slot 2; tags 4 and 8 both give -1, which
// GetText answers with an empty text and SetText ignores.
int SlotOf(uint32_t tag) { return tag < 8 ? kSlots[tag] : -1; }

}  // namespace

const fenk::CFENKString& CLibraryProperties::GetText(uint32_t tag) const {
  static const fenk::CFENKString kEmpty;
  const int slot = SlotOf(tag);
  return slot < 0 ? kEmpty : m_texts[slot];
}

void CLibraryProperties::SetText(uint32_t tag, const fenk::CFENKString& text) {
  const int slot = SlotOf(tag);
  if (slot >= 0) m_texts[slot] = text;
}

void ReadLibraryProperties(sgutil::TIRStream<char>& stream, CLibraryProperties& properties) {
  // Clears values left from an earlier read, so tags absent from this stream do not keep old
  // texts.
  properties.Reset();
  ReadTaggedRecords(stream, 2, [&](uint8_t tag, CTaggedPayloadReader& payload) {
    if (tag == 4) {
      properties.SetLanguage(payload.ReadU16());
      return true;
    }
    if (tag > 7) return false;
    const uint32_t length = payload.ReadU16();
    if (tag == 0 || tag == 1 || tag == 7) {
      // FENK code units; an odd last byte is read and dropped.
      fenk::CFENKString text(length / 2, u'\0');
      for (char16_t& unit : text) unit = payload.ReadU16();
      if (length % 2 != 0) payload.ReadU8();
      properties.SetText(tag, text);
    } else {
      // Tags 2, 3, 5 and 6 arrive here. The bytes are collected whole before conversion, since a
      // character may take several bytes in the system's code page.
      std::string narrow(length, '\0');
      for (char& byte : narrow) byte = static_cast<char>(payload.ReadU8());
      properties.SetText(tag, sgutil::NarrowToWide(narrow, 0));
    }
    return true;
  });
}

}  // namespace ure
