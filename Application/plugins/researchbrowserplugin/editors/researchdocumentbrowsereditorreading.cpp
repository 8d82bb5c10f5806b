// The document editor's read-aloud commands, their reading switches, and
// saving the spoken selection as an audio file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "appframework/dialogs/messagebox.h"
#include "appframework/dialogs/progressmonitordialog.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/files/file.h"
#include "platform/files/locations.h"
#include "platform/system/errors.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kAudioFolder[] = u"AccessibilityAudioFilesOutputFolder";
constexpr char16_t kAudioExtension[] = u".wav";
// Saved readings never speak numbers, notes or citations, whatever the
// reading switches say.
const ureappframework::CResearchDocumentBrowser::ReadingOptions kAudioFileOptions{
    false, true, false, false, false, false, false};

// The longest file name the file systems take, in bytes of UTF-8, and the
// room kept in it for the counter and the extension (" (99999).wav").
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kCounterAndExtensionBytes = 12;
constexpr uint32_t kLastCounter = 99999;

// The longest start of the base whose name, counter and extension
// included, the file systems take; characters are never split.
std::u16string CutToFileNameLength(const std::u16string& base) {
  size_t bytes = 0;
  size_t kept = 0;
  while (kept < base.size()) {
    const char16_t code = base[kept];
    size_t units = 1;
    size_t width = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
    if (code >= 0xD800 && code <= 0xDBFF && kept + 1 < base.size() && base[kept + 1] >= 0xDC00 &&
        base[kept + 1] <= 0xDFFF) {
      units = 2;
      width = 4;
    }
    if (bytes + width > kMaxFileNameBytes - kCounterAndExtensionBytes) break;
    bytes += width;
    kept += units;
  }
  return base.substr(0, kept);
}

// The reading switches are the user's accessibility settings, which the
// application keeps in the accessibility plug-in's node (with its defaults
// there), not in this plug-in's.
constexpr char16_t kAccessibilityNode[] = u"sg.ui.researchAccPlugin";

bool ReadSwitch(appframework::IPreferenceStore& store, const char16_t* key) {
  return store.GetBoolean(key);
}

}  // namespace

ureappframework::CResearchDocumentBrowser::ReadingOptions
CResearchDocumentBrowserEditor::MakeReadingOptions() {
  appframework::CScopedPreferenceStore store(
      sgutil::TMngPointer<appframework::IScopeContext>(new appframework::CInstanceScope()),
      kAccessibilityNode, kAccessibilityNode);
  return {ReadSwitch(store, u"ReadingParagraphNumbersEnabled"),
          true,
          ReadSwitch(store, u"ReadingVerseNumbersEnabled"),
          ReadSwitch(store, u"ReadingFootnotesEnabled"),
          ReadSwitch(store, u"ReadingQuestionsEnabled"),
          ReadSwitch(store, u"ReadingBibleCitationsEnabled"),
          ReadSwitch(store, u"ReadingMarginalsEnabled")};
}

void CResearchDocumentBrowserEditor::CReadFromCursorAction::Run() {
  if (m_editor->GetBrowser() != nullptr)
    m_editor->GetBrowser()->ReadFromCursor(m_editor->MakeReadingOptions());
}

void CResearchDocumentBrowserEditor::CReadSelectionAction::Run() {
  if (m_editor->GetBrowser() != nullptr)
    m_editor->GetBrowser()->ReadSelection(m_editor->MakeReadingOptions());
}

void CResearchDocumentBrowserEditor::CSkipToNextItemAction::Run() {
  if (m_editor->GetBrowser() != nullptr)
    m_editor->GetBrowser()->SkipToNextItem(m_editor->MakeReadingOptions());
}

void CResearchDocumentBrowserEditor::CRewindToPreviousItemAction::Run() {
  if (m_editor->GetBrowser() != nullptr) {
    m_editor->GetBrowser()->RewindToPreviousItem(m_editor->MakeReadingOptions());
  }
}

