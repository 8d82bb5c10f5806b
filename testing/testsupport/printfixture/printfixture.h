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
#include "fenkbrowser/model/browsermodel.h"
#include "fenkunit/fenkunit.h"
#include "sgutil/core/mngpointer.h"

namespace printfixture {

// Paragraphs, each ended by a paragraph end (0xFB68), in a document of the
// language (English by default), with a style per paragraph (27 unless
// given) and a count of ReadText calls.
class CTextDocument : public fenk::IBrowserDocument {
 public:
  // English paragraphs.
  explicit CTextDocument(const std::vector<std::u16string>& paragraphs, uint16_t language = 0);
  // FENK codes as they stand: a paragraph ends after each 0xFB68, the last
  // one at the text's end whether or not a 0xFB68 ends it. styles[i] is
  // the style of paragraph i.
  static CTextDocument* FromCodes(const std::u16string& codes, const std::vector<int>& styles = {},
                                  uint16_t language = 0);
  uint32_t GetReadCount() const { return m_reads; }
  // Each paragraph of the Unicode text with the style.
  void SetParagraphStyles(const std::vector<int>& styles) { m_styles = styles; }
  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return static_cast<uint32_t>(2 * m_codes.size()); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  bool GetNextCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  int GetParagraphStyle(uint32_t position) override;
  uint32_t GetBlockStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override { return GetParagraphStart(position); }
  uint32_t GetSentenceEnd(uint32_t position) override { return GetParagraphEnd(position); }
  uint32_t GetPageStart(uint32_t) override { return 0; }
  uint32_t GetPageEnd(uint32_t) override { return GetTextLength(); }
  uint32_t GetStartPosition() override { return 0; }
  uint32_t GetEndPosition() override { return GetTextLength(); }

 private:
  fenk::CDocumentProperties m_properties;
  std::u16string m_codes;
  std::vector<uint32_t> m_ends;  // byte position after each paragraph end
  std::vector<int> m_styles;
  uint32_t m_reads = 0;
};

// A provider without links, for models that show none.
sgutil::TMngPointer<fenk::ITextLinkProvider> NoLinks();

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
