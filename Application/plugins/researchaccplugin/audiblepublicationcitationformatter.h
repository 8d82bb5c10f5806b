#pragma once
// CAudiblePublicationCitationFormatter: a publication citation as it is
// spoken when the accessible browser part says where the reader is: the
// publication, the issue date, page and paragraph, chapter and verse, or
// the paragraph's position in the document, in words and ordinals rather
// than in abbreviations and punctuation. The start of every range is
// spoken where it belongs and the range ends, each with its own words, at
// the very end. The words come from the publication's format information.
//
// CAudiblePublicationReferenceFormatInfoAdapter makes a publication's
// format information fit for speech: it adds the element part (12), which
// takes its prefix and suffix words from the paragraph part (9), exchanged.
//
// Both are made on the caller's stack for one description; the formatter
// keeps nothing between calls but its parts. User-interface thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/ipublicationcitationformatter.h"

namespace researchaccplugin {

class CAudiblePublicationReferenceFormatInfoAdapter : public ure::IPublicationReferenceFormatInfo {
 public:
  explicit CAudiblePublicationReferenceFormatInfoAdapter(
      const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>& info);

  uint32_t GetGeneralClueNumber(int id) override { return m_info->GetGeneralClueNumber(id); }
  fenk::CFENKString GetGeneralClueText(int id, uint32_t value) override {
    return m_info->GetGeneralClueText(id, value);
  }
  // The publication's parts followed by the element part.
  std::vector<int> GetFormatTypes() override;
  bool HasFormat(int part) override { return m_info->HasFormat(part); }
  // For the element part, lists 5, 7, 9 and 11 are the paragraph part's
  // lists 9, 11, 5 and 7.
  uint32_t GetClueNumber(int part, int list) override;
  fenk::CFENKString GetClueText(int part, int list, uint32_t item) override;
  int32_t GetLanguage() override { return m_info->GetLanguage(); }
  uint8_t GetFlag() override { return m_info->GetFlag(); }

 private:
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_info;
};

class CAudiblePublicationCitationFormatter : public ure::IPublicationCitationFormatter {
 public:
  // The year two-digit years are judged against.
  using CurrentYear = std::function<int32_t()>;

  // The system makes it with filter mode 0, style 4 and variants 0; other
  // values are taken as those.
  CAudiblePublicationCitationFormatter(const std::vector<int>& parts, int filterMode, int style,
                                       int dateVariant, int numberVariant);
  CAudiblePublicationCitationFormatter(const std::vector<int>& parts, int filterMode, int style,
                                       int dateVariant, int numberVariant, CurrentYear currentYear);

  void Format(fenk::CFENKString& text, const ure::CPublicationCitationInfo& citation,
              ure::IPublicationReferenceFormatInfo& formatInfo) override;
  void GetRequestedFields(std::vector<int>& fields) override { fields = m_parts; }

 private:
  class CRun;

  std::vector<int> m_parts;
  // Kept as given; the system uses one combination only.
  [[maybe_unused]] int m_filterMode;
  [[maybe_unused]] int m_dateVariant;
  [[maybe_unused]] int m_style;
  [[maybe_unused]] int m_numberVariant;
  bool m_chapterAndVerseSpoken = false;
  CurrentYear m_currentYear;
};

}  // namespace researchaccplugin
