#pragma once
// The tables of the environment language converter: CLanguageTokenFormat
// holds one token format of one environment (the token of each language
// index, and the language indexes of each token); CLanguageEnvironment the
// token formats of one environment in the order each was first given a
// token. Both are filled once and then only read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fenk::internal {

class CLanguageTokenFormat {
 public:
  // Gives the language the token, taking the language out of the list of
  // its earlier token (which stays known, possibly with no language).
  void AddToken(const std::u16string& token, uint16_t language);

  // The language's token; none when it has none.
  const std::u16string* GetLanguageToken(uint16_t language) const;
  // The languages of a token given at some time; none for any other.
  const std::vector<uint16_t>* GetTokenLanguages(const std::u16string& token) const;
  const std::vector<std::u16string>& GetTokens() const { return m_tokens; }
  std::vector<uint16_t> GetLanguageIndexes() const;

 private:
  // Index language: its token, empty for none.
  std::vector<std::u16string> m_tokenOfLanguage;
  std::unordered_map<std::u16string, std::vector<uint16_t>> m_languagesOfToken;
  // The tokens in the order they were first given.
  std::vector<std::u16string> m_tokens;
};

class CLanguageEnvironment {
 public:
  void AddToken(const std::u16string& format, const std::u16string& token, uint16_t language);

  const std::vector<std::u16string>& GetFormatNames() const { return m_formatNames; }
  // The format of that name; none when the environment lacks it.
  const CLanguageTokenFormat* GetFormat(const std::u16string& format) const;

 private:
  std::vector<std::u16string> m_formatNames;
  std::unordered_map<std::u16string, CLanguageTokenFormat> m_formats;
};

}  // namespace fenk::internal
