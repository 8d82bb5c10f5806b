/*
 * Loads the languages and each script's order of preference from two XML system files when a
 * CLanguagesInfo is constructed, and then answers lookups by index, symbol and script from memory.
 * The language file must be read first, because its highest index sets the size of the per-script
 * lists that the preference file fills. Once both are read, the languages that no preference names
 * are added to the lists of their scripts. A language's index is its slot in the table, so gaps in
 * the numbering leave null slots that the loops have to skip. The table of FENK symbols is built
 * only at the first lookup that needs it, under a mutex.
 */
#include "fenkboimp/languages/languagesinfo.h"

#include <algorithm>
#include <optional>

#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/language.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/bitvector.h"
#include "sgutil/text/markupdocument.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/text/uuid.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

namespace {

using sgutil::IConfigEntry;
using sgutil::TMngPointer;

constexpr char16_t kLanguagesFile[] = u"LANGUAGES.XML";
constexpr char16_t kLanguagesFileOtherName[] = u"Languages.xml";
constexpr char16_t kPreferredFile[] = u"LANGUAGESPREFERRED.XML";
constexpr char16_t kPreferredFileOtherName[] = u"LanguagesPreferred.xml";
constexpr char16_t kLanguagesInfoVersion[] = u"1.0";
// Returned by the script lookups when there is no language to give, so no real language may have
// this index.
constexpr uint16_t kNoLanguage = 0xFFFF;
// The largest index a language can have: 0xFFFF means no language.
constexpr int32_t kLargestLanguageIndex = 0xFFFE;

// The property elements, and the levels at which each is taken.
enum class EProperty {
  Symbol,
  DisplayName,
  VernacularName,
  InternalName,
  Script,
  IsSignLanguage,
  IsDeprecated,
  HasFullFenkSupport,
  ISO639_1Code,
  ISO639_3Code,
};
// Single bits, so that one property can be taken at several levels: IsSignLanguage has 1 | 2 = 3
// and passes the test at both the language and the FENK level.
enum ELevel : unsigned { kLanguageLevel = 1, kFenkLevel = 2, kIsoLevel = 4 };

struct SPropertyName {
  const char16_t* name;
  EProperty property;
  unsigned levels;
};

constexpr SPropertyName kProperties[] = {
    {u"Symbol", EProperty::Symbol, kLanguageLevel},
    {u"DisplayName", EProperty::DisplayName, kLanguageLevel},
    {u"VernacularName", EProperty::VernacularName, kLanguageLevel},
    {u"InternalName", EProperty::InternalName, kFenkLevel},
    {u"Script", EProperty::Script, kFenkLevel},
    {u"IsSignLanguage", EProperty::IsSignLanguage, kLanguageLevel | kFenkLevel},
    {u"IsDeprecated", EProperty::IsDeprecated, kLanguageLevel},
    {u"HasFullFenkSupport", EProperty::HasFullFenkSupport, kFenkLevel},
    {u"ISO639_1Code", EProperty::ISO639_1Code, kIsoLevel},
    {u"ISO639_3Code", EProperty::ISO639_3Code, kIsoLevel},
};

// A flag is true when its text is "true" in any case.
bool IsTrueText(const std::u16string& text) {
  return sgutil::ToLowerSubstring(text, 0, text.size()) == u"true";
}

[[noreturn]] void ThrowInvalid(const std::u16string& message) {
  SG_THROW(CInvalidLanguageFileException, message);
}

// Sets the properties that the element's direct children give at the level.
void SetProperties(CLanguage& language, const IConfigEntry& element, ELevel level) {
  for (std::size_t i = 0; i < element.GetChildCount(); ++i) {
    const TMngPointer<IConfigEntry> child = element.GetChild(i);
    const std::u16string name = child->GetName();
    const auto found = std::ranges::find_if(
        kProperties, [&name](const SPropertyName& entry) { return name == entry.name; });
    if (found == std::end(kProperties) || (found->levels & level) == 0) continue;
    const std::u16string text = child->GetValue();
    switch (found->property) {
      case EProperty::Symbol:
        language.SetSymbol(text);
        break;
      case EProperty::DisplayName:
        language.SetDisplayName(text);
        break;
      case EProperty::VernacularName:
        language.SetVernacularName(text);
        break;
      case EProperty::InternalName:
        language.SetInternalName(text);
        break;
      case EProperty::Script:
        language.SetScript(sgutil::StringToLong(text));
        break;
      case EProperty::IsSignLanguage:
        language.SetSignLanguage(IsTrueText(text));
        break;
      case EProperty::IsDeprecated:
        language.SetDeprecated(IsTrueText(text));
        break;
      case EProperty::HasFullFenkSupport:
        language.SetFullFenkSupport(IsTrueText(text));
        break;
      case EProperty::ISO639_1Code:
        language.SetISO639_1Code(text);
        break;
      case EProperty::ISO639_3Code:
        language.SetISO639_3Code(text);
        break;
    }
  }
}

// The root if it has the name, else its first descendant of that name.
std::optional<TMngPointer<IConfigEntry>> FindNode(const TMngPointer<sgutil::CConfigEntry>& root,
                                                  const char16_t* name) {
  if (root->GetName() == name) return TMngPointer<IConfigEntry>(root);
  TMngPointer<IConfigEntry> node;
  if (root->FindChild(name, true, node)) return node;
  return std::nullopt;
}

// A missing attribute counts as a wrong version, and the text must be equal exactly: "1" is not
// accepted for "1.0".
bool HasVersion(const IConfigEntry& node) {
  std::u16string version;
  return node.GetAttribute(u"version", version) && version == kLanguagesInfoVersion;
}

// The document of the name under "SYSTEM_TEXT"; reading errors become
// CInvalidLanguageFileException with the prefix.
TMngPointer<sgutil::CConfigEntry> ReadDocument(sgdas::CRedirector& redirector,
                                               const std::u16string& name,
                                               const std::u16string& errorPrefix) {
  // Opened outside the try block, so a failure to open the file keeps its own exception type; only
  // errors while parsing are turned into an invalid file.
  const TMngPointer<sgutil::IStreamBuffer> buffer =
      redirector.CreateStreamBuffer(internal::kSystemTextKey, name, internal::kSystemFileOpenFlags);
  try {
    return sgutil::ReadMarkupDocument(*buffer);
  } catch (const sgutil::CException& failure) {
    ThrowInvalid(errorPrefix + failure.GetMessage());
  }
}

// The name, else its other spelling when no file has the name.
std::u16string ExistingName(const sgdas::CRedirector& redirector, const char16_t* name,
                            const char16_t* otherName) {
  // The other spelling is returned without a check, so the result may still name no file. Load
  // therefore asks again before it reads the preferences.
  return redirector.Exists(internal::kSystemTextKey, name) ? name : otherName;
}

}  // namespace

