/*
 * Loads the tokens that outside environments use for FENK language indexes and answers lookups in
 * both directions. The constructor works in a fixed order: OpenEnvironmentsNode parses the stream
 * and checks it, ReadEnvironments copies the markup into plain maps, CInheritance completes those
 * maps in place, and the result fills one CLanguageEnvironment per name. Queries that need an
 * environment or format go through Environment and Format, which turn an unknown name into an
 * exception, and they only read the finished data.
 */
#include "fenkboimp/languages/environmentlanguageconverter.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "fenkboimp/internal/languageenvironment.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "sgdas/sgdas.h"
#include "sgutil/text/markupdocument.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

using internal::CLanguageEnvironment;
using internal::CLanguageTokenFormat;
using sgutil::IConfigEntry;
using sgutil::TMngPointer;

constexpr char16_t kConverterVersion[] = u"1.0";
constexpr uint16_t kNoLanguage = 0xFFFF;

// Format name -> language index -> token, in name and index order.
using FormatTokens = std::map<std::u16string, std::map<uint16_t, std::u16string>>;

[[noreturn]] void ThrowInvalid(const std::u16string& message) {
  SG_THROW(CInvalidEnvironmentLanguageFileException, message);
}

TMngPointer<IConfigEntry> OpenEnvironmentsNode(sgdas::CRedirector& redirector) {
  const TMngPointer<sgutil::IStreamBuffer> buffer = redirector.CreateStreamBuffer(
      internal::kSystemTextKey, GetLanguagesEnvironmentFileName(), internal::kSystemFileOpenFlags);
  TMngPointer<sgutil::CConfigEntry> root;
  // Only the parsing is guarded: a failure to open the stream above passes through with its own
  // type, while a reader error becomes the invalid-file exception.
  try {
    root = sgutil::ReadMarkupDocument(*buffer);
  } catch (const sgutil::CException& failure) {
    ThrowInvalid(std::u16string(u"Invalid ") + GetLanguagesEnvironmentFileName() + u" file:" +
                 failure.GetMessage());
  }
  TMngPointer<IConfigEntry> node;
  if (root->GetName() == u"Environments") {
    node = TMngPointer<IConfigEntry>(root);
  } else if (!root->FindChild(u"Environments", true, node)) {
    ThrowInvalid(std::u16string(u"Cannot find Environments node in the ") +
                 GetLanguagesEnvironmentFileName() + u" file.");
  }
  std::u16string version;
  // The version is compared as text, so "1" or "1.00" is refused just like a missing attribute.
  if (!node->GetAttribute(u"version", version) || version != kConverterVersion) {
    ThrowInvalid(std::u16string(GetLanguagesEnvironmentFileName()) +
                 u" file is an unsupported version.");
  }
  return node;
}

// The file's environments before inheritance: what each modifies, and the
// tokens it gives itself.
struct SEnvironmentFile {
  std::map<std::u16string, std::u16string> modifies;
  std::map<std::u16string, FormatTokens> tokens;
};

SEnvironmentFile ReadEnvironments(const IConfigEntry& environments) {
  SEnvironmentFile file;
  for (std::size_t e = 0; e < environments.GetChildCount(); ++e) {
    const TMngPointer<IConfigEntry> environment = environments.GetChild(e);
    std::u16string name;
    // An environment without a name is passed over with all it contains; formats and tokens
    // lacking their attribute are dropped likewise further down, without an error.
    if (!environment->GetAttribute(u"name", name)) continue;
    std::u16string modified;
    if (environment->GetAttribute(u"modifies", modified) && !modified.empty()) {
      // When a name occurs twice, the later non-empty target replaces the earlier one, while the
      // tokens of both elements gather under the one name.
      file.modifies[name] = modified;
    }
    for (std::size_t f = 0; f < environment->GetChildCount(); ++f) {
      const TMngPointer<IConfigEntry> format = environment->GetChild(f);
      std::u16string formatName;
      if (!format->GetAttribute(u"tokenFormat", formatName)) continue;
      for (std::size_t t = 0; t < format->GetChildCount(); ++t) {
        const TMngPointer<IConfigEntry> token = format->GetChild(t);
        std::u16string indexText;
        if (!token->GetAttribute(u"fenkIndex", indexText)) continue;
        const auto language = static_cast<uint16_t>(sgutil::StringToLong(indexText));
        if (language == kNoLanguage) continue;
        // The nested operator[] creates the environment and format entries only now, after the
        // skips, so a format whose tokens were all skipped leaves no trace. A repeated index keeps
        // the last value read.
        file.tokens[name][formatName][language] = token->GetValue();
      }
    }
  }
  return file;
}

