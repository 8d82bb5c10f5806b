#include "readingwindow.h"

#include <memory>
#include <string>
#include <vector>

#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/browserwnd.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/ipublication.h"

namespace readingwindow {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr char16_t kFrameClass[] = u"QuillanReadingFrame";

// The library's books carry no styles of their own: the adapter gives each
// paragraph the default style at the user's text size.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

fenkctls::CBrowserWnd* g_window = nullptr;

platform::LResult FrameProcedure(platform::WindowHandle frame, uint32_t message,
                                 platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmSize && g_window != nullptr) {
    const auto width = static_cast<int32_t>(lParam & 0xFFFF);
    const auto height = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
    g_window->GetCanvas()->SetSize(width, height);
    return 0;
  }
  if (message == platform::kWmDestroy) {
    // Closing the window ends the program.
    platform::PostQuitMessage(0);
    return 0;
  }
  return platform::DefWindowProc(frame, message, wParam, lParam);
}

}  // namespace readingwindow

bool RunReadingWindow(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                      std::FILE* out, std::FILE* err) {
  using namespace readingwindow;
  sgutil::TMngPointer<ure::IPublication> publication;
  fenk::CFENKString title;
  try {
    if (configuration.GetBibleCollectionCount() == 0) {
      std::fprintf(err, "The research configuration offers no Bible to show.\n");
      return false;
    }
    const sgutil::TMngPointer<ure::IPublicationCollection> bibles =
        configuration.GetCollection(configuration.GetBibleCollectionID(0));
    if (bibles->GetEntryCount() == 0) {
      std::fprintf(err, "The Bible collection holds no Bible to show.\n");
      return false;
    }
    bibles->GetPublication(publication, 0);
    bibles->GetEntryTitle(title, 0);
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The first Bible cannot be opened: %s\n",
                 platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
    return false;
  }
  if (publication.Get() == nullptr || publication->GetDocumentCount() == 0) {
    std::fprintf(err, "The first Bible has no text to show.\n");
    return false;
  }

  const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  for (uint32_t variant = 0; variant < 4; ++variant) {
    fenk::CFontInfo font;
    font.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
    for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, font);
  }
  auto* styles = new fenkapputil::CDocumentStyleInfoAdapter(
      sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new CNoStyles()));
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleSource(styles);
  styles->SetFontScriptMap(map);

  platform::WindowClass frameClass;
  frameClass.procedure = &FrameProcedure;
  frameClass.className = kFrameClass;
  platform::RegisterClass(frameClass);
  const std::u16string caption =
      fenk::ConvertFENKToWString(session, title, 0xFFFF, 0) + u" - Quillan";
  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, kFrameClass, caption, platform::kWsOverlapped, 0, 0, kWidth,
                               kHeight, platform::kNoWindow, 0, 0, nullptr);
  if (frame == platform::kNoWindow) {
    std::fprintf(err, "The reading window cannot be created.\n");
    return false;
  }
  auto window = std::make_unique<fenkctls::CBrowserWnd>(true);
  try {
    window->Create(platform::kWsChild | platform::kWsVisible, 0,
                   sggui::CRect(0, 0, kWidth, kHeight), frame, 1, sggui::CRect(8, 12, 8, 12));
    window->OpenDocument(
        publication->GetDocument(0),
        sgutil::TMngPointer<fenk::ITextLinkProvider>(new fenk::CTextLinkProviderAdapter()),
        styleSource, sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(),
        sgutil::TMngPointer<fenk::IFontInfoDecider>(new fenk::CFontInfoDecider(
            sgutil::TMngPointer<fenk::IFontScriptMap>(map), publication->GetLanguage())),
        sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), 0, 0, 0, false, 1,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The first Bible cannot be shown: %s\n",
                 platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
    window.reset();
    platform::DestroyWindow(frame);
    return false;
  }
  g_window = window.get();
  platform::ShowWindow(frame, platform::kSwShow);
  window->GetCanvas()->SetFocus();
  std::fprintf(out, "Showing \"%s\" in the reading window; closing the window ends Quillan.\n",
               platform::ToUtf8(fenk::ConvertFENKToWString(session, title, 0xFFFF, 0)).c_str());
  std::fflush(out);
  platform::Message message{};
  while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0)
    platform::DispatchMessage(message);
  g_window = nullptr;
  window.reset();
  return true;
}
