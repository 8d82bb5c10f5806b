/*
 * Answers look-up questions from one multimedia manager, turning library exceptions and absent
 * data into neutral results. The constructor settles the language first, since the key maker keeps
 * its own copy of it, and drops the manager if the system does not know that language. Later calls
 * test availability again before they reach the dictionary or the data. The key maker strips entry
 * markup and builds the strings by which texts are compared.
 */
#include "ure/multimedia/multimedialookupsource.h"

#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/stringutil.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"

namespace ure {

namespace {

constexpr char16_t kMarkupOpen = 0xFBE4;
constexpr char16_t kCaseBlindMarkup = 0xFA34;
constexpr uint8_t kSoundItem = 0;
constexpr uint8_t kPictureItem = 1;

// The language index comes from the data file: one the FENK system does not
// have could not be converted for display.
bool IsKnownLanguage(uint16_t language) {
  // A null result and an exception both count as an unknown language.
  try {
    return fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language) != nullptr;
  } catch (const sgutil::CException&) {
    return false;
  }
}

}  // namespace

bool CMultimediaKeyMaker::IsSpecial(const fenk::CFENKString& text) {
  return text.size() > 2 && text[0] == kMarkupOpen && text[1] == kCaseBlindMarkup;
}

fenk::CFENKString CMultimediaKeyMaker::MakeDisplayText(const fenk::CFENKString& text) {
  // Two codes go from the front and one from the back: six codes give substr(2, 3), the middle
  // three. Texts of three codes or fewer are returned whole.
  if (text.size() > 3 && text[0] == kMarkupOpen)
    return fenk::CFENKString(text.substr(2, text.size() - 3));
  return text;
}

std::u16string CMultimediaKeyMaker::MakeKey(const fenk::CFENKString& text, bool special) const {
  const std::u16string shown = fenk::FENKToWString(MakeDisplayText(text), m_language, 0);
  // Two keys can be compared only if both were made with the same `special` value, since capitals
  // are applied to the whole displayed text.
  return special ? sgutil::ToUpperSubstring(shown, 0) : shown;
}

CMultimediaLookupSource::CMultimediaLookupSource(sgutil::TMngPointer<IMultimediaManager> manager)
    : m_manager(std::move(manager)) {
  try {
    if (IsAvailable()) m_language = m_manager->GetData()->GetLanguage();
  } catch (const sgutil::CException&) {
    // An unreadable set keeps language 0 and offers no entries.
  }
  if (!IsKnownLanguage(m_language)) {
    // Nor does a set in a language the system does not have.
    m_language = 0;
    m_manager = {};
  }
  // Has to come after the language is final, because the key maker holds the number by value.
  m_keyMaker = CMultimediaKeyMaker(m_language);
}

CMultimediaLookupSource::~CMultimediaLookupSource() = default;

bool CMultimediaLookupSource::IsAvailable() {
  try {
    // The order matters: the null test guards the calls after it, and the Has tests come before
    // the getters, which may throw when there is nothing to give.
    return m_manager != nullptr && m_manager->HasData() && m_manager->HasDictionary() &&
           m_manager->GetData() != nullptr && m_manager->GetDictionary() != nullptr;
  } catch (const sgutil::CException&) {
    return false;
  }
}

fenk::CFENKString CMultimediaLookupSource::GetTitle() {
  try {
    return m_manager == nullptr ? fenk::CFENKString() : m_manager->GetTitle();
  } catch (const sgutil::CException&) {
    return {};
  }
}

uint32_t CMultimediaLookupSource::GetCount() {
  if (!IsAvailable()) return 0;
  try {
    return m_manager->GetDictionary()->GetWordCount();
  } catch (const sgutil::CException&) {
    return 0;
  }
}

fenk::CFENKString CMultimediaLookupSource::GetEntryText(uint32_t row) {
  // This test also covers an unavailable set, whose count is 0, so the manager is not dereferenced
  // below when it is empty.
  if (row >= GetCount()) return {};
  std::u16string word;
  try {
    if (!m_manager->GetDictionary()->GetWord(row, word)) return {};
  } catch (const sgutil::CException&) {
    return {};
  }
  return fenk::CFENKString(word);
}

int32_t CMultimediaLookupSource::FindEntry(const fenk::CFENKString& text) {
  const uint32_t count = GetCount();
  if (count == 0) return -1;
  try {
    const uint32_t row = m_manager->GetDictionary()->FindWord(text);
    // A row at or past the count means that no entry qualifies: with 10 entries, an answer of 10
    // becomes -1.
    return row < count ? static_cast<int32_t>(row) : -1;
  } catch (const sgutil::CException&) {
    return -1;
  }
}

uint32_t CMultimediaLookupSource::GetMultimediaList(const fenk::CFENKString& text,
                                                    std::vector<CMultimediaLookupEntry>& list) {
  if (!IsAvailable() || text.empty()) return 0;
  // Results are gathered here first, so a lookup that throws leaves the caller's list unchanged.
  // The return value counts only this call's items: a list of 3 that gains 2 holds 5, and 2 is
  // returned.
  std::vector<std::pair<uint32_t, uint32_t>> found;
  try {
    m_manager->GetDictionary()->Lookup(text, found);
  } catch (const sgutil::CException&) {
    return 0;
  }
  for (const auto& [item, value] : found) list.push_back({item, value});
  return static_cast<uint32_t>(found.size());
}

int32_t CMultimediaLookupSource::GetItemImage(const CMultimediaLookupEntry& entry) {
  if (!IsAvailable()) return 2;
  uint32_t storage = 0;
  uint8_t major = 0, minor = 0, third = 0;
  std::u16string first, second;
  uint32_t id = 0;
  try {
    m_manager->GetData()->GetItemHeader(entry.item, storage, major, minor, third, first, second,
                                        id);
  } catch (const sgutil::CException&) {
    // An item outside the data, or a damaged record: the neutral picture.
    return 2;
  }
  // Only the first of the three kind bytes decides the picture; the other header values are read
  // because the call delivers them together.
  if (major == kSoundItem) return 0;
  if (major == kPictureItem) return 1;
  return 2;
}

}  // namespace ure
