// On a real display: a Bible chapter of a sample King James library opened
// in the document editor on a workbench page, through the content provider
// its input is given; two books shown as one multiple-article document with
// its contents, and copies of a range in the clipboard's flavours through
// the editor's copy source: plain, with a caption (what Shift held asks
// for; the Bible copy rebuilt as citation text) and as a research link.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/export/dataproviders.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/kjvlibrary.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgctls/dataproviderhandler.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sgutil/sessions/sessionmanager.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/wordoffsets.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/content/extractcontentprovider.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace researchbrowserplugin::contentdisplay_test {

using namespace ureappframework;
using researchbrowserplugin::CResearchDocumentBrowserEditor;

// The research objects of the sample library: documents and indexes of its
// Bible by document number.
class CLibraryObjects : public content_fakes::CObjects {
 public:
  CLibraryObjects(const sgutil::TMngPointer<ure::CLibrary>& library,
                  const sgutil::TMngPointer<ure::IBiblePublication>& bible)
      : m_bible(bible) {
    this->library = library.DynamicCast<ure::ILibrary>();
    configuration->collections[1] = library.DynamicCast<ure::IPublicationCollection>();
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocumentIndex(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    return m_bible->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return m_bible; }
  // Captions that name the book in letters the fonts show.
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference& reference) override {
    class CBookNames : public ureapputil::IDocumentDescriptionSupplier {
     public:
      explicit CBookNames(int32_t document) : m_document(document) {}
      ureapputil::CDocumentDescriptionFormat GetDescriptionFormat(int32_t) override { return {}; }
      void GetDescription(fenk::CFENKString& text, int32_t,
                          const ureapputil::CDocumentDescriptionFormat&, int32_t,
                          int32_t) override {
        text = fenk::WStringToFENK(m_document == 0 ? u"Genesis (KJV)" : u"John (KJV)", 0, 0);
      }

     private:
      int32_t m_document;
    };
    return sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
        new CBookNames(reference.GetDocument()));
  }

 private:
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

class ContentDisplay : public plugintest::PluginTest {
 protected:
  ContentDisplay() {
    RegisterDocumentEditor();
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~ContentDisplay() override {
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }

  void BuildLibrary() {
    samplelibrary::CVerseList verses(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 2,
          "And the earth was without form, and void; and darkness was upon the face of the deep."},
         {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
         {43, "John", 1, 1,
          "In the beginning was the Word, and the Word was with God, and the Word was God."},
         {43, "John", 1, 5,
          "And the light shineth in darkness; and the darkness comprehended it not."}});
    plugintest::PutKingJamesLibrary(*m_research, Session(), verses);
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    m_library->GetBiblePublication(m_bible, 0);
  }

  // The document editor opened for the input on the workbench's page, as
  // the program opens a document, in the main window moved to the place.
  static CResearchDocumentBrowserEditor* Open(appframework::IEditorInput* input, int32_t left) {
    platform::MoveWindow(workbencheditors::ActiveShell()->GetHandle(), left, 40, 720, 420, true);
    return workbencheditors::OpenEditorAs<CResearchDocumentBrowserEditor>(
        sgutil::TMngPointer<appframework::IEditorInput>(input), kDocumentEditorId);
  }
  static platform::WindowHandle MainWindow() {
    return workbencheditors::ActiveShell()->GetHandle();
  }

  static std::u16string Codes(const std::u16string& text) {
    return fenk::ConvertWStringToFENK(Session(), text, 0, 0);
  }
  static std::optional<std::vector<uint8_t>> OnClipboard(const sggui::IDataFlavor& flavor) {
    if (!platform::OpenClipboard(platform::kNoWindow)) return std::nullopt;
    std::optional<std::vector<uint8_t>> data =
        platform::GetClipboardData(sggui::win32::GetClipboardFormat(flavor));
    platform::CloseClipboard();
    return data;
  }
  static std::u16string UnicodeOnClipboard() {
    const auto data = OnClipboard(sggui::win32::GetUnicodeTextFlavor());
    if (!data) return {};
    std::u16string text(data->size() / 2, u'\0');
    std::memcpy(text.data(), data->data(), text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }
  // The number after "name=" in a research link's text; -1 without one.
  static int64_t LinkValue(const std::string& link, const std::string& name) {
    for (size_t at = link.find(name + "="); at != std::string::npos;
         at = link.find(name + "=", at + 1)) {
      if (at == 0 || link[at - 1] == '?' || link[at - 1] == '&')
        return std::strtoll(link.c_str() + at + name.size() + 1, nullptr, 10);
    }
    return -1;
  }
  static std::string AnsiOnClipboard() {
    const auto data = OnClipboard(sggui::win32::GetTextFlavor());
    return data ? std::string(data->begin(), data->end()).c_str() : std::string();
  }

  printfixture::CPrintSession m_session{fenksystem::kTestSessionName};
  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
};

TEST_F(ContentDisplay, ABibleChapterAndSeveralArticlesShowAndCopyInTheirFlavours) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  ASSERT_NE(m_bible, nullptr);
  sgutil::TMngPointer<CLibraryObjects> objects(new CLibraryObjects(m_library, m_bible));
  const ure::CDocumentTextReference genesis(0, 0, 1, -1, -1);
  const ure::CDocumentTextReference john(1, 0, 1, -1, -1);