void CResearchDocumentBrowserEditor::CReadLinkAction::Run() {
  if (m_editor->GetBrowser() != nullptr) m_editor->GetBrowser()->ReadLink();
}

void CResearchDocumentBrowserEditor::CReadLinksInParagraphAction::Run() {
  ureappframework::CResearchDocumentBrowser* browser = m_editor->GetBrowser();
  ureappframework::IResearchBrowserContentProvider* content = m_editor->GetContentProvider();
  if (browser == nullptr || browser->GetView() == nullptr || content == nullptr) return;
  const sgutil::TMngPointer<fenk::IDocument> document = content->GetDocument();
  const int32_t caret = browser->GetView()->GetSelectionCaret();
  if (document == nullptr || caret < 0) return;
  browser->ReadLinksInParagraph(
      static_cast<int32_t>(document->GetParagraphStart(static_cast<uint32_t>(caret))));
}

void CResearchDocumentBrowserEditor::CStopAction::Run() {
  m_editor->StopReading();
  if (sgctls::accessibility::IsScreenReaderActive()) sgctls::accessibility::StopSpeaking();
}

void CReadSelectionToAudioFileRunner::Run(
    const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor) {
  m_succeeded = m_browser != nullptr &&
                m_browser->ReadSelectionToAudioFile(m_path, kAudioFileOptions, monitor);
}

std::u16string CResearchDocumentBrowserEditor::MakeAudioFilePath() {
  std::u16string folder;
  if (const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
      store != nullptr) {
    folder = store->GetString(kAudioFolder);
  }
  // Without a folder of the user's choice the readings go to the music
  // folder, never to whatever folder the program was started in.
  if (folder.empty() &&
      platform::ShellFolder(platform::kFolderMyMusic | platform::kFolderFlagCreate, folder) != 0) {
    return {};
  }
  const uint16_t language = GetDocumentLanguage();
  std::u16string name;
  std::u16string title;
  if (m_contentProvider != nullptr) {
    name = fenk::FENKToUnicode(m_contentProvider->GetFileNameBase(), language, 1);
    title = fenk::FENKToUnicode(m_contentProvider->GetTitle(), language, 1);
  }
  std::u16string base = name.empty() ? title : (title.empty() ? name : name + u" " + title);
  if (base.empty()) base = u"Reading";
  base = CutToFileNameLength(sgutil::CPath::MakeValidFileName(base, u"."));
  // The file is made here, exclusively: a name another program takes
  // meanwhile is passed over, never written into.
  for (uint32_t n = 1; n <= kLastCounter; ++n) {
    const std::u16string path = sgutil::CPath::Combine(
        folder, n == 1 ? base + kAudioExtension
                       : base + u" (" + sgutil::UIntToWString(n, 10) + u")" + kAudioExtension);
    platform::File file;
    platform::FileOpenOptions options;
    options.access = platform::kFileWrite;
    options.creation = platform::FileCreation::kCreateNew;
    const uint32_t error = platform::File::Open(path, options, file);
    if (error == 0) return path;
    // A folder of that name is passed over as a file is.
    if (error != platform::kErrorFileExists && !sgutil::DirectoryExists(path)) return {};
  }
  return {};
}

namespace {

constexpr char16_t kReadingBundle[] = u"sg.ui.researchBrowserPlugin.resourceBundle";

CResearchDocumentBrowserEditor::ReadingFailureNotice& FailureNotice() {
  static CResearchDocumentBrowserEditor::ReadingFailureNotice notice;
  return notice;
}

}  // namespace

void CResearchDocumentBrowserEditor::SetReadingFailureNotice(ReadingFailureNotice notice) {
  FailureNotice() = std::move(notice);
}

