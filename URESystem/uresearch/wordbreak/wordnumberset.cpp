/*
 * Keeps the vector sorted and without duplicates by appending a new largest number and
 * binary-searching for the place of others.
 */
#include "uresearch/wordbreak/wordnumberset.h"

#include <algorithm>

namespace ure {

void CWordNumberSet::Insert(uint32_t word) {
  if (m_words.empty() || m_words.back() < word) {
    m_words.push_back(word);
    return;
  }
  const auto at = std::lower_bound(m_words.begin(), m_words.end(), word);
  if (at != m_words.end() && *at == word) return;
  m_words.insert(at, word);
}

}  // namespace ure
