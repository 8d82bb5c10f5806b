#include "ureappframework/extraction/extractfromclipboardaction.h"

#include <cstring>
#include <vector>

#include "appframework/dialogs/messagebox.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "sgutil/text/stringutil.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/extraction/clipboardcitations.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

namespace clipboard_extraction {

// The text of a clipboard block up to its first terminator (the whole
// block without one); an odd last byte of a Unicode block is dropped.
std::u16string UnicodeText(const std::vector<uint8_t>& block) {
  std::u16string text(block.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), block.data(), text.size() * 2);
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

std::string NarrowText(const std::vector<uint8_t>& block) {
  std::string text(block.begin(), block.end());
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace clipboard_extraction

CExtractFromClipboardAction::CExtractFromClipboardAction(
    const std::u16string& editorId, const std::u16string& perspectiveId,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : m_editorId(editorId), m_perspectiveId(perspectiveId), m_provider(provider) {
  SetId(kExtractFromClipboardActionId);
  SetActionDefinitionId(kExtractFromClipboardActionId);
}

bool CExtractFromClipboardAction::GetClipboardText(std::u16string& text) {
  text.clear();
  if (!platform::OpenClipboard(platform::kNoWindow)) return false;
  if (const auto unicode = platform::GetClipboardData(platform::kCfUnicodeText)) {
    text = clipboard_extraction::UnicodeText(*unicode);
  } else if (const auto narrow = platform::GetClipboardData(platform::kCfText)) {
    text = sgutil::NarrowToWide(clipboard_extraction::NarrowText(*narrow), 0);
  }
  platform::CloseClipboard();
  return !text.empty();
}

sgutil::TMngPointer<fenk::IBibleCitationParser> CExtractFromClipboardAction::CreateParser(
    uint16_t language) {
  return fenk::CELQBibleCitationParser::Create(language);
}

void CExtractFromClipboardAction::ReportNothingFound() {
  // Over the active window, or on its own when there is none: a box that
  // needs a parent would throw and leave the user without a word.
  appframework::OpenWarning(platform::kNoWindow, FrameworkBundleText(u"EXTRACTFROMCLIPBOARD_TITLE"),
                            FrameworkBundleText(u"EXTRACTFROMCLIPBOARD_ITEMS_NOT_FOUND"));
}

void CExtractFromClipboardAction::Run() {
  if (m_provider.Get() == nullptr || m_provider->GetPreferredBible().Get() == nullptr) return;
  std::u16string copied;
  // A clipboard without text holds no citation either: the user is told,
  // rather than left wondering whether the command ran.
  if (!GetClipboardText(copied)) {
    ReportNothingFound();
    return;
  }
  std::vector<CExtractEditorInput::ItemPointer> items;
  {
    const platform::CWaitCursor wait;
    const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
    const uint16_t language = library.Get() != nullptr ? library->GetLanguage() : 0;
    fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
    fenk::ILanguageCharacterInfo& characters =
        *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
    const fenk::CFENKString text = fenk::WStringToFENK(copied, language, 1);
    const sgutil::TMngPointer<fenk::IBibleCitationParser> parser = CreateParser(language);
    fenk::CBibleCitationCollection citations;
    CollectBibleCitations(text, *parser, scripts, characters, citations);

    if (!citations.GetCitations().empty()) {
      const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 2, false, false);
      for (const fenk::CBibleCitation& citation : citations.GetCitations()) {
        const sgutil::TMngPointer<ure::IBiblePublication> bible = m_provider->GetPreferredBible();
        uint32_t document = 0;
        if (bible.Get() == nullptr || !bible->FindBookDocument(citation.GetBook(), document))
          continue;
        CExtractEditorInput::ItemPointer item(new CExtractEditorInput::ExtractItem());
        item->kind = 1;
        fenk::CFENKString display;
        citation.Format(display, *formatter);
        item->text = display;
        item->citation.Reset(new fenk::CBibleCitation(citation));
        items.push_back(item);
      }
    }
  }
  // Nothing usable, also when every book is missing from the Bible: the
  // user is told instead of getting an empty document.
  if (items.empty()) {
    ReportNothingFound();
    return;
  }
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new CExtractEditorInput(m_provider, items, false));
  // A command made with a perspective shows it first (the program's own is
  // made with none); the extract opens on the page that shows it.
  if (!m_perspectiveId.empty()) {
    const sgutil::TMngPointer<appframework::IWorkbench> workbench =
        appframework::CPlatformUI::GetWorkbench();
    const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
        workbench != nullptr ? workbench->GetActiveWorkbenchWindow()
                             : sgutil::TMngPointer<appframework::IWorkbenchWindow>();
    if (window != nullptr) workbench->ShowPerspective(m_perspectiveId, window.Get());
  }
  OpenEditorInActivePage(input, m_editorId);
}

}  // namespace ureappframework
