/*
 * Supplies two resources shared by the whole process, the parse values and the default style
 * document. Both are loaded through the data access on first use and kept until the process ends.
 */
#include "ure/library/researchresources.h"

#include <mutex>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/parsing/parsetable.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ureformats/publication/chunkdirectory.h"

namespace ure {

const std::vector<fenk::CFENKString>& LoadParseValues() {
  static fenk::CParseTable values(u"UREPARSEVALUES", kParseValueCount);
  return values.Get();
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultResearchStyle() {
  // Made once and never replaced, so a style handed out stays the one
  // every caller shares.
  static std::mutex mutex;
  static sgutil::TMngPointer<fenk::IDocumentStyleInfo> style;
  // Held through the whole read, so threads that ask at the same time wait for one load instead of
  // each starting their own.
  const std::lock_guard<std::mutex> lock(mutex);
  if (style == nullptr) {
    constexpr uint32_t kOpenForReading = 929;
    sgutil::TMngPointer<sgutil::TIStream<char>> file(new COwningStream(
        sgdas::GetRedirector(sgutil::CSessionManager::GetInstance().GetDefaultSession())
            ->CreateStreamBuffer(u"DEFAULT", u"STYLE\\URE.STYLE", kOpenForReading)));
    using CStyleDocument = fenk::TDocumentStream<fenk::IDocumentStream>;
    const sgutil::TMngPointer<CStyleDocument> document(
        new CStyleDocument(file, CStyleDocument::kStandAloneAreaStart, true, 0));
    // Assigned as the last step: an exception from opening or parsing leaves style null, which is
    // what makes the next call try again.
    style = document.DynamicCast<fenk::IDocumentStyleInfo>();
  }
  return style;
}

}  // namespace ure
