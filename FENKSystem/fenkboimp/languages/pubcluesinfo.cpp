#include "fenkboimp/languages/pubcluesinfo.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "fenkbase/parsing/stringfilereader.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/path.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

namespace internal {

// A language's clue file, read under its own lock: the reader moves in its
// document on every call.
struct SPubClueFile {
  explicit SPubClueFile(std::unique_ptr<CStringFileReader> fileReader)
      : reader(std::move(fileReader)) {}

  uint32_t EntryCount() {
    const std::lock_guard<std::mutex> lock(mutex);
    return reader->GetEntryCount();
  }
  CFENKString Entry(uint32_t entry) {
    const std::lock_guard<std::mutex> lock(mutex);
    return reader->GetEntry(entry);
  }
  uint32_t FieldCount(uint32_t entry) {
    const std::lock_guard<std::mutex> lock(mutex);
    return reader->GetFieldCount(entry);
  }
  CFENKString Field(uint32_t entry, uint32_t column) {
    const std::lock_guard<std::mutex> lock(mutex);
    return reader->GetField(entry, column);
  }

  const std::unique_ptr<CStringFileReader> reader;
  std::mutex mutex;
};

}  // namespace internal

namespace {

using Provider = CFENKSystemObjectsProvider;
using internal::SPubClueFile;

constexpr char16_t kClueFile[] = u"PUB_CLUE.S";
constexpr char16_t kLanguageKey[] = u"LANGUAGE";
// Read, shared, no writers: the clue file stays open for the process.
constexpr uint32_t kClueFileOpenFlags = 417;

constexpr uint32_t kFirstRecordEntry = 1;
constexpr uint32_t kSecondaryValueEntry = 2;
constexpr uint32_t kClueOrderEntry = 15;
constexpr int kEntriesPerRecord = 20;
// The entries of the general clues of kinds 0 to 11.
constexpr std::array<uint32_t, 12> kClueEntries = {5, 6, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19};
// The clue numbers that GetClueOrder lists.
constexpr int kFirstClue = 1;
constexpr int kLastClue = 12;
// Part kinds 2 to 12 lie in columns 1 to 11; kind 12 moves to column 8 in
// files whose secondary value is this.
constexpr int kFirstPartKind = 2;
constexpr int kLastPartKind = 12;
constexpr int kMovedPartKind = 12;
constexpr int kMovedPartColumn = 8;
constexpr int32_t kMovingSecondaryValue = 241;

// "String" and "Date" in the Latin script's codes.
const CFENKString kStringKindText = u"\u0812\u082D\u082B\u0822\u0827\u0820";
const CFENKString kDateKindText = u"\u0803\u081A\u082D\u081E";

// One file per language for the life of the process, shared by every
// object of that language. Never destroyed, so that no object outlives it.
struct SClueFileCache {
  sgutil::CMutex mutex{0};
  std::map<uint16_t, std::unique_ptr<SPubClueFile>> files;
};

SClueFileCache& ClueFileCache() {
  static SClueFileCache* const cache = new SClueFileCache;
  return *cache;
}

std::u16string ClueFilePath(uint16_t language) {
  const sgutil::TMngPointer<ILanguage> object = Provider::GetLanguagesInfo()->GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException);
  return sgutil::CPath::Combine(object->GetSymbol(), kClueFile);
}

std::unique_ptr<SPubClueFile> OpenClueFile(uint16_t language) {
  sgdas::CRedirector* redirector = sgdas::GetRedirector(Provider::GetDefaultSession());
  std::u16string path = ClueFilePath(language);
  if (!redirector->Exists(kLanguageKey, path)) path = ClueFilePath(0);
  return std::make_unique<SPubClueFile>(std::make_unique<CStringFileReader>(
      redirector->CreateStreamBuffer(kLanguageKey, path, kClueFileOpenFlags), true));
}

// The number that field 0 of the entry starts with; 0 when the file has no
// such entry or it is empty. Field 0 is the text before the first
// separator: the whole entry in a file without a separator, which has no
// fields to ask for.
// The numbers are written in a script's digits; the fixed digits are no
// script's digits and read as no number, as in any other text.
int32_t NumberOfEntry(SPubClueFile& file, uint32_t entry) {
  if (entry >= file.EntryCount()) return 0;
  const CFENKString text = file.Entry(entry);
  const CFENKString separator = file.Entry(0);
  return FENKStringToLong(std::u16string_view(text).substr(
      0, separator.empty() ? CFENKString::npos : text.find(separator)));
}

// A number past every entry, for entry numbers that do not fit the file's
// numbering: the reader refuses it as it refuses every missing entry.
constexpr uint32_t kNoEntry = std::numeric_limits<uint32_t>::max();

