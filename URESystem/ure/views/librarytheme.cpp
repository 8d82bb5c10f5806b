/*
 * Holds a theme's style rules in one list per kind and answers style requests by searching them.
 * The setters only append to the lists, so the order of calls decides which of two equal rules
 * wins. For a document, its properties and those of its publication are first gathered into a key,
 * the key is matched to a path, and the path is opened as a style document. The default style is
 * the only opened style that is kept between calls, and changing its file discards it.
 */
#include "ure/views/librarytheme.h"

#include "fenkbase/document/documentstream.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "ure/library/researchresources.h"
#include "ure/publication/ipublication.h"
#include "ure/records/researchdocumentproperties.h"
#include "ureformats/publication/chunkdirectory.h"

namespace ure {

namespace {

constexpr uint32_t kOpenStyle = 0x3A1;

// Gathers everything the rules compare, so that FindStyleFile needs no access to the publication.
// Id and classification come from the document, the rest from the publication and is thus equal
// for all its documents.
SThemeDocumentKey KeyOf(IPublication& publication, uint32_t document) {
  const CResearchDocumentProperties properties = publication.GetDocumentProperties(document);
  SThemeDocumentKey key;
  // The unknown marker is filtered out before the cast, which would otherwise turn it into an
  // ordinary looking id that a range could contain.
  if (properties.GetDocumentId() != CResearchDocumentProperties::kUnknown) {
    key.documentId = static_cast<uint32_t>(properties.GetDocumentId());
  }
  if (properties.GetClassification() != CResearchDocumentProperties::kUnknownClassification) {
    key.classification = properties.GetClassification();
  }
  key.symbol = publication.GetSymbol();
  key.year = publication.GetFirstYear();
  key.categories = publication.GetCategories();
  return key;
}

// A rule year of 0 stands for every year: rule 0 matches 1995 and 2010, rule 1995 matches 1995
// alone.
bool YearMatches(int32_t ruleYear, int32_t year) { return ruleYear == 0 || ruleYear == year; }

}  // namespace

CLibraryTheme::CLibraryTheme(sgutil::CSession* session) : m_session(session) {}

CLibraryTheme::~CLibraryTheme() = default;

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CLibraryTheme::OpenStyle(
    const std::u16string& path) const {
  // The association key decides how the path is resolved: relative paths go through the research
  // files, absolute ones straight to the file system.
  const std::u16string key = sgutil::CPath::IsRelative(path) ? u"RESEARCH" : u"FILE_SYSTEM";
  sgutil::TMngPointer<sgutil::TIStream<char>> file(new COwningStream(
      sgdas::GetRedirector(m_session)->CreateStreamBuffer(key, path, kOpenStyle)));
  using CStyleDocument = fenk::TDocumentStream<fenk::IDocumentStream>;
  const sgutil::TMngPointer<CStyleDocument> document(
      new CStyleDocument(file, CStyleDocument::kStandAloneAreaStart, true, 0));
  return document.DynamicCast<fenk::IDocumentStyleInfo>();
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CLibraryTheme::GetDefaultStyle() {
  // The member is assigned only once the style has been opened, so a failure leaves it empty. A
  // theme that was never given a default file takes the general research style.
  if (m_defaultStyle == nullptr) {
    m_defaultStyle =
        m_defaultStyleFile.empty() ? GetDefaultResearchStyle() : OpenStyle(m_defaultStyleFile);
  }
  return m_defaultStyle;
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CLibraryTheme::GetStyle(const std::u16string& name) {
  for (const SKeyRule& rule : m_namedRules) {
    if (rule.key == name) return OpenStyle(rule.path);
  }
  // An unknown name gives an empty pointer and not the default style, so the caller can tell the
  // two apart.
  return {};
}

// The result points into a rule list and holds only until a rule is added to that list. The lists
// run from the most specific kind to the least: a document with id 120 gets the file of a range
// 100 to 200 even if a rule for its symbol was added earlier.
const std::u16string* CLibraryTheme::FindStyleFile(const SThemeDocumentKey& key) const {
  for (const SDocumentIdRule& rule : m_documentIdRules) {
    if (rule.first <= key.documentId && key.documentId <= rule.last) return &rule.path;
  }
  for (const SSymbolRule& rule : m_symbolClassificationRules) {
    if (rule.symbol == key.symbol && YearMatches(rule.year, key.year) &&
        rule.classification == key.classification) {
      return &rule.path;
    }
  }
  for (const SClassificationRule& rule : m_classificationRules) {
    if (rule.classification == key.classification) return &rule.path;
  }
  for (const SSymbolRule& rule : m_symbolRules) {
    if (rule.symbol == key.symbol && YearMatches(rule.year, key.year)) return &rule.path;
  }
  // The publication's categories form the outer loop, so their order outranks that of the rules.
  // With categories A, B and rules added as B, A, the file of A is returned.
  for (const fenk::CFENKString& category : key.categories) {
    for (const SKeyRule& rule : m_categoryRules) {
      if (rule.key == category) return &rule.path;
    }
  }
  return nullptr;
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CLibraryTheme::GetDocumentStyle(
    IPublication& publication, int32_t document) {
  const SThemeDocumentKey key = KeyOf(publication, static_cast<uint32_t>(document));
  const std::u16string* path = FindStyleFile(key);
  return path != nullptr ? OpenStyle(*path) : GetDefaultStyle();
}

void CLibraryTheme::SetDefaultStyleFile(const std::u16string& path) {
  m_defaultStyleFile = path;
  // Drops the style opened from the former file; otherwise GetDefaultStyle would go on returning
  // it.
  m_defaultStyle = {};
}

void CLibraryTheme::AddCategoryStyle(const fenk::CFENKString& category,
                                     const std::u16string& path) {
  m_categoryRules.push_back({category, path});
}

void CLibraryTheme::AddSymbolStyle(const fenk::CFENKString& symbol, int32_t year,
                                   const std::u16string& path) {
  // The 0 merely fills the classification field of the shared struct; the search of this list
  // doesn't look at it.
  m_symbolRules.push_back({symbol, year, 0, path});
}

void CLibraryTheme::AddSymbolClassificationStyle(const fenk::CFENKString& symbol, int32_t year,
                                                 int32_t classification,
                                                 const std::u16string& path) {
  // Only the low 16 bits are kept, to fit the document's classification: 0x10002 is stored as 2.
  m_symbolClassificationRules.push_back(
      {symbol, year, static_cast<uint16_t>(classification & 0xFFFF), path});
}

void CLibraryTheme::AddClassificationStyle(uint16_t classification, const std::u16string& path) {
  m_classificationRules.push_back({classification, path});
}

void CLibraryTheme::AddDocumentIdStyle(uint32_t documentId, const std::u16string& path) {
  // A single id is stored as a range of length one, so that one list keeps the order of both
  // forms.
  m_documentIdRules.push_back({documentId, documentId, path});
}

void CLibraryTheme::AddDocumentIdRangeStyle(uint32_t first, uint32_t last,
                                            const std::u16string& path) {
  // A reversed range such as 9 to 5 could never match and is dropped without an error; 5 to 5 is
  // kept.
  if (first <= last) m_documentIdRules.push_back({first, last, path});
}

void CLibraryTheme::AddNamedStyle(const fenk::CFENKString& name, const std::u16string& path) {
  m_namedRules.push_back({name, path});
}

}  // namespace ure