CLanguagesInfo::CLanguagesInfo(sgutil::CSession* session)
    : m_session(session), m_fenkSymbolsMutex(0) {
  Load();
}

CLanguagesInfo::~CLanguagesInfo() = default;

// The order matters: ReadLanguages sizes the script lists, ReadPreferredLanguages fills them, and
// BuildLookupTables completes them with the languages that were not named.
void CLanguagesInfo::Load() {
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  const std::u16string languagesName =
      ExistingName(redirector, kLanguagesFile, kLanguagesFileOtherName);
  ReadLanguages(ReadDocument(redirector, languagesName, u"Invalid LANGUAGES.XML file:"));
  internal::RegisterCriticalFile(m_session, internal::kSystemTextKey, languagesName);

  const std::u16string preferredName =
      ExistingName(redirector, kPreferredFile, kPreferredFileOtherName);
  // The preferences are optional. Without the file the script lists start empty, and
  // BuildLookupTables fills them in slot order alone.
  if (redirector.Exists(internal::kSystemTextKey, preferredName)) {
    ReadPreferredLanguages(
        ReadDocument(redirector, preferredName, u"Invalid LANGUAGESPREFERRED.XML file:"));
  }
  // Registered even when the file does not exist.
  internal::RegisterCriticalFile(m_session, internal::kSystemTextKey, preferredName);
  BuildLookupTables();
}

void CLanguagesInfo::ReadLanguages(const TMngPointer<sgutil::CConfigEntry>& root) {
  const auto languages = FindNode(root, u"Languages");
  if (!languages) ThrowInvalid(u"Cannot find Languages node in the LANGUAGES.XML file.");
  if (!HasVersion(**languages)) ThrowInvalid(u"LANGUAGES.XML file is an unsupported version.");
  m_languages.clear();
  // Only an estimate: the final size follows the highest index, not the number of elements.
  m_languages.reserve((*languages)->GetChildCount());
  for (std::size_t i = 0; i < (*languages)->GetChildCount(); ++i) {
    ReadLanguage(*(*languages)->GetChild(i));
  }
  // There are as many script lists as language slots. With 10 slots the scripts 0 to 9 have a
  // list, and HasList turns away any other number.
  m_scriptLanguages.assign(m_languages.size(), {});
}

