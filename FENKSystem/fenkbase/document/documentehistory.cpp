/*
 * Keeps the texts, read-only flag and identifiers of document area 9 in a memory copy of the area,
 * through a table built over that copy. Getters and setters reach the table by fixed slot numbers.
 * A setter also marks the copy dirty, and Commit writes the area only while that mark is set. The
 * area manager is held by reference and must outlive the object, because the destructor still
 * commits through it.
 */
#include "fenkbase/document/documentehistory.h"

#include "fenkbase/document/documentareadatatable.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/internal/latincodes.h"
#include "fenkbase/internal/writeback.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/uuid.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentEHistoryInvalidException, sgutil::CFormatException,
                    u"The EHistory data is invalid.");

namespace {

// The table's slots. Strings 0, 1, 3 and 9 and values 0 to 5 belong to
// others and are carried along.
constexpr uint32_t kLanguageSymbolSlot = 2;
constexpr uint32_t kWriterSlot = 4;
constexpr uint32_t kStatusSlot = 5;
constexpr uint32_t kRewriterSlot = 6;
constexpr uint32_t kSecretarySlot = 7;
constexpr uint32_t kDescriptionSlot = 8;
constexpr uint32_t kTitleSlot = 10;
constexpr uint32_t kContentIDSlot = 11;
constexpr uint32_t kFileIDSlot = 12;
// Indexes the table's values, which are counted apart from its strings: string 6 is the rewriter,
// value 6 the read-only flag.
constexpr uint32_t kReadOnlyValue = 6;

// An identifier is a run of braced GUID texts, 38 codes each.
constexpr std::size_t kGuidTextLength = 38;

// The position counts inside one GUID text: braces at 0 and 37, hyphens at 9, 14, 19 and 24,
// digits at the other 32 places. The comparisons use FENK's Latin codes, not ASCII.
bool IsGuidTextCode(std::size_t position, char16_t code) {
  switch (position) {
    case 0:
      return code == internal::kLatinLeftBraceCode;
    case 9:
    case 14:
    case 19:
    case 24:
      return code == internal::kLatinHyphenCode;
    case 37:
      return code == internal::kLatinRightBraceCode;
    default:
      // Upper-case hexadecimal digits.
      return internal::LatinDigitValue(code, 16).has_value() &&
             !(code >= internal::kLatinFirstLowerCode && code < internal::kLatinDigitOneCode);
  }
}

// Empty text passes, since 0 is a multiple of 38, so an identifier can be cleared. In a text of 76
// codes, code 39 is checked as position 1 of the second GUID.
bool IsIdentifier(const CFENKString& text) {
  if (text.size() % kGuidTextLength != 0) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsGuidTextCode(i % kGuidTextLength, text[i])) return false;
  }
  return true;
}

// The table works on the stream it was built over, so the two travel together. Members are
// destroyed in reverse order, which lets the table go before its stream.
struct SLoaded {
  sgutil::TMngPointer<sgutil::TMemStream<char>> copy;
  std::unique_ptr<CDocumentAreaDataTable> table;
};

// Builds both parts in a local, so a failure leaves the caller's members as they were; Reload
// depends on this.
SLoaded Load(IDocumentAreaManager& areas) {
  try {
    SLoaded loaded{sgutil::TMngPointer<sgutil::TMemStream<char>>(new sgutil::TMemStream<char>),
                   nullptr};
    if (areas.GetAreaLength(kEditHistoryArea) != 0) {
      areas.CopyAreaTo(*loaded.copy, kEditHistoryArea);
    } else {
      // An empty area holds no table to parse, so an empty one is laid out first and the same
      // table constructor serves both cases.
      CDocumentAreaDataTable::InitEmptyTable(*loaded.copy, 0);
    }
    loaded.table = std::make_unique<CDocumentAreaDataTable>(*loaded.copy, 0);
    return loaded;
  } catch (const CDocumentAreaDataTableInvalidFormatException& failure) {
    // Must stay ahead of the general handler, which would replace the table's own message with the
    // default one.
    SG_THROW(CDocumentEHistoryInvalidException, failure.sgutil::CException::GetMessage());
  } catch (const sgutil::CException&) {
    // Library failures while the area is copied end here too, so callers meet one exception type.
    SG_THROW(CDocumentEHistoryInvalidException);
  }
}

}  // namespace

CDocumentEHistory::CDocumentEHistory(IDocumentAreaManager& areas) : m_areas(areas) {
  SLoaded loaded = Load(m_areas);
  m_copy = std::move(loaded.copy);
  m_table = std::move(loaded.table);
}

CDocumentEHistory::~CDocumentEHistory() {
  internal::WriteBackQuietly(u"the edit history", [this] { Commit(); });
}

CFENKString CDocumentEHistory::GetSlot(uint32_t slot) {
  // A table may hold fewer strings than the slots known here; a slot past its end reads as empty.
  if (slot >= m_table->GetStringCount()) return {};
  return m_table->GetString(slot);
}

void CDocumentEHistory::SetSlot(uint32_t slot, const CFENKString& text) {
  m_table->SetString(slot, text);
  m_dirty = true;
}

CFENKString CDocumentEHistory::GetTitle() { return GetSlot(kTitleSlot); }
CFENKString CDocumentEHistory::GetDescription() { return GetSlot(kDescriptionSlot); }
CFENKString CDocumentEHistory::GetStatus() { return GetSlot(kStatusSlot); }
CFENKString CDocumentEHistory::GetWriter() { return GetSlot(kWriterSlot); }
CFENKString CDocumentEHistory::GetRewriter() { return GetSlot(kRewriterSlot); }
CFENKString CDocumentEHistory::GetSecretary() { return GetSlot(kSecretarySlot); }
CFENKString CDocumentEHistory::GetLanguageSymbol() { return GetSlot(kLanguageSymbolSlot); }
CFENKString CDocumentEHistory::GetContentID() { return GetSlot(kContentIDSlot); }
CFENKString CDocumentEHistory::GetFileID() { return GetSlot(kFileIDSlot); }