uint32_t ToEntry(int64_t entry) {
  return entry < 0 || entry >= int64_t{kNoEntry} ? kNoEntry : static_cast<uint32_t>(entry);
}

uint32_t ClueEntry(int kind) {
  if (kind >= 0 && static_cast<std::size_t>(kind) < kClueEntries.size()) return kClueEntries[kind];
  return ToEntry(kind);
}

}  // namespace

void internal::ForgetClueFiles() {
  SClueFileCache& cache = ClueFileCache();
  sgutil::CMutexLock lock(cache.mutex);
  cache.files.clear();
}

CPubCluesInfo::CPubCluesInfo(uint16_t language) {
  SClueFileCache& cache = ClueFileCache();
  sgutil::CMutexLock lock(cache.mutex);
  auto found = cache.files.find(language);
  if (found == cache.files.end()) {
    found = cache.files.emplace(language, OpenClueFile(language)).first;
  }
  m_file = found->second.get();
  m_firstRecordEntry = NumberOfEntry(*m_file, kFirstRecordEntry);
  m_secondaryValue = NumberOfEntry(*m_file, kSecondaryValueEntry);
}

uint32_t CPubCluesInfo::GetClueFieldCount(int kind) { return m_file->FieldCount(ClueEntry(kind)); }

void CPubCluesInfo::GetClueField(CFENKString& field, int kind, uint32_t index) {
  field = m_file->Field(ClueEntry(kind), index);
}

void CPubCluesInfo::GetClueOrder(std::vector<int>& order) {
  CFENKString text = m_file->Entry(kClueOrderEntry);
  text.TrimSpaces();
  // Numbers of common digits, each followed by one separating code.
  std::size_t position = 0;
  while (position < text.size()) {
    int number = 0;
    std::size_t digits = 0;
    for (; position + digits < text.size(); ++digits) {
      const char16_t code = text[position + digits];
      if (code < kFixedDigitOneCode || code > kFixedDigitZeroCode) break;
      const int digit = code == kFixedDigitZeroCode ? 0 : code - kFixedDigitOneCode + 1;
      // Past the last clue a number can only grow: stop counting there.
      number = std::min(number * 10 + digit, kLastClue + 1);
    }
    if (number >= kFirstClue && number <= kLastClue) order.push_back(number);
    position += digits + 1;
  }
}

int CPubCluesInfo::GetRecordCount() {
  const int64_t entries = m_file->EntryCount();
  if (m_firstRecordEntry < 0 || m_firstRecordEntry >= entries) return 0;
  return static_cast<int>((entries - m_firstRecordEntry) / kEntriesPerRecord);
}

uint32_t CPubCluesInfo::RecordEntry(int record, int fieldEntry) const {
  return ToEntry(int64_t{m_firstRecordEntry} + int64_t{kEntriesPerRecord} * record + fieldEntry);
}

int CPubCluesInfo::GetRecordKind(int record) {
  CFENKString kind = m_file->Entry(RecordEntry(record, 0));
  kind.TrimSpaces();
  if (kind == kStringKindText) return kStringClueRecord;
  if (kind == kDateKindText) return kDateClueRecord;
  return kNumberClueRecord;
}

// An empty field entry 1 to 4 of a number record stands for the general
// entry of clue kind fieldEntry + 3.
bool CPubCluesInfo::TakesGeneralFields(int record, int fieldEntry, uint32_t entry) {
  return m_file->FieldCount(entry) == 0 && fieldEntry >= 1 && fieldEntry <= 4 &&
         GetRecordKind(record) == kNumberClueRecord;
}

uint32_t CPubCluesInfo::GetRecordFieldCount(int record, int fieldEntry) {
  const uint32_t entry = RecordEntry(record, fieldEntry);
  if (TakesGeneralFields(record, fieldEntry, entry)) return GetClueFieldCount(fieldEntry + 3);
  return m_file->FieldCount(entry);
}

void CPubCluesInfo::GetRecordField(CFENKString& field, int record, int fieldEntry, uint32_t index) {
  const uint32_t entry = RecordEntry(record, fieldEntry);
  if (TakesGeneralFields(record, fieldEntry, entry)) {
    GetClueField(field, fieldEntry + 3, index);
  } else {
    field = m_file->Field(entry, index);
  }
}

int CPubCluesInfo::GetSecondaryRecordCount() {
  return static_cast<int>((int64_t{m_secondaryValue} - kEntriesPerRecord) / kEntriesPerRecord);
}

int CPubCluesInfo::GetColumnOfPart(int partKind) {
  if (partKind == kMovedPartKind && m_secondaryValue == kMovingSecondaryValue) {
    return kMovedPartColumn;
  }
  if (partKind < kFirstPartKind || partKind > kLastPartKind) return 0;
  return partKind - 1;
}

}  // namespace fenk
