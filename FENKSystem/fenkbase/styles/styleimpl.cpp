/*
 * Serves document styles read-only from two vectors that a subclass fills on first need: the
 * styles, and a map from style number to index. HasStyle and GetStyle go through the map, while
 * FindStyle and the iterators work on the styles directly. The reading calls start with
 * EnsureLoaded, so a load error can surface from whichever comes first.
 */
#include "fenkbase/styles/styleimpl.h"

#include <algorithm>

#include "fenkbase/styles/documentstyleparser.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CInvalidStyleIndexException, sgutil::CLogicException, u"Invalid style index.");
SG_DEFINE_EXCEPTION(CDocumentStyleNotFoundException, sgutil::CLogicException,
                    u"Document style was not found.");

void CDocumentStyleInfoImpl::EnsureLoaded() {
  // The map, not the styles, marks loading as done: a map holding only -1 counts as loaded, an
  // empty one is loaded again on the next call.
  if (!m_map.empty()) return;
  // Kept only when whole: a failed load must fail again, not leave part of
  // the styles behind as if they were all.
  std::vector<CDocumentStyle> styles;
  std::vector<int32_t> map;
  LoadStyles(styles, map);
  m_styles = std::move(styles);
  m_map = std::move(map);
}

bool CDocumentStyleInfoImpl::HasStyle(int32_t number) {
  EnsureLoaded();
  // With the map {-1, 0}, number 1 has a style, 0 has none, and 2 is past the end.
  return number >= 0 && static_cast<std::size_t>(number) < m_map.size() &&
         m_map[static_cast<std::size_t>(number)] >= 0;
}

CDocumentStyle CDocumentStyleInfoImpl::GetStyle(int32_t number) {
  EnsureLoaded();
  // Must precede HasStyle, which also answers false out of range and would turn this error into
  // the not-found one.
  if (number < 0 || number > kLastParagraphStyleNumber) SG_THROW(CInvalidStyleIndexException);
  if (!HasStyle(number)) SG_THROW(CDocumentStyleNotFoundException);
  const int32_t index = m_map[static_cast<std::size_t>(number)];
  return CDocumentStyle(m_styles[static_cast<std::size_t>(index)].GetData());
}

TStyleIterator<CDocumentStyle> CDocumentStyleInfoImpl::FindStyle(int32_t number) {
  EnsureLoaded();
  if (m_styles.empty()) return EndStyles();
  // Searches linearly by the number in each record; the map is not consulted.
  const auto found = std::find_if(m_styles.begin(), m_styles.end(), [number](const auto& style) {
    return style.GetStyleData().GetStyleNumber() == number;
  });
  if (found == m_styles.end()) TStyleIterator<CDocumentStyle>::ThrowInvalid();
  return TStyleIterator<CDocumentStyle>(m_styles, found - m_styles.begin());
}

TStyleIterator<CDocumentStyle> CDocumentStyleInfoImpl::BeginStyles() {
  EnsureLoaded();
  return TStyleIterator<CDocumentStyle>(m_styles, 0);
}

TStyleIterator<CDocumentStyle> CDocumentStyleInfoImpl::EndStyles() {
  EnsureLoaded();
  return TStyleIterator<CDocumentStyle>(m_styles, m_styles.size());
}

void CDocumentStyleInfoImpl::SetStyle(int32_t, const CDocumentStyle&) {
  SG_THROW(sgutil::CNotSupportedException, u"SetStyle");
}

uint32_t CDocumentStyleInfoImpl::GetStyleCount() {
  EnsureLoaded();
  return static_cast<uint32_t>(m_styles.size());
}

void CDocumentStyleInfoImpl::RemoveStyle(int32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"RemoveStyle");
}

}  // namespace fenk