  workbencheditors::CTestWorkbench workbench;
  // Genesis 1 through the document-reference provider.
  CResearchDocumentBrowserEditor* chapterEditor =
      Open(new CResearchDocumentReferenceEditorInput(objects, genesis), 40);
  ASSERT_NE(chapterEditor, nullptr);
  IResearchBrowserContentProvider& chapterProvider = *chapterEditor->GetContentProvider();
  CResearchDocumentBrowser& chapterBrowser = *chapterEditor->GetBrowser();
  CResearchCaptionedDataProviderFactory& chapterCopies = *chapterEditor->GetDragSource();
  ASSERT_NE(chapterProvider.GetDocumentIndex(), nullptr);
  EXPECT_GT(chapterBrowser.GetDocument()->GetTextLength(), 200u);
  const platform::Image chapterShot = testsupport::ReadDisplayedWindowWhenPainted(MainWindow());
  std::cout << testsupport::SaveSurface("content-provider-bible-chapter", chapterShot) << "\n";

  // Genesis and John as one document, with a linked contents list, in a
  // second editor beside the first.
  CResearchDocumentBrowserEditor* articlesEditor =
      Open(new CResearchMultipleDocumentEditorInput(objects, {genesis, john}), 780);
  ASSERT_NE(articlesEditor, nullptr);
  ASSERT_EQ(workbencheditors::OpenEditorsOf<CResearchDocumentBrowserEditor>().size(), 2u);
  IResearchBrowserContentProvider& articlesProvider = *articlesEditor->GetContentProvider();
  CResearchDocumentBrowser& articlesBrowser = *articlesEditor->GetBrowser();
  CResearchCaptionedDataProviderFactory& articlesCopies = *articlesEditor->GetDragSource();
  const sgutil::TMngPointer<fenk::IDocument> composite = articlesProvider.GetDocument();
  std::u16string text(composite->GetTextLength() / 2, u'\0');
  composite->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xCA2F'), 2);
  EXPECT_EQ(articlesProvider.GetDocumentIndex()->GetRangeLinkCount(), 2u);
  for (const char16_t* verse :
       {u"In the beginning God created", u"the darkness comprehended it not"}) {
    EXPECT_NE(text.find(Codes(verse)), std::u16string::npos);
  }
  const platform::Image articlesShot = testsupport::ReadDisplayedWindowWhenPainted(MainWindow());
  std::cout << testsupport::SaveSurface("content-provider-multiple-articles", articlesShot) << "\n";

  // A range from inside verse 1 to inside verse 2 of Genesis.
  const sgutil::TMngPointer<fenk::IDocument> book = chapterBrowser.GetDocument();
  std::u16string bookText(book->GetTextLength() / 2, u'\0');
  book->ReadText(bookText.data(), static_cast<uint32_t>(bookText.size()), 0);
  const size_t first = bookText.find(Codes(u"God created"));
  const size_t last = bookText.find(Codes(u"without form"));
  ASSERT_NE(first, std::u16string::npos);
  ASSERT_NE(last, std::u16string::npos);
  chapterBrowser.GetView()->SetSelection(static_cast<int32_t>(2 * first),
                                         static_cast<int32_t>(2 * last), true, false);
  sgctls::CDataProviderHandler copy(chapterCopies, 1);

  // Plain: the selected words in every flavour of a copy.
  copy.CopyDataToClipboard();
  const std::u16string plain = UnicodeOnClipboard();
  EXPECT_NE(plain.find(u"God created the heaven"), std::u16string::npos) << platform::ToUtf8(plain);
  EXPECT_TRUE(OnClipboard(sggui::win32::GetRTFFlavor()));
  EXPECT_TRUE(OnClipboard(fenk::GetFENKCodeFlavor()));
  EXPECT_NE(AnsiOnClipboard().find("God created"), std::string::npos);

  // With a caption (what Shift held asks for): the Bible copy rebuilt as
  // citation text, with omission marks where the range cuts its verses.
  sggui::win32::ClearClipboard();
  sggui::win32::CopyToClipboard(*chapterCopies.CreateDataProvider(true));
  const std::u16string citation = UnicodeOnClipboard();
  // (After the citation the editor's format puts first.)
  EXPECT_NE(citation.find(u"...God created the heaven and the earth."), std::u16string::npos)
      << platform::ToUtf8(citation);
  EXPECT_NE(citation.find(u"And the earth was..."), std::u16string::npos);

