#include "fenkboimp/bible/elqbiblebooknameinfo.h"

#include <algorithm>
#include <array>

#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "sgdas/sgdas.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;

constexpr char16_t kMainFile[] = u"BIBLE_BO.OKS";
constexpr char16_t kStandardFile[] = u"BIBLE_BO.OKSSTD";
constexpr char16_t kAdditionalFile[] = u"BIBLE_BO.OKSADD";

// The form that each kind selects in the standard and the main file; index
// kind - 1 for kinds 1 to 8, form 0 in both for any other kind.
struct SKindForms {
  uint32_t standard;
  uint32_t main;
};
constexpr std::array<SKindForms, 8> kKindForms = {{
    {1, 1},
    {6, 2},
    {2, 0},
    {3, 1},
    {7, 2},
    {4, 0},
    {5, 1},
    {8, 2},
}};

SKindForms FormsOfKind(uint32_t kind) {
  if (kind >= 1 && kind <= kKindForms.size()) return kKindForms[kind - 1];
  return {0, 0};
}

// The forms of a name: the texts between separators, in order (a text
// without separator is one form; empty forms included).
template <class Visit>
void ForEachForm(const CFENKString& name, char16_t separator, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find(separator, start);
    if (end == CFENKString::npos) {
      visit(std::u16string_view(name).substr(start));
      return;
    }
    visit(std::u16string_view(name).substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

CELQBibleBookNameInfo::CELQBibleBookNameInfo(sgutil::CSession* session, uint16_t language)
    : m_characters(Provider::GetLanguageCharacterInfo(language, session)),
      m_bookCount(Provider::GetBibleInfo(kELQVersionName, session)->GetBookCount()) {
  // The order matters: a form shared by two files names the book of the
  // first.
  m_main = ReadNames(session, internal::LanguageFilePath(session, language, kMainFile));
  m_standard = ReadNames(session, internal::LanguageFilePath(session, language, kStandardFile));
  m_additional = ReadNames(session, internal::LanguageFilePath(session, language, kAdditionalFile));
  IndexForms();
}

uint32_t CELQBibleBookNameInfo::Hash(std::u16string_view text) {
  // FNV-1a over the codes.
  uint32_t hash = 2166136261u;
  for (const char16_t code : text) hash = (hash ^ code) * 16777619u;
  return hash;
}

size_t CELQBibleBookNameInfo::SlotOf(std::u16string_view text, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = m_slots[slot];
    if (entry == 0) return slot;
    const SForm& form = m_forms[entry - 1];
    if (form.hash == hash && FormText(form) == text) return slot;
  }
}

void CELQBibleBookNameInfo::IndexForms() {
  // At most half the slots are taken, so every probe ends at an empty one.
  size_t size = 16;
  while (size < m_forms.size() * 2) size *= 2;
  m_slots.assign(size, 0);
  for (uint32_t index = 0; index < m_forms.size(); ++index) {
    const SForm& form = m_forms[index];
    uint32_t& slot = m_slots[SlotOf(FormText(form), form.hash)];
    if (slot == 0) slot = index + 1;
  }
}

CELQBibleBookNameInfo::~CELQBibleBookNameInfo() = default;

std::unique_ptr<CELQBibleBookNameInfo::SNameTable> CELQBibleBookNameInfo::ReadNames(
    sgutil::CSession* session, const std::u16string& path) {
  if (!sgdas::GetRedirector(session)->Exists(kLanguageDASKey, path)) return nullptr;
  auto table = std::make_unique<SNameTable>();
  {
    internal::CSystemStringFile file(session, kLanguageDASKey, path);
    internal::RegisterCriticalFile(session, kLanguageDASKey, path);
    IDocumentStringData& strings = file.GetStringData();
    const uint32_t entries = strings.GetEntryCount();
    if (entries == 0) {
      SG_THROW(CDocumentStringDataInvalidException, u"BIBLE_BOOKS file is not a string file");
    }
    const std::u16string separator = internal::ReadEntryCodes(strings, 0);
    if (!separator.empty()) table->separator = separator[0];
    table->names.assign(m_bookCount, CFENKString());
    // One key is lowered in place form after form and appended to the
    // forms' text.
    CFENKString key;
    for (uint32_t book = 1; book < entries && book <= m_bookCount; ++book) {
      CFENKString name = internal::ReadEntryCodes(strings, book);
      if (name.empty()) continue;
      std::ranges::replace_if(name, IsWhiteSpaceCode, kRegularSpaceCode);
      ForEachForm(name, table->separator, [&](std::u16string_view form) {
        // An empty form is no name: it must not make the empty text name a
        // book.
        if (form.empty()) return;
        m_maxNameLength = std::max(m_maxNameLength, static_cast<uint32_t>(form.size()));
        key.assign(form);
        key.MakeLowerWith(*m_characters);
        m_forms.push_back({static_cast<uint32_t>(m_formText.size()),
                           static_cast<uint32_t>(key.size()), book, Hash(key)});
        m_formText += key;
      });
      table->names[book - 1] = std::move(name);
    }
  }
  return table;
}

bool CELQBibleBookNameInfo::FindForm(const SNameTable* table, uint32_t book, uint32_t form,
                                     CFENKString& name) {
  if (table == nullptr) return false;
  uint32_t index = 0;
  bool found = false;
  ForEachForm(table->names[book - 1], table->separator, [&](std::u16string_view text) {
    if (index++ == form && !text.empty()) {
      name.assign(text);
      found = true;
    }
  });
  return found;
}

bool CELQBibleBookNameInfo::GetBookName(uint32_t book, uint32_t kind, CFENKString& name) const {
  name.clear();
  if (book == 0 || book > m_bookCount) SG_THROW(CBibleBookInvalidNumberException);
  const SKindForms forms = FormsOfKind(kind);
  if (FindForm(m_standard.get(), book, forms.standard, name)) return true;
  return FindForm(m_main.get(), book, forms.main, name);
}

uint32_t CELQBibleBookNameInfo::GetBookNumber(const CFENKString& name) const {
  CFENKString key(name);
  key.MakeLowerWith(*m_characters);
  const uint32_t entry = m_slots[SlotOf(key, Hash(key))];
  return entry == 0 ? 0 : m_forms[entry - 1].book;
}

}  // namespace fenk
