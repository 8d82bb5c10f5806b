/*
 * Copies every entry of a language's verse punctuation file into memory and then registers the
 * file as critical. Entries keep their file numbers as indexes, which the fixed numbers in the
 * accessors depend on.
 */
#include "fenkboimp/elqbibleverseformatinfo.h"

#include "fenkbase/namedconstants.h"
#include "fenkboimp/internal/systemfile.h"

namespace fenk {

namespace {

constexpr char16_t kVerseFormatFile[] = u"GV_PUNCT";

}  // namespace

CELQBibleVerseFormatInfo::CELQBibleVerseFormatInfo(sgutil::CSession* session, uint16_t language) {
  const std::u16string path = internal::LanguageFilePath(session, language, kVerseFormatFile);
  {
    internal::CSystemStringFile file(session, kLanguageDASKey, path);
    IDocumentStringData& strings = file.GetStringData();
    m_entries.resize(strings.GetEntryCount());
    for (uint32_t entry = 0; entry < m_entries.size(); ++entry) {
      m_entries[entry] = internal::ReadEntryCodes(strings, entry);
    }
  }
  // Reached only when every entry was read, since an exception above leaves the constructor first.
  internal::RegisterCriticalFile(session, kLanguageDASKey, path);
}

CELQBibleVerseFormatInfo::~CELQBibleVerseFormatInfo() = default;

const CFENKString& CELQBibleVerseFormatInfo::Text(uint32_t entry) const {
  static const CFENKString empty;
  // A short file is no error here: with 10 entries, entry 13 reads as the empty text.
  return entry < m_entries.size() ? m_entries[entry] : empty;
}

}  // namespace fenk