  // Without a Bible to format it, the copy is the caption and the verse
  // text with its marks, never a lone caption mark.
  {
    CCaptionedDocument copyWithoutBible(book, chapterProvider.GetDocumentIndex(), {}, {},
                                        static_cast<int32_t>(2 * first),
                                        static_cast<int32_t>(2 * last), Codes(u"CAP"), 0, {});
    std::u16string copied(copyWithoutBible.GetTextLength() / 2, u'\0');
    copyWithoutBible.ReadText(copied.data(), static_cast<uint32_t>(copied.size()), 0);
    EXPECT_EQ(copied.find(Codes(u"CAP")), 1u);
    EXPECT_NE(copied.find(Codes(u"God created")), std::u16string::npos);
  }
  // A captioned copy of the generated document starts with its caption.
  const size_t words = text.find(Codes(u"In the beginning God"));
  ASSERT_NE(words, std::u16string::npos);
  articlesBrowser.GetView()->SetSelection(static_cast<int32_t>(2 * words),
                                          static_cast<int32_t>(2 * words + 32), true, false);
  sggui::win32::ClearClipboard();
  sggui::win32::CopyToClipboard(*articlesCopies.CreateDataProvider(true));
  const std::u16string captioned = UnicodeOnClipboard();
  EXPECT_EQ(captioned.rfind(u"[ Multiple Articles ]", 0), 0u) << platform::ToUtf8(captioned);
  EXPECT_NE(captioned.find(u"In the beginning"), std::u16string::npos);

  // Link mode: a research link as plain text, whose paragraph and word
  // offsets lead back to the selection's ends in the document.
  chapterCopies.SetLinkMode(1);
  copy.CopyDataToClipboard();
  const std::string link = AnsiOnClipboard();
  EXPECT_EQ(link.rfind("rslink:?", 0), 0u) << link;
  EXPECT_NE(link.find("docid="), std::string::npos) << link;
  EXPECT_EQ(LinkValue(link, "beginpos"), static_cast<int64_t>(first)) << link;
  EXPECT_EQ(LinkValue(link, "endpos"), static_cast<int64_t>(last)) << link;
  for (const auto& [end, position] : {std::pair{"begin", first}, std::pair{"end", last}}) {
    SCOPED_TRACE(end);
    const int64_t paragraph = LinkValue(link, std::string(end) + "par");
    ASSERT_GE(paragraph, 1) << link;
    EXPECT_EQ(PositionFromLinkWordOffsets(
                  *book, static_cast<int32_t>(paragraph - 1),
                  static_cast<int32_t>(LinkValue(link, std::string(end) + "offset")),
                  static_cast<int32_t>(LinkValue(link, std::string(end) + "pad")), false),
              static_cast<uint32_t>(2 * position))
        << link;
  }
  chapterCopies.SetLinkMode(0);

  // The interface's copy reads Shift as the keyboard left it: held, the
  // copy is captioned (the Bible's citation text); released, plain.
  platform::SetKeyDown(platform::kVkShift, true);
  const auto shifted = chapterCopies.CreateDataProvider();
  platform::SetKeyDown(platform::kVkShift, false);
  ASSERT_NE(shifted, nullptr);
  sggui::win32::ClearClipboard();
  sggui::win32::CopyToClipboard(*shifted);
  EXPECT_EQ(UnicodeOnClipboard(), citation);
  const auto unshifted = chapterCopies.CreateDataProvider();
  ASSERT_NE(unshifted, nullptr);
  sggui::win32::ClearClipboard();
  sggui::win32::CopyToClipboard(*unshifted);
  EXPECT_EQ(UnicodeOnClipboard(), plain);

  // A selection made backwards copies the same; link mode over a generated
  // document (no id) falls back to the ordinary copy.
  chapterBrowser.GetView()->SetSelection(static_cast<int32_t>(2 * last),
                                         static_cast<int32_t>(2 * first), true, false);
  copy.CopyDataToClipboard();
  EXPECT_EQ(UnicodeOnClipboard(), plain);
  articlesCopies.SetLinkMode(1);
  sggui::win32::ClearClipboard();
  sggui::win32::CopyToClipboard(*articlesCopies.CreateDataProvider(false));
  EXPECT_EQ(AnsiOnClipboard().find("rslink:"), std::string::npos);
  EXPECT_NE(UnicodeOnClipboard().find(u"In the beginning"), std::u16string::npos);

