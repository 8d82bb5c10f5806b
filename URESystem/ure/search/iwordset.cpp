/*
 * Dereferencing a word-set iterator checks its position against the set's count, then reads the
 * word's text and number into one entry.
 */
#include "ure/search/iwordset.h"

#include "sgutil/core/exception.h"

namespace ure {

CWordSetEntry IWordSet::CIterator::operator*() const {
  if (m_position >= m_set->GetCount()) {
    SG_THROW(sgutil::CIteratorDereferenceException,
             u"Dereferenced an invalid iterator from WordSet.");
  }
  CWordSetEntry entry;
  m_set->GetWordText(entry.text, m_position);
  entry.wordNumber = m_set->GetWordNumber(m_position);
  return entry;
}

}  // namespace ure
