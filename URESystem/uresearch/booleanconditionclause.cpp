/*
 * Leaves the query's text to the root expression and keeps the verse as three plain numbers, of
 * which one -1 already means no verse.
 */
#include "uresearch/booleanconditionclause.h"

namespace ure {

fenk::CFENKString CBooleanConditionClause::GetText() {
  return m_expression != nullptr ? m_expression->GetText() : fenk::CFENKString();
}

void CBooleanConditionClause::SetVerse(int32_t book, int32_t chapter, int32_t verse) {
  m_book = book;
  m_chapter = chapter;
  m_verse = verse;
}

void CBooleanConditionClause::GetVerse(int32_t& book, int32_t& chapter, int32_t& verse) const {
  book = m_book;
  chapter = m_chapter;
  verse = m_verse;
}

}  // namespace ure
