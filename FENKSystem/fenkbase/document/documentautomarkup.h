#pragma once
// The automarkup table of a FENK document (area 27): replacement rules for
// FENK text that is being entered or normalised. Given the text that ends
// at the current point, FindReplacement finds the first rule whose pattern
// matches the end of that text and gives the codes that replace how many
// codes at its end. Rules match exact codes or classes of codes (numeric
// codes, any character, groups of characters, characters with required
// diacritics), carry matched characters into the replacement, map a
// character of one group onto the same place of another group, number
// items per paragraph, and keep the text attributes of the replaced text on
// the replacement. docs/formats/fenk-document.md gives the area.
//
// IDocumentAutomarkup has a second implementation in the language layer.
// CDocumentAutomarkup reads the area whole once, when it is made; the
// document stream makes it on first request and owns it. Which codes are
// diacritics or numeric comes from the scripts information of the default
// session (CFENKSystemObjectsProvider), so FindReplacement throws
// CFENKSystemNotInitializedException before the FENK system starts, unless
// the table has no rules. Used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"

namespace fenk {

class IDocumentAreaManager;
namespace internal {
struct SAutomarkupTable;
}

// "The Automarkup data is invalid.": area 27 cannot be read whole, has
// another format tag, or a count, length or offset in it does not fit the
// area.
SG_DECLARE_EXCEPTION(CDocumentAutomarkupInvalidException, sgutil::CFormatException);

class IDocumentAutomarkup {
 public:
  virtual ~IDocumentAutomarkup() = default;

  // Looks for a rule that applies to the end of the text (textLength codes).
  // plainText is the text without its attribute codes; null makes the table
  // compute it. On a hit returns true with the number of codes at the end of
  // the text to replace and the codes that replace them. Keeps the
  // paragraph numbering state between calls.
  virtual bool FindReplacement(const char16_t* text, uint32_t textLength, const char16_t* plainText,
                               uint32_t plainLength, uint32_t& replacedCount,
                               CFENKString& replacement) = 0;
  virtual uint32_t GetHeaderWord16() = 0;
  virtual uint32_t GetHeaderWord17() = 0;
  virtual uint32_t GetHeaderWord19() = 0;
  // Numbering starts again at the first item.
  virtual void ResetNumbering() = 0;
};

class CDocumentAutomarkup : public IDocumentAutomarkup {
 public:
  // Reads area 27; an empty area gives a table without rules. Throws
  // CDocumentAutomarkupInvalidException for a malformed area.
  explicit CDocumentAutomarkup(IDocumentAreaManager& areas);
  ~CDocumentAutomarkup() override;
  CDocumentAutomarkup(const CDocumentAutomarkup&) = delete;
  CDocumentAutomarkup& operator=(const CDocumentAutomarkup&) = delete;

  bool FindReplacement(const char16_t* text, uint32_t textLength, const char16_t* plainText,
                       uint32_t plainLength, uint32_t& replacedCount,
                       CFENKString& replacement) override;
  uint32_t GetHeaderWord16() override;
  uint32_t GetHeaderWord17() override;
  uint32_t GetHeaderWord19() override;
  void ResetNumbering() override;

 private:
  std::unique_ptr<internal::SAutomarkupTable> m_table;
};

}  // namespace fenk
