#pragma once
// CEnglishPhoneticBibleBookNameInfo: the English book names of "ELQ" as a
// voice should say them: Job (book 18) in its full forms is written
// "Jobe", so that it is not read as the word job; every other request goes
// to the wrapped names, which outlive this object.

#include "fenkboimp/bible/ibiblebooknameinfo.h"

namespace ureappframework::accessibility {

class CEnglishPhoneticBibleBookNameInfo : public fenk::IBibleBookNameInfo {
 public:
  explicit CEnglishPhoneticBibleBookNameInfo(fenk::IBibleBookNameInfo* names) : m_names(names) {}

  bool GetBookName(uint32_t book, uint32_t kind, fenk::CFENKString& name) const override;
  uint32_t GetBookNumber(const fenk::CFENKString& name) const override {
    return m_names->GetBookNumber(name);
  }
  uint32_t GetMaxNameLength() const override { return m_names->GetMaxNameLength(); }

 private:
  fenk::IBibleBookNameInfo* m_names;
};

}  // namespace ureappframework::accessibility
