/*
 * Tells which reference format types a publication has and supplies the clue texts for them. Each
 * type has a selector: 0 means no such format, n means clue set n - 1. The constructors start from
 * default selectors and overwrite those the publication stores; FindClueSet turns a selector into
 * a clue set for the text functions. The free functions bring a title record's values into the
 * header's form, so that both sources pass through the same constructor.
 */
#include "ure/publication/publicationreferenceformatinfo.h"

#include <algorithm>

#include "fenkboimp/languages/pubcluesinfo.h"
#include "sgutil/core/exception.h"
#include "ureformats/publication/publicationfileheaderinfo.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

namespace {

constexpr int kFirstFormatType = 1;
constexpr int kLastFormatType = 12;
constexpr uint32_t kTableSize = 12;

}  // namespace

CPublicationReferenceFormatInfo::CPublicationReferenceFormatInfo(
    const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues, int32_t language, uint8_t flag)
    : m_clues(clues), m_language(language), m_flag(flag) {
  // Entry i is the slot of type i + 1, plus one: by default every type uses
  // the clue set numbered by its slot.
  for (int type = kFirstFormatType; type <= kLastFormatType; ++type) {
    m_defaults.push_back(static_cast<uint32_t>(m_clues->GetColumnOfPart(type)) + 1);
  }
  m_selectors = m_defaults;
}

CPublicationReferenceFormatInfo::CPublicationReferenceFormatInfo(
    const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues, const CPublicationFileHeaderInfo& header,
    int32_t language, uint8_t flag)
    : CPublicationReferenceFormatInfo(clues, language, flag) {
  for (uint32_t type = 1; type <= CPublicationFileHeaderInfo::kFormatTypeCount; ++type) {
    uint32_t number = 0;
    bool countedAfterStandard = false;
    // A type for which the header stores no selector keeps its default.
    if (!header.GetFormatClueSelector(type, number, countedAfterStandard)) continue;
    // Such a number counts from the end of the standard sets: with 30 of them, number 2 becomes
    // selector 32, which is clue set 31. A 0 must not be shifted, since it means that the type has
    // no format.
    if (countedAfterStandard && number != 0) {
      // The held clues are of the publication's language, so their standard
      // set count is the language's. A clue file whose count text is below
      // one set's size gives a negative count: it has no standard sets.
      number += static_cast<uint32_t>(std::max(m_clues->GetSecondaryRecordCount(), 0));
    }
    SelectorOf(static_cast<int>(type)) = number;
  }
}

// Returns a reference because the constructor writes through it while the queries read. A type
// whose slot is negative or not below 12 throws CLogicException, so the public functions that take
// a format type throw for it too.
uint32_t& CPublicationReferenceFormatInfo::SelectorOf(int formatType) {
  const int slot = m_clues->GetColumnOfPart(formatType);
  if (slot < 0 || static_cast<uint32_t>(slot) >= kTableSize) {
    SG_THROW(sgutil::CLogicException, u"invalid vector<T> subscript");
  }
  return m_selectors[static_cast<uint32_t>(slot)];
}

bool CPublicationReferenceFormatInfo::FindClueSet(int formatType, int& clueSet) {
  uint32_t selector = SelectorOf(formatType);
  if (selector == 0) return false;
  // A selector beyond the clue sets at hand falls back to the default. With 40 sets, selector 40
  // is the last valid one (set 39), and 41 takes the default.
  if (selector - 1 >= static_cast<uint32_t>(m_clues->GetRecordCount())) {
    selector = m_defaults[static_cast<uint32_t>(m_clues->GetColumnOfPart(formatType))];
  }
  clueSet = static_cast<int>(selector) - 1;
  return true;
}

uint32_t CPublicationReferenceFormatInfo::GetGeneralClueNumber(int id) {
  return m_clues->GetClueFieldCount(id);
}

fenk::CFENKString CPublicationReferenceFormatInfo::GetGeneralClueText(int id, uint32_t value) {
  fenk::CFENKString text;
  m_clues->GetClueField(text, id, value);
  return text;
}

std::vector<int> CPublicationReferenceFormatInfo::GetFormatTypes() {
  std::vector<int> order;
  // The result follows the clues' own order, not the numeric order of the types, and leaves out
  // types whose selector is 0.
  m_clues->GetClueOrder(order);
  std::vector<int> types;
  for (const int type : order) {
    if (HasFormat(type)) types.push_back(type);
  }
  return types;
}

bool CPublicationReferenceFormatInfo::HasFormat(int formatType) {
  return SelectorOf(formatType) != 0;
}

uint32_t CPublicationReferenceFormatInfo::GetClueNumber(int formatType, int clueField) {
  int clueSet = 0;
  // A type without a format is no error: it has 0 clues here and an empty text in GetClueText.
  if (!FindClueSet(formatType, clueSet)) return 0;
  return m_clues->GetRecordFieldCount(clueSet, clueField);
}

fenk::CFENKString CPublicationReferenceFormatInfo::GetClueText(int formatType, int clueField,
                                                               uint32_t value) {
  fenk::CFENKString text;
  int clueSet = 0;
  if (FindClueSet(formatType, clueSet)) m_clues->GetRecordField(text, clueSet, clueField, value);
  return text;
}

sgutil::TMngPointer<IPublicationReferenceFormatInfo> MakeReferenceFormatInfo(
    const CTitleInfoRecord& record, uint16_t language, uint8_t flag) {
  return MakeReferenceFormatInfo(
      sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), record, language,
      flag);
}

sgutil::TMngPointer<IPublicationReferenceFormatInfo> MakeReferenceFormatInfo(
    const sgutil::TMngPointer<fenk::IPubCluesInfo>& clues, const CTitleInfoRecord& record,
    uint16_t language, uint8_t flag) {
  // A header object that serves only to carry the selectors. It may be local, because the
  // constructor copies the numbers out of it.
  CPublicationFileHeaderInfo selectors;
  for (uint32_t type = 1; type <= CPublicationFileHeaderInfo::kFormatTypeCount; ++type) {
    int32_t value = 0;
    bool countedAfterStandard = false;
    if (record.GetNumberedValue(type, value, countedAfterStandard)) {
      // The top bit of the 16-bit selector marks a number counted after the standard sets: value 2
      // is stored as 0x8002 with the mark and as 2 without. Types without a value in the record
      // are left unset and so keep their default.
      selectors.SetFormatClueSelector(
          type, static_cast<uint16_t>(value | (countedAfterStandard ? 0x8000 : 0)));
    }
  }
  return sgutil::TMngPointer<IPublicationReferenceFormatInfo>(
      new CPublicationReferenceFormatInfo(clues, selectors, language, flag));
}

}  // namespace ure
