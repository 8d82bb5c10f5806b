#pragma once
// Scripts for the tests of the document areas: while a CTestScripts lives,
// the codes 0x0300-0x030F are diacritics, 0x0030-0x0039 numeric, and the
// FENK system has the given number of scripts.

#include <cstdint>

#include "fenkbase/scriptcodequeries.h"

namespace documenttest {

class CTestScripts : public fenk::IScriptCodeQueries {
 public:
  explicit CTestScripts(uint32_t scriptCount = 44)
      : m_scriptCount(scriptCount), m_previous(fenk::SetScriptCodeQueries(this)) {}
  ~CTestScripts() override { fenk::SetScriptCodeQueries(m_previous); }
  CTestScripts(const CTestScripts&) = delete;
  CTestScripts& operator=(const CTestScripts&) = delete;

  uint32_t GetScriptCount() override { return m_scriptCount; }
  bool IsDiacritic(char16_t code) override { return code >= 0x0300 && code <= 0x030F; }
  bool IsNumericCode(char16_t code) override { return code >= 0x0030 && code <= 0x0039; }

 private:
  uint32_t m_scriptCount;
  fenk::IScriptCodeQueries* m_previous;
};

}  // namespace documenttest
