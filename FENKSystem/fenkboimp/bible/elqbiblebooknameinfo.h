#pragma once
// CELQBibleBookNameInfo: the book names of the "ELQ" Bible version in one
// language, read from up to three files in the language's folder (the
// data-access key "LANGUAGE" of a session): "BIBLE_BO.OKS", the main names
// (forms 0 to 2 of each book); "BIBLE_BO.OKSSTD", the standard names
// (forms 0 to 8), optional; "BIBLE_BO.OKSADD", further names, optional and
// only looked up. Each is a FENK string file whose entry 0 starts with the
// form separator and whose entry b (1 to 66) holds book b's forms between
// separators (docs/formats/bible.md). Blank codes in names become the
// regular space 0xFB61.
//
// Every form of every file read names its book when looked up, compared
// after lower-casing with the language's character information; a form
// that two books share names the first of them (main file before standard
// before additional, lower book before higher).
//
// The constructor reads the files that exist and registers each as a
// critical file, or throws: CInvalidLanguageIndexException for an index
// without a language, CDocumentStringDataInvalidException ("BIBLE_BOOKS
// file is not a string file") for a file without string data, the data
// access's and document reader's exceptions for a malformed file, and
// those of the character information. Afterwards the object never
// changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fenkboimp/bible/ibiblebooknameinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class ILanguageCharacterInfo;

class CELQBibleBookNameInfo : public IBibleBookNameInfo {
 public:
  CELQBibleBookNameInfo(sgutil::CSession* session, uint16_t language);
  ~CELQBibleBookNameInfo() override;
  CELQBibleBookNameInfo(const CELQBibleBookNameInfo&) = delete;
  CELQBibleBookNameInfo& operator=(const CELQBibleBookNameInfo&) = delete;

  bool GetBookName(uint32_t book, uint32_t kind, CFENKString& name) const override;
  uint32_t GetBookNumber(const CFENKString& name) const override;
  uint32_t GetMaxNameLength() const override { return m_maxNameLength; }

 private:
  // The names of one file: index book - 1, forms between separators.
  struct SNameTable {
    std::vector<CFENKString> names;
    char16_t separator = 0;
  };

  // A lowered form in m_formText, the book it names and its text's hash.
  struct SForm {
    uint32_t start;
    uint32_t length;
    uint32_t book;
    uint32_t hash;
  };

  std::unique_ptr<SNameTable> ReadNames(sgutil::CSession* session, const std::u16string& path);
  static bool FindForm(const SNameTable* table, uint32_t book, uint32_t form, CFENKString& name);
  std::u16string_view FormText(const SForm& form) const {
    return std::u16string_view(m_formText).substr(form.start, form.length);
  }
  static uint32_t Hash(std::u16string_view text);
  // Fills the hash table of the forms; of equal texts the one read first
  // is entered.
  void IndexForms();
  // The position in m_slots of the text's form, or of the empty slot where
  // it would go.
  size_t SlotOf(std::u16string_view text, uint32_t hash) const;

  ILanguageCharacterInfo* m_characters;
  uint32_t m_bookCount;
  std::unique_ptr<SNameTable> m_main;
  std::unique_ptr<SNameTable> m_standard;
  std::unique_ptr<SNameTable> m_additional;
  // Every form's lowered text, one after the other, the forms in the order
  // read, and an open-addressing hash table of form numbers + 1 (0 for an
  // empty slot) whose size is a power of two: a few allocations for the
  // thousand forms of a language rather than one or two per form.
  std::u16string m_formText;
  std::vector<SForm> m_forms;
  std::vector<uint32_t> m_slots;
  uint32_t m_maxNameLength = 0;
};

}  // namespace fenk
