#pragma once
// CEnvironmentLanguageConverter: the environment languages of a session,
// read from the FENK system file "LANGUAGESENVIRONMENT.XML" (the
// data-access key "SYSTEM_TEXT"; docs/formats/languages.md): environments,
// each with token formats that give language indexes their tokens. An
// environment that modifies another has every token of the other that it
// does not give itself, for every format; chains of such environments
// resolve from their far end.
//
// The constructor reads the file and registers it as a critical file, or
// throws: CInvalidEnvironmentLanguageFileException for a malformed file
// (the reader's errors, a missing "Environments" node, a version other
// than "1.0", "modifies" attributes that form a cycle), the data access's
// exceptions for a file that exists but cannot be opened. Without the file
// the converter has no environment. Afterwards it never changes.
//
// Environments are listed in the order of their names; a token format's
// tokens in the order they were first given (by environment, format, and
// ascending language index). An environment that gives no token is no
// environment of its own, even when another modifies it (its inherited
// tokens pass on). A token element for the index 0xFFFF (no language) is
// skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenkboimp/languages/ienvironmentlanguageconverter.h"

namespace sgutil {
class CSession;
}

namespace fenk {

namespace internal {
class CLanguageEnvironment;
}

// "LANGUAGESENVIRONMENT.XML", the file the converter reads.
const std::u16string& GetLanguagesEnvironmentFileName();

class CEnvironmentLanguageConverter : public IEnvironmentLanguageConverter {
 public:
  explicit CEnvironmentLanguageConverter(sgutil::CSession* session);
  ~CEnvironmentLanguageConverter() override;
  CEnvironmentLanguageConverter(const CEnvironmentLanguageConverter&) = delete;
  CEnvironmentLanguageConverter& operator=(const CEnvironmentLanguageConverter&) = delete;

  uint32_t GetEnvironmentCount() const override;
  std::u16string GetEnvironmentName(uint32_t environment) const override;
  bool HasTokenFormat(const std::u16string& environment,
                      const std::u16string& format) const override;
  bool HasEnvironment(const std::u16string& environment) const override;
  uint32_t GetTokenFormatCount(const std::u16string& environment) const override;
  std::u16string GetTokenFormatName(const std::u16string& environment,
                                    uint32_t position) const override;
  std::u16string GetLanguageToken(uint16_t language, const std::u16string& environment,
                                  const std::u16string& format) const override;
  uint32_t GetTokenLanguageCount(const std::u16string& token, const std::u16string& environment,
                                 const std::u16string& format) const override;
  uint16_t GetTokenLanguage(const std::u16string& token, const std::u16string& environment,
                            const std::u16string& format, uint32_t position) const override;
  uint32_t GetTokens(const std::u16string& environment, const std::u16string& format,
                     std::vector<std::u16string>& tokens) const override;
  uint32_t GetLanguageIndexes(const std::u16string& environment, const std::u16string& format,
                              std::vector<uint16_t>& languages) const override;

 private:
  const internal::CLanguageEnvironment& Environment(const std::u16string& name) const;

  std::unordered_map<std::u16string, std::unique_ptr<internal::CLanguageEnvironment>>
      m_environments;
  std::vector<std::u16string> m_names;
};

}  // namespace fenk
