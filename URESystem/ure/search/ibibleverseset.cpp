/*
 * Reads the verse through the borrowed set at each dereference, checking the position against the
 * count first.
 */
#include "ure/search/ibibleverseset.h"

#include "sgutil/core/exception.h"

namespace ure {

fenk::CBibleCitation IBibleVerseSet::CIterator::operator*() const {
  if (m_position >= m_set->GetCount()) {
    SG_THROW(sgutil::CIteratorDereferenceException,
             u"Dereferenced an invalid iterator from BibleVerseSet.");
  }
  return m_set->GetAt(m_position);
}

}  // namespace ure
