#pragma once
// The string data of a FENK document (area 26): numbered FENK texts, entry
// 0, 1, 2 and so on. Many system data files are FENK documents read for
// this table alone. docs/formats/fenk-document.md gives the area's binary
// form and the text form through which it is rewritten.
//
// CDocumentStringData reads entries straight from the area. Changes are
// collected in memory; Commit writes the whole area anew from them, by way
// of the text form: the entries are written out as text, and that text is
// parsed and encoded into the binary form. The document stream commits
// when it is flushed; the destructor commits what is still pending and,
// as a destructor must not throw, traces a failure instead of reporting it.
//
// The document stream makes the string data on first request and owns it.
// Used by one thread at a time.

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

class IDocumentAreaManager;

// Area 26 is malformed: cut short, or an entry runs past its end.
SG_DECLARE_EXCEPTION(CDocumentStringDataInvalidException, sgutil::CFormatException);
// An entry number past the stored entries, or one the text form cannot
// write (10000 or more).
SG_DECLARE_EXCEPTION(CDocumentStringEntryNumberInvalidException, sgutil::CLogicException);
// A stored entry without data.
SG_DECLARE_EXCEPTION(CDocumentStringEntryMissingException, sgutil::CLogicException);
// An entry with more than 10 placeholders, or one beyond code 255.
SG_DECLARE_EXCEPTION(CDocumentStringEntryParameterOverflowException, sgutil::CLogicException);
// A syntax error in the text form, or entries too long for the area.
SG_DECLARE_EXCEPTION(CDocumentStringDataEncodingException, sgutil::CFormatException);

class IDocumentStringData {
 public:
  // Commits pending changes; a failure is traced, not thrown.
  virtual ~IDocumentStringData() = default;

  // One more than the highest entry, stored or set.
  virtual uint32_t GetEntryCount() = 0;
  // The byte length of a stored entry's text; an index past the stored
  // entries throws CDocumentStringEntryNumberInvalidException.
  virtual uint32_t GetEntryLength(uint32_t index) = 0;
  // The largest GetEntryLength, 0 without stored entries.
  virtual uint32_t GetMaxEntryLength() = 0;
  // Whether the entry exists: set and not removed since, or stored with
  // data.
  virtual bool HasEntry(uint32_t index) = 0;
  // The text set since the object was made, else the stored text; empty
  // past the stored entries or for a stored length of 0. A stored entry of
  // non-zero length without data throws CDocumentStringEntryMissingException.
  virtual CFENKString GetEntry(uint32_t index) = 0;
  // Copies a stored entry's codes into the buffer of bufferBytes bytes.
  // Throws CDocumentStringEntryNumberInvalidException past the stored
  // entries, CDocumentStringEntryMissingException for an entry without
  // data, sgutil::CLogicException when the buffer is too small.
  virtual void ReadEntry(uint32_t index, char16_t* buffer, uint32_t bufferBytes) = 0;
  // Sets the entry (and cancels its removal). An index of 10000 or more,
  // which the text form cannot write, throws
  // CDocumentStringEntryNumberInvalidException.
  virtual void SetEntry(uint32_t index, const CFENKString& text) = 0;
  // Removes an entry set since the object was made; nothing for any other.
  virtual void RemoveEntry(uint32_t index) = 0;
  // Writes area 26 anew when entries were set or removed. The syntax,
  // placeholder and size errors of the encoding are thrown before anything
  // is written; the changes then stay pending.
  virtual void Commit() = 0;
};

class CDocumentStringData : public IDocumentStringData {
 public:
  // The highest entry number the text form can write: 4 digits.
  static constexpr uint32_t kMaxEntryNumber = 9999;

  // Reads the entry count and directory of area 26; throws
  // CDocumentStringDataInvalidException when they are cut short.
  explicit CDocumentStringData(IDocumentAreaManager& areas);
  ~CDocumentStringData() override;
  CDocumentStringData(const CDocumentStringData&) = delete;
  CDocumentStringData& operator=(const CDocumentStringData&) = delete;

  uint32_t GetEntryCount() override;
  uint32_t GetEntryLength(uint32_t index) override;
  uint32_t GetMaxEntryLength() override;
  bool HasEntry(uint32_t index) override;
  CFENKString GetEntry(uint32_t index) override;
  void ReadEntry(uint32_t index, char16_t* buffer, uint32_t bufferBytes) override;
  void SetEntry(uint32_t index, const CFENKString& text) override;
  void RemoveEntry(uint32_t index) override;
  void Commit() override;

  // Told by the document stream when area 26 changed under this object
  // (Reduce, or a replacement by someone else): the stored entries are read
  // anew on next use, and the changes still pending are kept, to be written
  // over the new area.
  void AreaReplaced() { m_stale = true; }

 private:
  struct SDirectoryEntry {
    uint16_t offset;
    uint16_t length;
  };

  void Load();
  // Load, with every error of the area reported as invalid string data.
  void LoadChecked();
  // Re-reads the stored entries after AreaReplaced.
  void Refresh();
  CFENKString WriteText();

  IDocumentAreaManager& m_areas;
  uint32_t m_areaLength = 0;
  std::vector<SDirectoryEntry> m_directory;
  std::map<uint32_t, CFENKString> m_set;
  std::set<uint32_t> m_removed;
  uint32_t m_entryCount = 0;
  bool m_stale = false;
};

// Parses string data in the text form and writes its binary form at the
// position of the stream. Returns false, writing nothing, for a text
// without content (empty, or the end code alone). Syntax errors throw
// CDocumentStringDataEncodingException, entries with more than 10
// placeholders or a placeholder beyond code 255
// CDocumentStringEntryParameterOverflowException, and data that does not
// end within 65536 bytes CDocumentStringDataEncodingException, all before
// anything is written.
bool EncodeStringDataText(std::u16string_view text, sgutil::TIWStream<char>& out);

}  // namespace fenk