bool CDocumentEHistory::IsReadOnly() {
  uint16_t value = 0;
  // A table with six values or fewer has no flag and counts as writable, as does one whose value
  // cannot be fetched.
  return m_table->GetValueCount() > kReadOnlyValue && m_table->GetValue(kReadOnlyValue, value) &&
         value != 0;
}

void CDocumentEHistory::SetTitle(const CFENKString& text) { SetSlot(kTitleSlot, text); }
void CDocumentEHistory::SetDescription(const CFENKString& text) { SetSlot(kDescriptionSlot, text); }
void CDocumentEHistory::SetStatus(const CFENKString& text) { SetSlot(kStatusSlot, text); }
void CDocumentEHistory::SetWriter(const CFENKString& text) { SetSlot(kWriterSlot, text); }
void CDocumentEHistory::SetRewriter(const CFENKString& text) { SetSlot(kRewriterSlot, text); }
void CDocumentEHistory::SetSecretary(const CFENKString& text) { SetSlot(kSecretarySlot, text); }

void CDocumentEHistory::SetLanguageSymbol(const CFENKString& text) {
  SetSlot(kLanguageSymbolSlot, text);
}

void CDocumentEHistory::SetReadOnly(bool readOnly) {
  m_table->SetValue(kReadOnlyValue, readOnly ? 1 : 0);
  m_dirty = true;
}

void CDocumentEHistory::CreateAndSetUUIDs() {
  sgutil::CUuid uuid;
  // Checked before any slot is touched, so a failed generation keeps the old identifiers.
  if (uuid.Generate() != 0) {
    SG_THROW(sgutil::CResourceException, u"A new identifier could not be made.");
  }
  CFENKString identifier;
  // The GUID text has 36 characters and the braces make it 38, the length IsIdentifier asks for.
  // Each character is turned into its FENK code because the setters below compare in those codes.
  for (const char16_t character : u"{" + uuid.ToString() + u"}") {
    identifier.push_back(internal::LatinCodeOfAscii(character).value_or(0));
  }
  SetFileID(identifier);
  SetContentID(identifier);
}

void CDocumentEHistory::SetContentID(const CFENKString& text) {
  // Checked before SetSlot, so a refused text changes neither the table nor the dirty mark.
  if (!IsIdentifier(text)) SG_THROW(CDocumentEHistoryInvalidException, u"Malformed Content ID");
  SetSlot(kContentIDSlot, text);
}

void CDocumentEHistory::SetFileID(const CFENKString& text) {
  if (!IsIdentifier(text)) SG_THROW(CDocumentEHistoryInvalidException, u"Malformed File ID");
  SetSlot(kFileIDSlot, text);
}

void CDocumentEHistory::Commit() {
  if (!m_dirty) return;
  // Tables written here are even in size; one read from elsewhere may not
  // be, and an area holds whole 16-bit units.
  uint32_t size = m_table->GetTableSize();
  if (size % 2 != 0) {
    // With a table of 101 bytes, a copy of 102 already has its pad byte, perhaps from an earlier
    // Commit that failed in ReplaceArea. Any other length gets one byte inserted at 101, and the
    // size becomes 102 either way.
    if (m_copy->GetLength() != size + 1) {
      sgutil::SeekToPosition(*m_copy, size);
      m_copy->Insert("", 1);
    }
    ++size;
  }
  // Drops what lies behind the table, since the whole copy becomes the area: a copy of 110 bytes
  // with a table of 102 loses the last 8.
  if (m_copy->GetLength() > size) {
    sgutil::SeekToPosition(*m_copy, size);
    m_copy->Delete(m_copy->GetLength() - size);
  }
  m_areas.ReplaceArea(*m_copy, kEditHistoryArea);
  // Reached only when ReplaceArea did not throw, so a failed write can be tried again.
  m_dirty = false;
}

void CDocumentEHistory::Reload() {
  SLoaded loaded = Load(m_areas);
  // The table is replaced first, so the old one is destroyed while the stream under it still
  // exists.
  m_table = std::move(loaded.table);
  m_copy = std::move(loaded.copy);
  m_dirty = false;
}

void WriteEditHistoryTable(sgutil::TIStream<char>& stream, const CFENKString& title,
                           const CFENKString& description, const CFENKString& status,
                           const CFENKString& writer, const CFENKString& rewriter,
                           const CFENKString& secretary, const CFENKString& languageSymbol,
                           bool readOnly, uint32_t position) {
  // The table object below needs a valid table at this position, so the empty one must be written
  // first.
  CDocumentAreaDataTable::InitEmptyTable(stream, position);
  CDocumentAreaDataTable table(stream, position);
  const std::pair<uint32_t, const CFENKString*> texts[] = {{kTitleSlot, &title},
                                                           {kDescriptionSlot, &description},
                                                           {kSecretarySlot, &secretary},
                                                           {kRewriterSlot, &rewriter},
                                                           {kStatusSlot, &status},
                                                           {kWriterSlot, &writer},
                                                           {kLanguageSymbolSlot, &languageSymbol}};
  for (const auto& [slot, text] : texts) {
    // Empty texts are left out, and the two identifier slots are not set here at all.
    if (!text->empty()) table.SetString(slot, *text);
  }
  // Written for false as well, so value 6 is set in either case.
  table.SetValue(kReadOnlyValue, readOnly ? 1 : 0);
}

}  // namespace fenk
