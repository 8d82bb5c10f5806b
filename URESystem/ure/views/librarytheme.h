#pragma once
// CLibraryTheme: the theme that a theme file (or nothing, for the built-in
// theme) fills through ILibraryThemeLoader. A document's style is chosen by
// the first matching rule, tried in this order: document id, symbol with
// classification, classification, symbol, the publication's categories in
// the publication's order; else the default style. Among rules of one kind
// the one added first wins; keys compare exactly, code by code.
//
// Every hit opens its style file anew; only the default style is kept,
// and it is opened only when no rule matches, so that a missing default
// file does not spoil documents that a rule styles.
#include <cstdint>
#include <string>
#include <vector>

#include "ure/views/ilibrarytheme.h"
#include "ure/views/ilibrarythemeloader.h"

namespace sgutil {
class CSession;
}

namespace ure {

// What the rules look at of one document.
struct SThemeDocumentKey {
  uint32_t documentId = 0;      // 0 when unknown
  uint16_t classification = 0;  // 0 when unknown
  fenk::CFENKString symbol;
  int32_t year = 0;  // the publication's first year
  std::vector<fenk::CFENKString> categories;
};

class CLibraryTheme : public ILibraryTheme, public ILibraryThemeLoader {
 public:
  explicit CLibraryTheme(sgutil::CSession* session);
  ~CLibraryTheme() override;

  fenk::CFENKString GetTitle() override { return m_title; }
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  // Throws what the data access or the document throws when the style file
  // cannot be opened; a failed default is tried again next time.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultStyle() override;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetStyle(const std::u16string& name) override;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyle(IPublication& publication,
                                                                 int32_t document) override;

  void SetDefaultStyleFile(const std::u16string& path) override;
  void SetTitle(const fenk::CFENKString& title) override { m_title = title; }
  void SetSymbol(const fenk::CFENKString& symbol) override { m_symbol = symbol; }
  void AddCategoryStyle(const fenk::CFENKString& category, const std::u16string& path) override;
  void AddSymbolStyle(const fenk::CFENKString& symbol, int32_t year,
                      const std::u16string& path) override;
  void AddSymbolClassificationStyle(const fenk::CFENKString& symbol, int32_t year,
                                    int32_t classification, const std::u16string& path) override;
  void AddClassificationStyle(uint16_t classification, const std::u16string& path) override;
  void AddDocumentIdStyle(uint32_t documentId, const std::u16string& path) override;
  void AddDocumentIdRangeStyle(uint32_t first, uint32_t last, const std::u16string& path) override;
  void AddNamedStyle(const fenk::CFENKString& name, const std::u16string& path) override;

  // The style file of the first rule that matches; nullptr when the
  // default style applies.
  const std::u16string* FindStyleFile(const SThemeDocumentKey& key) const;
  // The style of the file, the document stream owned by the pointer.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> OpenStyle(const std::u16string& path) const;

 private:
  struct SSymbolRule {
    fenk::CFENKString symbol;
    int32_t year;
    uint16_t classification;
    std::u16string path;
  };
  struct SKeyRule {
    fenk::CFENKString key;
    std::u16string path;
  };
  struct SClassificationRule {
    uint16_t classification;
    std::u16string path;
  };
  struct SDocumentIdRule {
    uint32_t first;
    uint32_t last;
    std::u16string path;
  };

  sgutil::CSession* m_session;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
  std::u16string m_defaultStyleFile;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_defaultStyle;
  std::vector<SKeyRule> m_categoryRules;
  std::vector<SSymbolRule> m_symbolRules;
  std::vector<SSymbolRule> m_symbolClassificationRules;
  std::vector<SClassificationRule> m_classificationRules;
  std::vector<SDocumentIdRule> m_documentIdRules;
  std::vector<SKeyRule> m_namedRules;
};

}  // namespace ure