void CResearchDocumentBrowserEditor::CreateSpeechPreprocessors() {
  if (m_documentSpeechPreprocessor != nullptr) return;
  const sgutil::TMngPointer<fenkappframework::CFENKLocale> locale =
      fenkappframework::CFENKLocale::GetInstance();
  const int32_t language = locale != nullptr ? locale->GetLanguage() : 0;
  namespace speech = ureappframework::accessibility;
  if (language == 0) {
    m_documentSpeechPreprocessor =
        std::make_unique<speech::CEnglishDocumentTextToSpeechPreprocessor>(false);
    m_textSpeechPreprocessor = std::make_unique<speech::CEnglishTextToSpeechPreprocessor>(false);
  } else {
    m_documentSpeechPreprocessor =
        std::make_unique<speech::CLanguageNeutralDocumentTextToSpeechPreprocessor>(
            static_cast<uint16_t>(language), false);
    m_textSpeechPreprocessor = std::make_unique<speech::CLanguageNeutralTextToSpeechPreprocessor>(
        static_cast<uint16_t>(language));
  }
}

std::u16string CResearchDocumentBrowserEditor::ReadSelectionToAudioFile() {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  if (browser == nullptr) return {};
  // A reading that is not saved is never passed over in silence.
  const auto tell = [this](const std::u16string& path) {
    std::u16string text;
    if (const auto bundle = appframework::ext::CResourceBundle::GetBundle(kReadingBundle);
        bundle != nullptr) {
      text = bundle->GetString(u"SAVE_AUDIO_FILE_FAILED");
    }
    if (text.empty()) text = u"Die Auswahl konnte nicht als Audiodatei gespeichert werden.";
    if (!path.empty()) text += u"\n\n" + path;
    // The writing runs messages: the editor may have been closed meanwhile
    // and its browser be gone.
    const ureappframework::CResearchDocumentBrowser* shown = GetBrowser();
    const platform::WindowHandle parent =
        shown != nullptr ? shown->GetHookedWindow() : platform::kNoWindow;
    if (FailureNotice()) {
      FailureNotice()(parent, text);
      return;
    }
    platform::WindowHandle root = parent;
    while (platform::GetParent(root) != platform::kNoWindow) root = platform::GetParent(root);
    std::u16string caption = platform::GetWindowText(root);
    if (const size_t dash = caption.rfind(u" - "); dash != std::u16string::npos)
      caption = caption.substr(dash + 3);
    appframework::OpenWarning(parent, caption, text);
  };
  if (sgctls::accessibility::IsScreenReaderActive() &&
      sgctls::accessibility::AreAnnouncementsEnabled()) {
    m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
        new ureappframework::accessibility::CPlainTextSpeakableItemIterator(
            ureappframework::FrameworkBundleText(u"ACCESSIBILITY_COMMENCING_SAVING_AUDIO_FILE"))));
  }
  const std::u16string path = MakeAudioFilePath();
  if (path.empty()) {
    tell({});
    return {};
  }
  platform::CWaitCursor wait;
  platform::WindowHandle shell = platform::kNoWindow;
  if (const auto site = GetSite(); site != nullptr && site->GetWorkbenchWindow() != nullptr &&
                                   site->GetWorkbenchWindow()->GetShell() != nullptr) {
    shell = site->GetWorkbenchWindow()->GetShell()->GetHandle();
  }
  const sgutil::TMngPointer<CReadSelectionToAudioFileRunner> runner(
      new CReadSelectionToAudioFileRunner(browser, path));
  appframework::CProgressMonitorDialog dialog(shell);
  try {
    dialog.Run(false, false, runner.DynamicCast<appframework::IRunnableWithProgress>());
  } catch (const sgutil::CException&) {
    // Text the reading could not get through (damaged library data) ends
    // it as a write that failed.
  }
  if (runner->Succeeded()) return path;
  // A reading that wrote nothing leaves no empty file under its name.
  try {
    if (const platform::FileStamp stamp = sgutil::GetFileStamp(path);
        stamp.exists && stamp.size == 0) {
      sgutil::DeleteFilePath(path);
    }
  } catch (const sgutil::CException&) {
    // The file stays; nothing else depends on it.
  }
  tell(path);
  return {};
}

}  // namespace researchbrowserplugin
