#pragma once
// CDocumentDescriptionFormat: how a place in a publication is described:
// which of the requested citation parts print (SelectionMode), which label
// texts, date templates and number words are used, which title templates
// apply, the parts in print order (empty: the supplier's or the
// publication's choice) and the pairs (X, Y) of related parts of which X
// prints when both are present. A plain value, copied whole.
//
// Citation parts: 1 publication title, 2 document title, 3 date, 4 and 5
// the two issue numbers, 6 and 7 the numbered ranges A and B, 8 pages,
// 9 paragraphs, 10 chapters, 11 verses.

#include <cstdint>
#include <utility>
#include <vector>

namespace ureapputil {

class CDocumentDescriptionFormat {
 public:
  enum EPart : uint32_t {
    kPublicationTitle = 1,
    kDocumentTitle = 2,
    kDate = 3,
    kFirstIssueNumber = 4,
    kSecondIssueNumber = 5,
    kRangeA = 6,
    kRangeB = 7,
    kPages = 8,
    kParagraphs = 9,
    kChapters = 10,
    kVerses = 11,
  };

  CDocumentDescriptionFormat(int32_t selectionMode = 0, int32_t labelStyle = 0,
                             int32_t dateStyle = 0, int32_t numberStyle = 0,
                             int32_t titleTemplate = 0, int32_t documentTitleTemplate = 0)
      : SelectionMode(selectionMode),
        LabelStyle(labelStyle),
        DateStyle(dateStyle),
        NumberStyle(numberStyle),
        TitleTemplate(titleTemplate),
        DocumentTitleTemplate(documentTitleTemplate) {}
  CDocumentDescriptionFormat(const CDocumentDescriptionFormat&) = default;
  CDocumentDescriptionFormat& operator=(const CDocumentDescriptionFormat&) = default;
  virtual ~CDocumentDescriptionFormat() = default;

  // A hook for derived formats; does nothing here.
  virtual void OnChanged() {}

  // 0: drop parts a related part covers; 1: every part with a value;
  // 2: no parts 4, 5 and 9, parts 6 and 7 only without pages, part 8 only
  // without chapter and verse.
  int32_t SelectionMode;
  // 0 to 4: the label texts around numbers, ranges, dates and titles; 3 and
  // 4 print the first number of a range in place and its last at the end.
  int32_t LabelStyle;
  int32_t DateStyle;
  int32_t NumberStyle;
  // 0 plain, 1 and 2 the two alternative templates.
  int32_t TitleTemplate;
  int32_t DocumentTitleTemplate;
  std::vector<uint32_t> Parts;
  std::vector<std::pair<uint32_t, uint32_t>> PrimaryPairs;
};

}  // namespace ureapputil
