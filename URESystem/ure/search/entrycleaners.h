#pragma once
// The entry cleaners of the lists: the title cleaner (also behind the
// table-of-contents and topic look-ups) with three levels, and the word
// cleaner of the word sets with two. Small values, made on the stack for
// one look-up; a level that needs a language the FENK system does not
// have leaves the text as it is (or falls back to the built-in rules).

#include <cstdint>
#include <string>

#include "ure/search/entrynormalizer.h"
#include "ureformats/libraryindex/ientrycleaner.h"

namespace ure {

class CTitleEntryCleaner : public IEntryCleaner {
 public:
  explicit CTitleEntryCleaner(uint16_t language) : m_language(language) {}

  uint32_t GetLevelCount() const override { return 3; }
  bool CleanAll(const fenk::CFENKString& entry, uint32_t count,
                fenk::CFENKString& out) const override;
  // 1: plain text without ignored marks, decompositions spelled out;
  // 2: the language's equivalent spellings; 3: lower case and the
  // language's variant forms.
  bool CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                  fenk::CFENKString& out) const override;
  bool CleanUntilEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier,
                        fenk::CFENKString& out) const override;
  bool IsCleanEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier) const override;

 private:
  bool CleanEquivalents(const fenk::CFENKString& entry, fenk::CFENKString& out) const;
  bool CleanVariants(const fenk::CFENKString& entry, fenk::CFENKString& out) const;

  uint16_t m_language;
};

class CTOCEntryCleaner : public CTitleEntryCleaner {
 public:
  using CTitleEntryCleaner::CTitleEntryCleaner;
};

class CTopicEntryCleaner : public CTitleEntryCleaner {
 public:
  using CTitleEntryCleaner::CTitleEntryCleaner;
};

class CWordSetWordCleaner : public IEntryCleaner {
 public:
  // rawFirst 0 offers the entry as given before any cleaning.
  CWordSetWordCleaner(const std::u16string& tableName, uint16_t language, uint32_t rawFirst)
      : m_rawFirst(rawFirst), m_normalizer(tableName, language) {}

  uint32_t GetLevelCount() const override { return 2; }
  bool CleanAll(const fenk::CFENKString& entry, uint32_t count,
                fenk::CFENKString& out) const override;
  // 1: the word's normal form, lower-cased; 2: without the flagged
  // characters.
  bool CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                  fenk::CFENKString& out) const override;
  bool CleanUntilEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier,
                        fenk::CFENKString& out) const override;
  bool IsCleanEnough(const fenk::CFENKString& entry, ICleanEnoughNotifier& notifier) const override;
  // The word's normal form as level 1 gives it, for matching typed text
  // against a list.
  virtual void CleanWord(fenk::CFENKString& out, const fenk::CFENKString& entry) const;

 private:
  uint32_t m_rawFirst;
  CEntryNormalizer m_normalizer;
};

}  // namespace ure