  // A copy rendered after its editor closed, and its browser let the
  // document go, still reads the text that was selected.
  {
    const auto late = chapterCopies.CreateDataProvider(true);
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(workbencheditors::ActivePage()->CloseEditor(chapterEditor, false));
    const int32_t size = late->GetDataSize(sggui::win32::GetUnicodeTextFlavor());
    std::u16string units(static_cast<size_t>(size) / 2, u'\0');
    late->GetData(sggui::win32::GetUnicodeTextFlavor(), units.data(), static_cast<uint32_t>(size));
    EXPECT_NE(units.find(u"God created the heaven"), std::u16string::npos);
  }
}

// The extract document over the sample library: a labelled group with a
// verse of John in the preferred Bible, a second group with a captioned
// passage of Genesis, and a question whose text the library's librarian
// finds by its document's id; a separator line above the second group.
class CExtractLibraryObjects : public CLibraryObjects {
 public:
  CExtractLibraryObjects(const sgutil::TMngPointer<ure::CLibrary>& library,
                         const sgutil::TMngPointer<ure::IBiblePublication>& bible)
      : CLibraryObjects(library, bible),
        m_collection(new ure::CSimplePublicationCollectionObjectsProvider(*library)),
        m_library(library) {}
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t id) override {
    return id == 1 ? m_collection
                   : sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>();
  }

 private:
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> m_collection;
  sgutil::TMngPointer<ure::CLibrary> m_library;
};

TEST_F(ContentDisplay, AnExtractShowsItsGroupsVersesPassagesAndQuestions) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  ASSERT_NE(m_bible, nullptr);
  sgutil::TMngPointer<CExtractLibraryObjects> objects(
      new CExtractLibraryObjects(m_library, m_bible));
  const sgutil::TMngPointer<fenk::IDocument> genesis = m_bible->GetDocument(0);
  std::u16string genesisText(genesis->GetTextLength() / 2, u'\0');
  genesis->ReadText(genesisText.data(), static_cast<uint32_t>(genesisText.size()), 0);
  const size_t light = genesisText.find(Codes(u"And God said"));
  const size_t firstVerse = genesisText.find(Codes(u"In the beginning God"));
  ASSERT_NE(light, std::u16string::npos);
  ASSERT_NE(firstVerse, std::u16string::npos);
  int32_t genesisId = -1;
  ASSERT_TRUE(m_bible->GetDocumentIndex(0)->GetDocumentID(genesisId));

  using Item = CExtractEditorInput::ExtractItem;
  CExtractEditorInput::ItemPointer verse(new Item);
  verse->kind = 1;
  verse->labelled = 1;
  verse->page = 0;
  verse->paragraph = 1;
  verse->citation.Reset(new fenk::CBibleCitation(43, 1, 5, 1, 5));
  CExtractEditorInput::ItemPointer passage(new Item);
  passage->kind = 2;
  passage->labelled = 1;
  passage->page = 4;
  passage->paragraph = 3;
  passage->textReference =
      ure::CDocumentTextReference(0, 0, 1, static_cast<int32_t>(2 * light), 110);
  CExtractEditorInput::ItemPointer question(new Item);
  question->kind = 3;
  question->page = 4;
  question->paragraph = 3;
  question->reference.Reset(new ure::IDocumentIndex::CElementInfo(
      0, 0, genesisId, 0, 0, static_cast<int32_t>(2 * firstVerse), 62, 0, 0));
  workbencheditors::CTestWorkbench workbench;
  CResearchDocumentBrowserEditor* extract =
      Open(new CExtractEditorInput(objects, {verse, passage, question}, true), 40);
  ASSERT_NE(extract, nullptr);
  const auto* provider =
      dynamic_cast<CExtractBrowserContentProvider*>(extract->GetContentProvider());
  ASSERT_NE(provider, nullptr);
  ASSERT_EQ(provider->GetGroupStarts().size(), 2u);
  const sgutil::TMngPointer<fenk::IDocument> document = extract->GetBrowser()->GetDocument();
  std::u16string text(document->GetTextLength() / 2, u'\0');
  document->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  // Without the attribute codes of the labels and the caption.
  std::erase_if(text, [](char16_t code) { return code >= 0xFC00 && code <= 0xFCFF; });
  for (const char16_t* words : {u"the light shineth in darkness", u"Let there be light",
                                u"Genesis (KJV)", u"In the beginning God created"}) {
    EXPECT_NE(text.find(Codes(words)), std::u16string::npos) << platform::ToUtf8(words);
  }
  fenk::CGraphicAdornmentSet lines;
  extract->GetBrowser()->GetMultimediaModel()->GetGraphicAdornmentsAt(provider->GetGroupStarts()[1],
                                                                      lines);
  EXPECT_EQ(lines.size(), 1u) << "a separator above the second group";
  const platform::Image shot = testsupport::ReadDisplayedWindowWhenPainted(MainWindow());
  std::cout << testsupport::SaveSurface("content-provider-extract", shot) << "\n";
}

}  // namespace researchbrowserplugin::contentdisplay_test
