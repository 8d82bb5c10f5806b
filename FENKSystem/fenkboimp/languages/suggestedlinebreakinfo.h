#pragma once
// The line-break rules of a FENK language, from the language's
// "LINE_BRE.AK" (a FENK string file in its folder under "LANGUAGE" of the
// default session): codes that may not end a line (entry 1), may not begin
// one (entry 2), allow a break before them (entry 3) or after them (entry 4,
// beside fixed rules: most special codes and every code of the East Asian
// scripts allow a break after them). Lists are sets of single codes.
//
// The lists of a language are read once per process, by the first object
// made for it, and shared by copy; a changed file takes effect in a new
// process. A language without the file (its data access reports the
// buffer unavailable) has empty lists. Other failures (an unknown language,
// a file that is no FENK document, an unstarted system) pass to the
// creator, and nothing is cached then. Construction takes a process-wide
// mutex; objects never change and may be shared between threads.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class ISuggestedLineBreakInfo {
 public:
  virtual ~ISuggestedLineBreakInfo() = default;

  // The code may not end a line.
  virtual bool IsNoBreakAfter(char16_t code) const = 0;
  // The code may not begin a line.
  virtual bool IsNoBreakBefore(char16_t code) const = 0;
  virtual bool IsBreakBefore(char16_t code) const = 0;
  virtual bool IsBreakAfter(char16_t code) const = 0;
};

class CSuggestedLineBreakInfo final : public ISuggestedLineBreakInfo {
 public:
  explicit CSuggestedLineBreakInfo(uint16_t language);
  CSuggestedLineBreakInfo(const CSuggestedLineBreakInfo&) = delete;
  CSuggestedLineBreakInfo& operator=(const CSuggestedLineBreakInfo&) = delete;

  bool IsNoBreakAfter(char16_t code) const override;
  bool IsNoBreakBefore(char16_t code) const override;
  bool IsBreakBefore(char16_t code) const override;
  // True for the special codes other than the blanks 0xFB58, 0xFB5A,
  // 0xFB5C, 0xFB5E, 0xFB60, 0xFB62 and 0xFB6C, and for every code of an East
  // Asian script (scripts 23, 24, 25 and 29); else whether the code is in
  // the break-after list. Asks the default session's scripts information.
  bool IsBreakAfter(char16_t code) const override;

 private:
  uint32_t m_language;
  CFENKString m_noBreakBefore;
  CFENKString m_noBreakAfter;
  CFENKString m_breakBefore;
  CFENKString m_breakAfter;
};

// Makes the line-break rules of a language for the text layout: a new
// object for each request (the lists themselves are shared per language).
class ISuggestedLineBreakInfoFactory {
 public:
  virtual ~ISuggestedLineBreakInfoFactory() = default;
  virtual sgutil::TMngPointer<ISuggestedLineBreakInfo> CreateSuggestedLineBreakInfo(
      uint16_t language) const = 0;
};

class CSuggestedLineBreakInfoFactory : public ISuggestedLineBreakInfoFactory {
 public:
  sgutil::TMngPointer<ISuggestedLineBreakInfo> CreateSuggestedLineBreakInfo(
      uint16_t language) const override;
};

}  // namespace fenk
