#pragma once
// CPublicationReferenceFormatInfo: the reference formats of a publication
// over its language's publication clues. By default format type t uses the
// clue set of t's clue slot; the publication file's header may pick another
// set per type, or none (the format is then unavailable). A picked set past
// the clues' sets falls back to the default one.
//
// Holds a reference on the clues; used by one thread at a time.

#include <cstdint>
#include <vector>

#include "fenkboimp/languages/ipubcluesinfo.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"

namespace ure {

class CPublicationFileHeaderInfo;
class CTitleInfoRecord;

class CPublicationReferenceFormatInfo : public IPublicationReferenceFormatInfo {
 public:
  CPublicationReferenceFormatInfo(const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues,
                                  int32_t language, uint8_t flag);
  // With the header's clue-set selectors applied; a selector counted after
  // the standard sets is moved past the clues' standard sets.
  CPublicationReferenceFormatInfo(const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues,
                                  const CPublicationFileHeaderInfo& header, int32_t language,
                                  uint8_t flag);

  uint32_t GetGeneralClueNumber(int id) override;
  fenk::CFENKString GetGeneralClueText(int id, uint32_t value) override;
  std::vector<int> GetFormatTypes() override;
  bool HasFormat(int formatType) override;
  uint32_t GetClueNumber(int formatType, int clueField) override;
  fenk::CFENKString GetClueText(int formatType, int clueField, uint32_t value) override;
  int32_t GetLanguage() override { return m_language; }
  uint8_t GetFlag() override { return m_flag; }

 private:
  // The table entry of the type's clue slot; throws CLogicException when
  // the clues give a slot outside the tables.
  uint32_t& SelectorOf(int formatType);
  // The clue set of an available format.
  bool FindClueSet(int formatType, int& clueSet);

  sgutil::TMngPointer<fenk::IPubCluesInfo> m_clues;
  std::vector<uint32_t> m_selectors;
  std::vector<uint32_t> m_defaults;
  int32_t m_language;
  uint8_t m_flag;
};

// The reference formats of a publication or volume set over the clues of
// its language, with the clue sets its catalogue record's numbered values 1
// to 11 pick per format type.
sgutil::TMngPointer<IPublicationReferenceFormatInfo> MakeReferenceFormatInfo(
    const CTitleInfoRecord& record, uint16_t language, uint8_t flag);
// The same over clues already made for the language.
sgutil::TMngPointer<IPublicationReferenceFormatInfo> MakeReferenceFormatInfo(
    const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues, const CTitleInfoRecord& record,
    uint16_t language, uint8_t flag);

}  // namespace ure
