/*
 * Keeps each composition style apart from the others by copying what the pointers refer to, not
 * the pointers, and keeps the number in the record and in the font set in step; SetId relies on
 * GetFontSet to make a missing font set.
 */
#include "fenkbase/styles/pagelayoutstyle.h"

namespace fenk {

namespace {

sgutil::TMngPointer<CPageLayoutFontSet> CopyOf(
    const sgutil::TMngPointer<CPageLayoutFontSet>& fontSet) {
  if (fontSet == nullptr) return {};
  return sgutil::TMngPointer<CPageLayoutFontSet>(new CPageLayoutFontSet(*fontSet));
}

}  // namespace

CPageLayoutStyle::CPageLayoutStyle(const CDocumentStyleData& styleData,
                                   const sgutil::TMngPointer<CPageLayoutFontSet>& fontSet)
    : m_styleData(new CDocumentStyleData(styleData)), m_fontSet(CopyOf(fontSet)) {}

CPageLayoutStyle::CPageLayoutStyle(const CPageLayoutStyle& other)
    : m_styleData(new CDocumentStyleData(*other.m_styleData)), m_fontSet(CopyOf(other.m_fontSet)) {}

const sgutil::TMngPointer<CPageLayoutFontSet>& CPageLayoutStyle::GetFontSet() {
  if (m_fontSet == nullptr) {
    m_fontSet.Reset(new CPageLayoutFontSet());
    m_fontSet->SetId(m_styleData->GetStyleNumber());
  }
  return m_fontSet;
}

void CPageLayoutStyle::SetFontSet(const CPageLayoutFontSet& fontSet) {
  // Written into the existing object, so that pointers handed out earlier by GetFontSet see the
  // new values.
  if (m_fontSet != nullptr) {
    *m_fontSet = fontSet;
    return;
  }
  m_fontSet.Reset(new CPageLayoutFontSet(fontSet));
  m_fontSet->SetId(m_styleData->GetStyleNumber());
}

void CPageLayoutStyle::SetId(int32_t number) {
  m_styleData->SetStyleNumber(number);
  GetFontSet()->SetId(number);
}

bool CPageLayoutStyle::operator==(const CPageLayoutStyle& other) const {
  // GetFontSet would create the missing font set and cannot be called on a const style, so one
  // shared empty font set stands in.
  static const CPageLayoutFontSet kEmpty;
  const CPageLayoutFontSet& mine = m_fontSet != nullptr ? *m_fontSet : kEmpty;
  const CPageLayoutFontSet& theirs = other.m_fontSet != nullptr ? *other.m_fontSet : kEmpty;
  return *m_styleData == *other.m_styleData && mine == theirs;
}

}  // namespace fenk
