/*
 * Fills a table of 62 style numbers for the print formatter, taking each style from the document
 * where it can be read and building a plain one in body text size otherwise.
 */
#include "fenkappshare/internal/printstyles.h"

#include "fenkappshare/printhandler.h"
#include "fenkbase/styles/documentstyle.h"
#include "sgutil/core/exception.h"

namespace fenkappshare::internal {

void CPrintStyles::LoadStyles(std::vector<fenk::CDocumentStyle>& styles,
                              std::vector<int32_t>& map) {
  constexpr int32_t kStyleCount = 62;
  map.assign(kStyleCount, -1);
  const double size = BodyTextFontSize(m_stored);
  const sgutil::TMngPointer<fenk::CFontScriptMap> fonts = m_map.DynamicCast<fenk::CFontScriptMap>();
  for (int32_t number = 0; number < kStyleCount; ++number) {
    // Taken before the style is added, so it is the index the new entry will get; both paths below
    // append exactly one.
    map[static_cast<size_t>(number)] = static_cast<int32_t>(styles.size());
    try {
      if (m_stored != nullptr && m_stored->HasStyle(number)) {
        styles.push_back(m_stored->GetStyle(number));
        continue;
      }
    } catch (const sgutil::CException&) {
      // A style that cannot be read prints as body text.
    }
    fenk::SDocumentStyleValues values;
    values.styleNumber = number;
    values.value02 = static_cast<int32_t>(size);
    styles.emplace_back(values, sggui::CColor(), fonts);
  }
}

}  // namespace fenkappshare::internal