// Gives every environment the tokens of the environment it modifies, after
// that one has its own share; an environment met again while its chain is
// being walked closes a cycle. The chain is walked in a loop, not by
// recursion: the file decides how long it is.
class CInheritance {
 public:
  explicit CInheritance(SEnvironmentFile& file) : m_file(file) {}

  // Completes one name and every environment it depends on. If C modifies B and B modifies A, the
  // first loop collects C, B, A and the second handles A, B, C, so B already has A's tokens when C
  // copies from it. Calling it for B afterwards does nothing, as all three are then in m_resolved.
  void ResolveModifies(const std::u16string& name) {
    // Up the chain to its end or to an environment already complete.
    std::vector<std::u16string> chain;
    std::set<std::u16string> inChain;
    for (std::u16string current = name; !m_resolved.contains(current);) {
      // The set belongs to this walk only: with A modifying B and B modifying A, the walk adds A,
      // then B, and the second insert of A fails.
      if (!inChain.insert(current).second) {
        ThrowInvalid(std::u16string(u"The modifies attribute creates a cycle in ") +
                     GetLanguagesEnvironmentFileName() + u" file.");
      }
      chain.push_back(current);
      const auto modified = m_file.modifies.find(current);
      if (modified == m_file.modifies.end()) break;
      current = modified->second;
    }
    // Then down from the far end, each taking from a complete one.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      Inherit(*link);
      m_resolved.insert(*link);
    }
  }

 private:
  // Fills the gaps of one environment from its direct parent, which must be complete already. A
  // parent with no tokens, or one the file never defines, contributes nothing.
  void Inherit(const std::u16string& name) {
    const auto modified = m_file.modifies.find(name);
    if (modified == m_file.modifies.end()) return;
    const auto parent = m_file.tokens.find(modified->second);
    if (parent == m_file.tokens.end()) return;
    const FormatTokens inherited = parent->second;
    // Creates the entry when the environment gave no tokens itself, so that environments modifying
    // it can still find the inherited ones.
    FormatTokens& own = m_file.tokens[name];
    for (const auto& [format, tokens] : inherited) {
      auto& ownTokens = own[format];
      // An existing token is left alone: own {1: x} and inherited {1: y, 2: z} give {1: x, 2: z}.
      for (const auto& [language, token] : tokens) ownTokens.try_emplace(language, token);
    }
  }

  SEnvironmentFile& m_file;
  // Names whose tokens are final, kept across calls so that a shared ancestor is worked out once.
  std::set<std::u16string> m_resolved;
};

}  // namespace

const std::u16string& GetLanguagesEnvironmentFileName() {
  static const std::u16string name = u"LANGUAGESENVIRONMENT.XML";
  return name;
}

CEnvironmentLanguageConverter::CEnvironmentLanguageConverter(sgutil::CSession* session) {
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(session);
  // A missing file is a normal case: the object stays empty and no critical file is registered.
  if (!redirector.Exists(internal::kSystemTextKey, GetLanguagesEnvironmentFileName())) return;
  SEnvironmentFile file = ReadEnvironments(*OpenEnvironmentsNode(redirector));

  // Only the environments that give tokens of their own become
  // environments; the names are taken before inheritance adds any.
  std::vector<std::u16string> names;
  for (const auto& [name, tokens] : file.tokens) names.push_back(name);
  CInheritance inheritance(file);
  for (const std::u16string& name : names) inheritance.ResolveModifies(name);
  for (const std::u16string& name : names) {
    auto environment = std::make_unique<CLanguageEnvironment>();
    for (const auto& [format, tokens] : file.tokens[name]) {
      for (const auto& [language, token] : tokens) environment->AddToken(format, token, language);
    }
    // The names are keys of a map and so unique, which keeps m_names and m_environments in step;
    // the vector supplies the sorted order that the unordered map lacks.
    m_environments.emplace(name, std::move(environment));
    m_names.push_back(name);
  }
  // Comes last, so a file that made one of the steps above throw is not registered.
  internal::RegisterCriticalFile(session, internal::kSystemTextKey,
                                 GetLanguagesEnvironmentFileName());
}

