#pragma once
// IEnvironmentLanguageConverter: translates between FENK language indexes
// and the language tokens of outside environments (platforms, programs),
// each environment naming languages in one or more token formats. One
// object per session, owned by the session's FENK configuration; read-only
// once built and used from any thread.
//
// An operation that names an environment the converter lacks throws
// CEnvironmentNameInvalidException, one that names a format the
// environment lacks CTokenFormatInvalidException (fenkboimp/
// languageexceptions.h); HasTokenFormat and HasEnvironment answer instead.
// Positions past their count throw std::out_of_range.

#include <cstdint>
#include <string>
#include <vector>

namespace fenk {

class IEnvironmentLanguageConverter {
 public:
  virtual ~IEnvironmentLanguageConverter() = default;

  virtual uint32_t GetEnvironmentCount() const = 0;
  virtual std::u16string GetEnvironmentName(uint32_t environment) const = 0;
  virtual bool HasTokenFormat(const std::u16string& environment,
                              const std::u16string& format) const = 0;
  virtual bool HasEnvironment(const std::u16string& environment) const = 0;
  virtual uint32_t GetTokenFormatCount(const std::u16string& environment) const = 0;
  virtual std::u16string GetTokenFormatName(const std::u16string& environment,
                                            uint32_t position) const = 0;
  // The language's token; CLanguageIndexInvalidException when it has none
  // in the format.
  virtual std::u16string GetLanguageToken(uint16_t language, const std::u16string& environment,
                                          const std::u16string& format) const = 0;
  // How many languages have the token; 0 for a token no language has.
  virtual uint32_t GetTokenLanguageCount(const std::u16string& token,
                                         const std::u16string& environment,
                                         const std::u16string& format) const = 0;
  // A language of the token; CLanguageTokenInvalidException for a token
  // never given in the format.
  virtual uint16_t GetTokenLanguage(const std::u16string& token, const std::u16string& environment,
                                    const std::u16string& format, uint32_t position) const = 0;
  // Fill the list (emptied first) with every token of the format, or every
  // language index that has a token (ascending); return their number.
  virtual uint32_t GetTokens(const std::u16string& environment, const std::u16string& format,
                             std::vector<std::u16string>& tokens) const = 0;
  virtual uint32_t GetLanguageIndexes(const std::u16string& environment,
                                      const std::u16string& format,
                                      std::vector<uint16_t>& languages) const = 0;
};

}  // namespace fenk
