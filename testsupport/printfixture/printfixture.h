#pragma once
// What the printing tests and benchmarks print: a document of paragraphs
// held in memory, and the sample unit opened as a FENK session with Latin
// text in DejaVu Sans.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/browsermodel.h"
#include "fenkunit/fenkunit.h"
#include "sgutil/core/mngpointer.h"

namespace printfixture {

// English paragraphs, each ended by a paragraph end (0xFB68), in a
// document of the language (English by default).
class CTextDocument : public fenk::IBrowserDocument {
 public:
  explicit CTextDocument(const std::vector<std::u16string>& paragraphs, uint16_t language = 0);
  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return static_cast<uint32_t>(2 * m_codes.size()); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  bool GetNextCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  int GetParagraphStyle(uint32_t) override { return 27; }
  uint32_t GetBlockStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetSentenceEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }
  uint32_t GetRangeStart() override { return 0; }
  uint32_t GetRangeEnd() override { return GetTextLength(); }

 private:
  fenk::CDocumentProperties m_properties;
  std::u16string m_codes;
  std::vector<uint32_t> m_ends;  // byte position after each paragraph end
};

// The sample unit as a session of that name, closed again at the end.
class CPrintSession {
 public:
  explicit CPrintSession(const std::u16string& name);
  ~CPrintSession();
  CPrintSession(const CPrintSession&) = delete;
  CPrintSession& operator=(const CPrintSession&) = delete;

  // Latin in DejaVu Sans, for the language.
  sgutil::TMngPointer<fenk::IFontInfoDecider> Decider(uint16_t language) const;
  const sgutil::TMngPointer<fenk::IFontScriptMap>& Map() const { return m_map; }

 private:
  std::u16string m_name;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

}  // namespace printfixture
