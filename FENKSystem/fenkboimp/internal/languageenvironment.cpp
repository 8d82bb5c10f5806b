/*
 * Keeps, for each named format, a two-way table between language indexes and tokens. Registration
 * passes from the environment to the format's own table, which updates both directions together: a
 * language given a new token leaves the list of its earlier nonempty one. Lookups return pointers
 * into these tables, so a later registration can move or change what they point to.
 */
#include "fenkboimp/internal/languageenvironment.h"

#include <algorithm>

namespace fenk::internal {

void CLanguageTokenFormat::AddToken(const std::u16string& token, uint16_t language) {
  // Without this return, repeating a pair would list the language twice, since the removal below
  // skips an unchanged token.
  if (language < m_tokenOfLanguage.size() && m_tokenOfLanguage[language] == token &&
      !token.empty()) {
    return;
  }
  // Language 5 in an empty table makes six slots; 0 to 4 stay empty, meaning no token.
  if (m_tokenOfLanguage.size() <= language) m_tokenOfLanguage.resize(std::size_t{language} + 1);
  // A copy, because the slot is overwritten before the old token's list is updated.
  const std::u16string previous = m_tokenOfLanguage[language];
  const auto [languages, added] = m_languagesOfToken.try_emplace(token);
  if (added) m_tokens.push_back(token);
  languages->second.push_back(language);
  m_tokenOfLanguage[language] = token;
  if (!previous.empty() && previous != token) {
    std::erase(m_languagesOfToken[previous], language);
  }
}

const std::u16string* CLanguageTokenFormat::GetLanguageToken(uint16_t language) const {
  if (language >= m_tokenOfLanguage.size() || m_tokenOfLanguage[language].empty()) return nullptr;
  return &m_tokenOfLanguage[language];
}

const std::vector<uint16_t>* CLanguageTokenFormat::GetTokenLanguages(
    const std::u16string& token) const {
  const auto found = m_languagesOfToken.find(token);
  return found == m_languagesOfToken.end() ? nullptr : &found->second;
}

std::vector<uint16_t> CLanguageTokenFormat::GetLanguageIndexes() const {
  std::vector<uint16_t> languages;
  for (std::size_t language = 0; language < m_tokenOfLanguage.size(); ++language) {
    if (!m_tokenOfLanguage[language].empty()) {
      languages.push_back(static_cast<uint16_t>(language));
    }
  }
  return languages;
}

void CLanguageEnvironment::AddToken(const std::u16string& format, const std::u16string& token,
                                    uint16_t language) {
  const auto [entry, added] = m_formats.try_emplace(format);
  if (added) m_formatNames.push_back(format);
  entry->second.AddToken(token, language);
}

const CLanguageTokenFormat* CLanguageEnvironment::GetFormat(const std::u16string& format) const {
  const auto found = m_formats.find(format);
  return found == m_formats.end() ? nullptr : &found->second;
}

}  // namespace fenk::internal
