#pragma once
// CPublicationTOCFormats: the table-of-contents formats of a publication or
// volume set. Each format text of the catalogue record composes a document's
// contents line from its properties (date, pages, numbers); an optional
// header (0xFBE4 … 0xFBE5) limits the documents it applies to. ChooseFormat
// picks the format that fits a document's properties best, FormatEntry
// composes the line.
//
// Built once and immutable afterwards. Numbers are written with the
// language's digits, so the FENK system must be started.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/records/researchdocumentproperties.h"

namespace ure {

class CTitleInfoRecord;

class CPublicationTOCFormats {
 public:
  struct SFormat {
    uint32_t kind = 0;
    int32_t firstKey = 0;
    int32_t secondKey = 0;
    fenk::CFENKString text;
    uint16_t flags = 0;
  };

  // language fenk::kNoLanguageIndex when the record gives none.
  CPublicationTOCFormats(const fenk::CFENKString& symbol, const fenk::CFENKString& name,
                         uint16_t language, const std::vector<fenk::CFENKString>& formats);
  virtual ~CPublicationTOCFormats() = default;

  // The format that fits the properties best; empty when none does.
  const fenk::CFENKString& ChooseFormat(const CResearchDocumentProperties& properties) const;
  // The line of the entry text composed by the format; the entry text
  // itself for an empty format.
  void FormatEntry(const fenk::CFENKString& entryText, const fenk::CFENKString& format,
                   const CResearchDocumentProperties& properties, fenk::CFENKString& result) const;

  const std::vector<SFormat>& GetFormats() const { return m_formats; }

 private:
  bool Applies(const SFormat& format, const CResearchDocumentProperties& properties) const;
  uint16_t AvailableFlags(uint16_t wanted, const CResearchDocumentProperties& properties) const;

  fenk::CFENKString m_symbol;
  fenk::CFENKString m_name;
  uint16_t m_language;
  fenk::CFENKString m_default;
  std::vector<SFormat> m_formats;
};

// The formats of a catalogue record: symbol info string 3, name the first
// non-empty of info strings 2, 0 and 1, the format texts of string list 204.
CPublicationTOCFormats* MakePublicationTOCFormats(const CTitleInfoRecord& record);

}  // namespace ure
