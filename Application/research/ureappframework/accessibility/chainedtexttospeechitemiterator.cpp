/*
 * Plays two iterators one after the other behind the interface of one. m_phase tells which of them
 * supplies the current item. Next crosses to the second when the first has no more items, and
 * Previous goes back to the first when the second has none before its current one.
 */
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"

namespace ureappframework::accessibility {

CChainedTextToSpeechItemIterator::CChainedTextToSpeechItemIterator(
    const sgutil::TMngPointer<ITextToSpeechItemIterator>& first,
    const sgutil::TMngPointer<ITextToSpeechItemIterator>& second)
    : m_first(first), m_second(second) {}

CChainedTextToSpeechItemIterator::~CChainedTextToSpeechItemIterator() {
  m_second = {};
  m_first = {};
}

bool CChainedTextToSpeechItemIterator::HasNext() {
  return (m_phase == 0 && m_first->HasNext()) || m_second->HasNext();
}

bool CChainedTextToSpeechItemIterator::HasPrevious() {
  return (m_phase == 1 && m_second->HasPrevious()) || m_first->HasPrevious();
}

void CChainedTextToSpeechItemIterator::Next() {
  if (m_phase == 0) {
    if (m_first->HasNext()) {
      m_first->Next();
      return;
    }
    // The phase changes before the second iterator moves, so that GetCurrentItem and
    // MoveCursorToCurrentItem go to that iterator from this step on.
    m_phase = 1;
  }
  m_second->Next();
}

void CChainedTextToSpeechItemIterator::Previous() {
  if (m_phase == 1) {
    if (m_second->HasPrevious()) {
      m_second->Previous();
      return;
    }
    m_phase = 0;
  }
  m_first->Previous();
}

std::u16string CChainedTextToSpeechItemIterator::GetCurrentItem() {
  return m_phase == 0 ? m_first->GetCurrentItem() : m_second->GetCurrentItem();
}

void CChainedTextToSpeechItemIterator::MoveCursorToCurrentItem() {
  if (m_phase == 1) m_second->MoveCursorToCurrentItem();
}

}  // namespace ureappframework::accessibility