void CLanguagesInfo::ReadLanguage(const IConfigEntry& element) {
  TMngPointer<IConfigEntry> fenk;
  // An element without a FenkLanguage has no index and so no slot; it is skipped, not treated as
  // an error.
  if (!element.FindChild(u"FenkLanguage", true, fenk)) return;
  std::u16string indexText;
  if (!fenk->GetAttribute(u"index", indexText)) {
    ThrowInvalid(u"FenkLanguage element did not specify a FENK language index.");
  }
  const int32_t index = sgutil::StringToLong(indexText);
  // 0xFFFF and beyond name no language, and would grow the table past any
  // index a caller can ask for.
  if (index < 0 || index > kLargestLanguageIndex) {
    ThrowInvalid(u"FenkLanguage element specified an invalid FENK language index.");
  }
  // The plain pointer is kept for the setters of CLanguage, which are called after the table
  // already holds the object as an ILanguage; held shares its ownership until then.
  auto* language = new CLanguage(index, m_session);
  const TMngPointer<ILanguage> held(language);
  const auto slot = static_cast<std::size_t>(index);
  // Filling up to the index leaves null slots: index 5 in a table of 3 makes it 6 long, with slots
  // 3 and 4 null until an element claims them. A repeated index replaces the earlier language.
  if (slot >= m_languages.size()) m_languages.resize(slot + 1);
  m_languages[slot] = held;

  std::u16string guid;
  if (element.GetAttribute(u"guid", guid)) language->SetGuid(sgutil::CUuid(guid));
  SetProperties(*language, element, kLanguageLevel);
  TMngPointer<IConfigEntry> iso;
  // The ISO element may be absent, but once it is there it must have a name.
  if (element.FindChild(u"ISOLanguage", true, iso)) {
    std::u16string isoName;
    if (!iso->GetAttribute(u"name", isoName)) {
      ThrowInvalid(u"ISOLanguage element did not specify an ISO language name.");
    }
    language->SetISOLanguageName(isoName);
    SetProperties(*language, *iso, kIsoLevel);
  }
  // Last, so that a property given at both levels ends with this one.
  SetProperties(*language, *fenk, kFenkLevel);
}

// Adds each script's languages in the order of the file, which becomes the order of preference
// that GetDefaultLanguage follows.
void CLanguagesInfo::ReadPreferredLanguages(const TMngPointer<sgutil::CConfigEntry>& root) {
  const auto scripts = FindNode(root, u"Scripts");
  if (!scripts) ThrowInvalid(u"Cannot find Scripts node in the LANGUAGESPREFERRED.XML file.");
  if (!HasVersion(**scripts)) {
    ThrowInvalid(u"LANGUAGESPREFERRED.XML file is an unsupported version.");
  }
  for (std::size_t i = 0; i < (*scripts)->GetChildCount(); ++i) {
    const TMngPointer<IConfigEntry> entry = (*scripts)->GetChild(i);
    std::u16string scriptText;
    if (!entry->GetAttribute(u"index", scriptText)) {
      ThrowInvalid(u"Script entry is missing the index attribute in LANGUAGESPREFERRED.XML file.");
    }
    TMngPointer<IConfigEntry> languages;
    if (!entry->FindChild(u"Languages", true, languages)) {
      ThrowInvalid(
          u"Cannot find Languages node inside a Script entry in the LANGUAGESPREFERRED.XML "
          u"file.");
    }
    const int script = sgutil::StringToLong(scriptText);
    for (std::size_t k = 0; k < languages->GetChildCount(); ++k) {
      std::u16string languageText;
      if (!languages->GetChild(k)->GetAttribute(u"fenkIndex", languageText)) {
        ThrowInvalid(
            u"Language entry is missing the fenkIndex attribute in LANGUAGESPREFERRED.XML file.");
      }
      // An entry for a script without a list is dropped, but only after its attribute was checked,
      // so a malformed entry is an error for any script.
      if (HasList(script)) {
        m_scriptLanguages[static_cast<std::size_t>(script)].push_back(
            static_cast<uint16_t>(sgutil::StringToLong(languageText)));
      }
    }
  }
}

bool CLanguagesInfo::HasList(int script) const {
  return script >= 0 && static_cast<std::size_t>(script) < m_scriptLanguages.size();
}