// Defined here because destroying the unique_ptr values needs the complete CLanguageEnvironment,
// which the header only declares.
CEnvironmentLanguageConverter::~CEnvironmentLanguageConverter() = default;

// The reference points into an object owned by this converter and is valid no longer than the
// converter itself.
const CLanguageEnvironment& CEnvironmentLanguageConverter::Environment(
    const std::u16string& name) const {
  const auto found = m_environments.find(name);
  if (found == m_environments.end()) {
    SG_THROW(CEnvironmentNameInvalidException, EnvironmentNameInvalidMessage(name));
  }
  return *found->second;
}

namespace {

const CLanguageTokenFormat& Format(const CLanguageEnvironment& environment,
                                   const std::u16string& format) {
  const CLanguageTokenFormat* found = environment.GetFormat(format);
  if (found == nullptr) SG_THROW(CTokenFormatInvalidException, TokenFormatInvalidMessage(format));
  return *found;
}

}  // namespace

uint32_t CEnvironmentLanguageConverter::GetEnvironmentCount() const {
  return static_cast<uint32_t>(m_names.size());
}

std::u16string CEnvironmentLanguageConverter::GetEnvironmentName(uint32_t environment) const {
  return m_names.at(environment);
}

bool CEnvironmentLanguageConverter::HasTokenFormat(const std::u16string& environment,
                                                   const std::u16string& format) const {
  // Searches the map directly because Environment would throw, where an unknown environment has to
  // give false.
  const auto found = m_environments.find(environment);
  return found != m_environments.end() && found->second->GetFormat(format) != nullptr;
}

bool CEnvironmentLanguageConverter::HasEnvironment(const std::u16string& environment) const {
  return m_environments.contains(environment);
}

uint32_t CEnvironmentLanguageConverter::GetTokenFormatCount(
    const std::u16string& environment) const {
  return static_cast<uint32_t>(Environment(environment).GetFormatNames().size());
}

std::u16string CEnvironmentLanguageConverter::GetTokenFormatName(const std::u16string& environment,
                                                                 uint32_t position) const {
  return Environment(environment).GetFormatNames().at(position);
}

std::u16string CEnvironmentLanguageConverter::GetLanguageToken(uint16_t language,
                                                               const std::u16string& environment,
                                                               const std::u16string& format) const {
  // Arguments are checked in the order environment, format, language, so the first unknown one
  // decides which exception the caller sees.
  const std::u16string* token = Format(Environment(environment), format).GetLanguageToken(language);
  if (token == nullptr) {
    SG_THROW(CLanguageIndexInvalidException, LanguageIndexInvalidMessage(language));
  }
  return *token;
}

uint32_t CEnvironmentLanguageConverter::GetTokenLanguageCount(const std::u16string& token,
                                                              const std::u16string& environment,
                                                              const std::u16string& format) const {
  const std::vector<uint16_t>* languages =
      Format(Environment(environment), format).GetTokenLanguages(token);
  // A null list is an ordinary answer here, unlike in GetTokenLanguage, so a loop over positions
  // below this count never reaches that exception.
  return languages == nullptr ? 0 : static_cast<uint32_t>(languages->size());
}

uint16_t CEnvironmentLanguageConverter::GetTokenLanguage(const std::u16string& token,
                                                         const std::u16string& environment,
                                                         const std::u16string& format,
                                                         uint32_t position) const {
  const std::vector<uint16_t>* languages =
      Format(Environment(environment), format).GetTokenLanguages(token);
  if (languages == nullptr) {
    SG_THROW(CLanguageTokenInvalidException, LanguageTokenInvalidMessage(token));
  }
  return languages->at(position);
}

uint32_t CEnvironmentLanguageConverter::GetTokens(const std::u16string& environment,
                                                  const std::u16string& format,
                                                  std::vector<std::u16string>& tokens) const {
  // If either lookup throws, the assignment has not happened and the caller's list keeps its old
  // content.
  tokens = Format(Environment(environment), format).GetTokens();
  return static_cast<uint32_t>(tokens.size());
}

uint32_t CEnvironmentLanguageConverter::GetLanguageIndexes(const std::u16string& environment,
                                                           const std::u16string& format,
                                                           std::vector<uint16_t>& languages) const {
  languages = Format(Environment(environment), format).GetLanguageIndexes();
  return static_cast<uint32_t>(languages.size());
}

}  // namespace fenk
