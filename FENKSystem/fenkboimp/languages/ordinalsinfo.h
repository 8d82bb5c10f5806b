#pragma once
// The ordinal words of a FENK language ("first", "second" … in their forms)
// from the language's "ORDINALS", read and shared as the date texts are
// (fenkboimp/languages/dateinfo.h): once per language and process, forms separated
// by the file's separator code (entry 0), blank codes made regular spaces.
// The ordinal count is the number of entries less one when the file has 68
// entries or more, else 66 (the words past the entries read are empty).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IOrdinalsInfo {
 public:
  virtual ~IOrdinalsInfo() = default;

  // Form (0-based) of the ordinal number (1 up to the ordinal count); false
  // outside, or for a form that is absent or empty.
  virtual bool GetOrdinal(int number, int form, CFENKString& word) const = 0;
};

class COrdinalsInfo final : public IOrdinalsInfo {
 public:
  struct STexts;

  explicit COrdinalsInfo(uint16_t language);
  ~COrdinalsInfo() override;

  bool GetOrdinal(int number, int form, CFENKString& word) const override;

 private:
  uint32_t m_language;
  sgutil::TMngPointer<STexts> m_texts;
};

}  // namespace fenk
