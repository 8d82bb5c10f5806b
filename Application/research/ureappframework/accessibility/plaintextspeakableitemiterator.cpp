/*
 * Steps a position from -1 to 0 over one stored text. Next and Previous check no bounds, so
 * callers must ask HasNext or HasPrevious first.
 */
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"

#include <utility>

namespace ureappframework::accessibility {

CPlainTextSpeakableItemIterator::CPlainTextSpeakableItemIterator(std::u16string text)
    : m_text(std::move(text)) {}

bool CPlainTextSpeakableItemIterator::HasNext() { return m_current + 1 < m_count; }

// Stays false after the single Next, because position 0 has nothing before it.
bool CPlainTextSpeakableItemIterator::HasPrevious() { return m_current > 0; }

void CPlainTextSpeakableItemIterator::Next() { ++m_current; }

void CPlainTextSpeakableItemIterator::Previous() { --m_current; }

std::u16string CPlainTextSpeakableItemIterator::GetCurrentItem() { return m_text; }

void CPlainTextSpeakableItemIterator::MoveCursorToCurrentItem() {}

}  // namespace ureappframework::accessibility