// Completes the script lists and fills the table of Unicode symbols. Languages appended here come
// after the preferred ones, in slot order.
void CLanguagesInfo::BuildLookupTables() {
  sgutil::CBitVector preferred(static_cast<uint32_t>(m_languages.size()));
  for (const auto& list : m_scriptLanguages) {
    // The marks are shared by all scripts: a language of script 1 that is named only under script
    // 2 is not added to the list of script 1.
    for (const uint16_t index : list) preferred.Set(index);
  }
  m_fenkSymbols.clear();
  m_fenkSymbolsBuilt = false;
  for (const TMngPointer<ILanguage>& language : m_languages) {
    if (language == nullptr) continue;
    const auto index = static_cast<uint16_t>(language->GetIndex());
    const int script = language->GetScript();
    if (!preferred.Get(index) && HasList(script)) {
      m_scriptLanguages[static_cast<std::size_t>(script)].push_back(index);
    }
    // When two languages share a symbol, the one in the later slot wins.
    m_unicodeSymbols[language->GetSymbol()] = index;
  }
}

// The first test avoids the mutex once the table is there; its acquire pairs with the release at
// the end, so a thread that sees the flag also sees the finished table. The second test is needed
// because another thread may have built the table while this one waited, and it can be relaxed
// since the mutex already orders it.
void CLanguagesInfo::BuildFENKSymbolTable() {
  if (m_fenkSymbolsBuilt.load(std::memory_order_acquire)) return;
  sgutil::CMutexLock lock(m_fenkSymbolsMutex);
  if (m_fenkSymbolsBuilt.load(std::memory_order_relaxed)) return;
  m_fenkSymbols.clear();
  for (const TMngPointer<ILanguage>& language : m_languages) {
    if (language != nullptr) {
      m_fenkSymbols[language->GetFENKSymbol()] = static_cast<uint16_t>(language->GetIndex());
    }
  }
  // Must stay the last step: set earlier, it would let other threads read the map while it is
  // still being filled.
  m_fenkSymbolsBuilt.store(true, std::memory_order_release);
}

int CLanguagesInfo::GetScriptLanguageCount(int script) {
  return HasList(script)
             ? static_cast<int>(m_scriptLanguages[static_cast<std::size_t>(script)].size())
             : 0;
}

// An unknown script gives kNoLanguage, but a wrong position throws std::out_of_range from at(); a
// negative one becomes a huge number in the cast and throws as well.
uint16_t CLanguagesInfo::GetScriptLanguage(int script, int position) {
  if (!HasList(script)) return kNoLanguage;
  return m_scriptLanguages[static_cast<std::size_t>(script)].at(static_cast<std::size_t>(position));
}

// Returns the first language in the script's order of preference, or with availableOnly the first
// one that is available. An empty list, or one with nothing available, gives kNoLanguage.
uint16_t CLanguagesInfo::GetDefaultLanguage(int script, bool availableOnly) {
  if (!HasList(script)) return kNoLanguage;
  for (const uint16_t index : m_scriptLanguages[static_cast<std::size_t>(script)]) {
    if (!availableOnly) return index;
    const TMngPointer<ILanguage>& language = m_languages[index];
    // The null test is needed because a preference can name a slot that no language has filled.
    if (language != nullptr && language->IsAvailable()) return index;
  }
  return kNoLanguage;
}

// Throws for an unknown symbol instead of returning kNoLanguage, as the overload for Unicode
// symbols does. That one needs no build step, since its table is complete after Load.
uint16_t CLanguagesInfo::GetLanguageIndex(const CFENKString& symbol) {
  BuildFENKSymbolTable();
  const auto found = m_fenkSymbols.find(symbol);
  if (found == m_fenkSymbols.end()) SG_THROW(CLanguageSymbolNotFoundException);
  return found->second;
}

uint16_t CLanguagesInfo::GetLanguageIndex(const std::u16string& symbol) {
  const auto found = m_unicodeSymbols.find(symbol);
  if (found == m_unicodeSymbols.end()) SG_THROW(CLanguageSymbolNotFoundException);
  return found->second;
}

// Counts slots, empty ones included, so it is the bound for a loop over indexes and can exceed the
// number of languages.
int CLanguagesInfo::GetLanguageCount() { return static_cast<int>(m_languages.size()); }

// An index past the table throws, but one that falls in a gap returns a null pointer, which the
// caller has to check for.
TMngPointer<ILanguage> CLanguagesInfo::GetLanguage(uint16_t index) {
  if (index >= m_languages.size()) SG_THROW(CInvalidLanguageIndexException);
  return m_languages[index];
}

}  // namespace fenk
