/*
 * Runs the document browser editor against a fake workbench host, a recording voice engine and
 * content built in memory, and checks what reaches the view, the status line, the annotations and
 * the navigation locations. The fixture opens an editor in a fixed order: content maker, input,
 * constructor, Init, part control; an editor is disposed of before it is destroyed. Font changes
 * only queue jobs on the display's loop, so tests dispatch these before looking at sizes or maps.
 * Text lengths count two for each code, and a selection therefore stays at least two before the
 * length, in front of the end code.
 */
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appframework/nativewindow/profilememento.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/widgets/display.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/nullgraphics.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/browsernavigationlocation.h"
#include "researchbrowserplugin/linkstyleinfo.h"
#include "researchbrowserplugin/pathbrowsercontentprovider.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/accessibility/screenreader.h"
#include "speechfakes/fakevoice.h"
#include "testenvironment/messageof.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browser/rangeselection.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using editorfakes::Fenk;
using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::SFakeEngine;

// An embedding or an override stays in force until a pop closes it, so the expected status texts
// hold one pop for each opening character.
constexpr char16_t kLeftToRightEmbedding = 0x202A;
constexpr char16_t kPopDirectionalFormatting = 0x202C;
constexpr char16_t kRightToLeftOverride = 0x202E;

// Counts changes of the input only; other property ids pass by, so a test can demand an exact
// number of events for each input it shows.
class CPropertyCounter : public appframework::IPropertyListener {
 public:
  void PropertyChanged(uint32_t propertyId) override {
    if (propertyId == CResearchDocumentBrowserEditor::kPropertyInput) ++inputChanges;
  }
  int inputChanges = 0;
};

// Several recorders write their ids into one shared vector, which makes the order of the calls
// visible across listeners. The vector is held by reference and must outlive them.
class CSelectionRecorder : public appframework::ISelectionChangedListener {
 public:
  CSelectionRecorder(std::vector<int>& order, int id) : m_order(order), m_id(id) {}
  void SelectionChanged(const appframework::CSelectionChangedEvent& event) override {
    EXPECT_NE(event.GetSource(), nullptr);
    m_order.push_back(m_id);
  }

 private:
  std::vector<int>& m_order;
  int m_id;
};

// The count decides how much text there is: two or three paragraphs where only positions matter,
// sixty where part of the document has to lie below the window. The number in each paragraph keeps
// them distinct.
std::vector<std::u16string> Paragraphs(int count) {
  std::vector<std::u16string> paragraphs;
  for (int i = 0; i < count; ++i) {
    paragraphs.push_back(
        editorfakes::Text({u"Paragraph ", CFakeProvider::Number(i),
                           u" of the text, long enough to wrap once or twice in the window of the "
                           u"editor, so that the document runs past what one window shows."}));
  }
  return paragraphs;
}

class DocumentEditor : public plugintest::PluginTest {
 protected:
  DocumentEditor() : session(fenksystem::kTestSessionName) {}
  // Disposes of the editor before deleting it. The null check serves tests that open no editor in
  // the fixture or have already reset it themselves.
  ~DocumentEditor() override {
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    // The maker's lambda holds a provider and is not owned by the fixture, so it is cleared here;
    // otherwise it would keep that provider and still be in place for the next test.
    SetExtractProviderMaker({});
  }

  // A provider over the paragraphs in the language, its styles in the
  // session's Latin font.
  sgutil::TMngPointer<CFakeProvider> Provider(const std::vector<std::u16string>& paragraphs,
                                              uint16_t language = 0) {
    sgutil::TMngPointer<CFakeProvider> provider(
        new CFakeProvider(sgutil::TMngPointer<fenk::IDocument>(
            new printfixture::CTextDocument(paragraphs, language))));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    return provider;
  }

  // An editor made through the workbench's editor site, for an extract
  // input whose content is the provider.
  void Open(const sgutil::TMngPointer<CFakeProvider>& provider) {
    // Set before the editor exists, so that the content is at hand when the editor asks for it.
    // The lambda ignores its arguments and hands out the same provider each time, which lets a
    // test read the provider's counters afterwards.
    SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                       appframework::IEditorInput*,
                                       appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    // The assignment destroys an editor left from an earlier call without disposing of it, so a
    // test that opens twice calls Dispose on the first one itself.
    editor = std::make_unique<CResearchDocumentBrowserEditor>(VoiceFactory());
    editor->Init(host.Site(), input);
    editor->CreatePartControl(&host.composite);
  }

  // The lambda copies the shared pointer, so every voice made from it reports to the one engine
  // that Spoken reads, and the engine lives as long as a factory does.
  sgctls::accessibility::CTextToSpeech::VoiceFactory VoiceFactory() {
    return [engine = engine] { return std::make_unique<CFakeVoice>(engine); };
  }

  // Leaves out requests with empty text, so that a request which speaks no words does not count as
  // speech.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const auto& request : engine->requests) {
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }

  // Returns anchor and caret in that order, unsorted, so a reversed selection shows the larger
  // number first. Both start at -2, which no test expects, so a view that wrote nothing would be
  // noticed; -1 would not do, as it stands for a missing selection elsewhere.
  std::pair<int32_t, int32_t> Selection() {
    int32_t anchor = -2;
    int32_t caret = -2;
    editor->GetBrowserView()->GetSelection(anchor, caret);
    return {anchor, caret};
  }

  // The points the browser text is set in.
  double BrowserPoints() { return editor->GetBrowserStyleInfo()->GetTextSize() * 72.0 / 723.0; }

  // Preference listeners queue the rebuilding of fonts instead of doing it at once. A test calls
  // this to let the queued work run before it looks at the result.
  static void RunPendingJobs() { appframework::CDisplay::GetDefault()->DispatchPending(); }

  // Members are destroyed in reverse order, so the editor goes first, then its input and the host,
  // and the session last. A member that uses another belongs below it.
  printfixture::CPrintSession session;
  std::shared_ptr<SFakeEngine> engine = std::make_shared<SFakeEngine>();
  editorfakes::CEditorHost host;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
};

// --- inputs ---

TEST_F(DocumentEditor, AFENKFileOpensAsAPathInputWithoutAdornments) {
  testenvironment::CTemporaryFolder folder;
  const std::u16string codes =
      Fenk(u"In the beginning") + std::u16string(1, fenkdocument::CDocumentWriter::kEndCode);
  folder.Put("genesis.fenk", fenkdocument::CDocumentWriter().SetText(codes).Build());
  input.Reset(new editorfakes::CPathInput(folder.Windows("genesis.fenk")));
  // The program's editor: its voices are the synthesizer's (nothing is
  // spoken here).
  editor = std::make_unique<CResearchDocumentBrowserEditor>();
  editor->Init(host.Site(), input);
  editor->CreatePartControl(&host.composite);

  ASSERT_NE(editor->GetBrowser(), nullptr);
  const sgutil::TMngPointer<fenk::IDocument> shown = editor->GetBrowser()->GetDocument();
  ASSERT_NE(shown.Get(), nullptr);
  std::u16string text(shown->GetTextLength() / 2, u'\0');
  // The length counts two for each code, hence the half for the buffer. ReadText returns how much
  // it read, and cutting the text to that makes a short read fail the comparison.
  text.resize(shown->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0));
  EXPECT_EQ(text, codes);
  ureappframework::IResearchBrowserContentProvider* provider = editor->GetContentProvider();
  EXPECT_FALSE(provider->HasResearchObjectsProvider());
  EXPECT_FALSE(provider->HasLibrary());
  EXPECT_EQ(dynamic_cast<CPathBrowserContentProvider*>(provider)->TranslateValue(7), 7);
  EXPECT_FALSE(editor->HasDocumentIndex());
  // The model the view shows.
  const sgutil::TMngPointer<fenk::IBrowserModel> model = editor->GetBrowserView()->GetModel();
  ASSERT_NE(model.Get(), nullptr);
  // The call itself goes through, but the model of a path input keeps nothing: the count is still
  // 0 afterwards.
  model->AddTextAdornment(sggui::CColorPair(sggui::CColor(255, 255, 0), true), 0, 4);
  EXPECT_EQ(model->GetTextAdornmentCount(), 0);
  // The editor has several base classes, so the cast picks the address of its ISelectionProvider
  // part, which is the one the site was given.
  EXPECT_EQ(host.site->GetSelectionProvider(),
            static_cast<appframework::ISelectionProvider*>(editor.get()));
  EXPECT_EQ(editor->GetAdapter(typeid(fenk::IBrowserView)), editor->GetBrowserView());
}

TEST_F(DocumentEditor, InputsWithoutContentAreRefusedAtInit) {
  testenvironment::CTemporaryFolder folder;
  // Two ways not to be a document: a file of only 100 bytes, and one of 4096 bytes whose content
  // is plain letters. Both end in the same format exception.
  folder.Put("short.fenk", std::string(100, 'x'));
  folder.Put("notes.txt", std::string(4096, 'a'));
  for (const char* name : {"short.fenk", "notes.txt"}) {
    SCOPED_TRACE(name);
    CResearchDocumentBrowserEditor refusing(VoiceFactory());
    const sgutil::TMngPointer<appframework::IEditorInput> file(
        new editorfakes::CPathInput(folder.Windows(name)));
    EXPECT_THROW(refusing.Init(host.Site(), file), CPathDocumentFormatException);
    // A refused Init must leave neither a provider nor an input behind, so the editor does not
    // look half opened to a caller that caught the exception.
    EXPECT_EQ(refusing.GetContentProvider(), nullptr);
    EXPECT_EQ(refusing.GetEditorInput().Get(), nullptr);
  }
  CResearchDocumentBrowserEditor refusing(VoiceFactory());
  // An input that offers neither a path nor an extract fails differently from a bad file: with a
  // part init exception whose whole message is compared.
  const sgutil::TMngPointer<appframework::IEditorInput> unknown(new editorfakes::CInputBase());
  EXPECT_EQ(testenvironment::MessageOf<appframework::CPartInitException>(
                [&] { refusing.Init(host.Site(), unknown); }),
            "Invalid editor input for CResearchDocumentBrowserEditor");
  EXPECT_EQ(refusing.GetBrowser(), nullptr);
  // Checked after all three refusals, so none of the refused editors may have registered itself
  // with the site.
  EXPECT_EQ(host.site->GetSelectionProvider(), nullptr);
}

// --- text size and font maps ---

TEST_F(DocumentEditor, TextSizeChangesRebuildTheFontMapsInOneJobOnTheLoop) {
  Put(u"MaximumFontPointSizeForRelativeTextSize", 14);
  Open(Provider(Paragraphs(3)));
  EXPECT_NEAR(BrowserPoints(), 10.0, 0.01);
  EXPECT_TRUE(editor->GetTextSizeAction(2).IsChecked());

  // The menu state and the font change at different times: the checked action follows the
  // preference at once, while the text stays at 10 points until the queued job has run.
  Put(u"RelativeTextSize", 0);
  EXPECT_TRUE(editor->GetTextSizeAction(0).IsChecked());
  // The sizes exclude each other, so every action other than the new size 0 must have lost its
  // check mark.
  for (int32_t size = 1; size < CResearchDocumentBrowserEditor::kTextSizeCount; ++size) {
    EXPECT_FALSE(editor->GetTextSizeAction(size).IsChecked()) << size;
  }
  EXPECT_NEAR(BrowserPoints(), 10.0, 0.01) << "the map and sizes wait for the job";
  RunPendingJobs();
  EXPECT_NEAR(BrowserPoints(), 14.0, 0.01) << "15.5 cut to the maximum";

  // The user's file may hold any size: the browser's stays in range.
  Put(u"RelativeTextSize", 2);
  // Zero and a negative size have to come out at 6 points or more, and 1000000 at 14 or less, the
  // maximum set at the start. The jobs are dispatched for each value, since otherwise the old size
  // would be measured.
  for (const int32_t stored : {0, -5, 1000000}) {
    SCOPED_TRACE(stored);
    Put(u"BrowserFontPointSize", stored);
    RunPendingJobs();
    EXPECT_GE(BrowserPoints(), 6.0 - 0.01);
    EXPECT_LE(BrowserPoints(), 14.0 + 0.01);
  }
}

TEST_F(DocumentEditor, WithScriptBasedFontsASecondJobFindsBothMapsAndChangesNothing) {
  Open(Provider(Paragraphs(3)));
  Put(u"EnableScriptBasedFontsForBrowser", true);
  Put(u"ToolTipTextFont", std::u16string(u"DejaVu Serif"));  // a second job, for the tool tips
  RunPendingJobs();
  // The maps are held while they are compared, so an equal address below means the same object and
  // cannot be a new map placed where a freed one lay.
  const sgutil::TMngPointer<fenk::CFontScriptMap> browserMap = editor->GetBrowserFontInfoDecider();
  const sgutil::TMngPointer<fenk::CFontScriptMap> toolTipMap = editor->GetToolTipFontInfoDecider();
  ASSERT_NE(browserMap.Get(), nullptr);
  ASSERT_NE(toolTipMap.Get(), nullptr);
  editor->RecreateFontDeciders();  // what a further job does
  EXPECT_EQ(editor->GetBrowserFontInfoDecider().Get(), browserMap.Get());
  EXPECT_EQ(editor->GetToolTipFontInfoDecider().Get(), toolTipMap.Get());

  // Turning the preference off replaces the browser's map only. The two maps are rebuilt
  // separately, each for its own settings.
  Put(u"EnableScriptBasedFontsForBrowser", false);
  RunPendingJobs();
  EXPECT_NE(editor->GetBrowserFontInfoDecider().Get(), browserMap.Get())
      << "made again from the face";
  EXPECT_EQ(editor->GetToolTipFontInfoDecider().Get(), toolTipMap.Get())
      << "kept until its own change";
}

TEST_F(DocumentEditor, AJobQueuedBeforeDisposeDoesNothing) {
  Open(Provider(Paragraphs(3)));
  // Three changes are made and none is dispatched, so the work is still waiting when the editor is
  // disposed of and deleted. A job that kept a bare pointer to the editor would then touch freed
  // memory.
  Put(u"RelativeTextSize", 0);
  Put(u"ToolTipFontSource", 1);
  editor->ScriptFontPreferenceChanged();
  editor->Dispose();
  // Dispose has to undo both registrations, the listener at the page and the selection provider at
  // the site, because these outlive the editor.
  EXPECT_TRUE(host.page.listeners.empty());
  EXPECT_EQ(host.site->GetSelectionProvider(), nullptr);
  editor.reset();
  RunPendingJobs();             // the jobs find their editor gone
  Put(u"RelativeTextSize", 1);  // nobody listens any more
  RunPendingJobs();
}

// --- status texts ---

TEST_F(DocumentEditor, StatusTextsAreArrangedByTheLocationAlignment) {
  Open(Provider(Paragraphs(3)));
  struct SRow {
    bool leftAligned;
    std::u16string d1, d2, l1, l2;
    std::u16string expected;
  };
  // Without left alignment the line is both descriptions, two tabs and the first location; the
  // second location is unused. In a Windows status bar text after two tabs is right aligned. With
  // left alignment it is the second location, a dash and the second description: "Chapter 1:3" and
  // "Genesis" give "Chapter 1:3 - Genesis". An empty location drops the dash, an empty description
  // does not.
  const SRow rows[] = {
      {false, u"", u"Genesis", u"1:3", u"Genesis 1:3", u"Genesis\t\t1:3"},
      {false, u"", u"Genesis", u"", u"", u"Genesis\t\t"},
      {false, u"Bible", u"Genesis", u"1:3", u"", u"Bible Genesis\t\t1:3"},
      {false, u"", u"", u"", u"", u"\t\t"},
      {true, u"Bible", u"Genesis", u"1:3", u"Chapter 1:3", u"Chapter 1:3 - Genesis"},
      {true, u"Bible", u"", u"1:3", u"Chapter 1:3", u"Chapter 1:3 - "},
      {true, u"Bible", u"Genesis", u"1:3", u"", u"Genesis"},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::string(row.expected.begin(), row.expected.end()));
    Put(u"LocationLeftAligned", row.leftAligned);
    editor->ShowStatusTexts(Fenk(row.d1), Fenk(row.d2), Fenk(row.l1), Fenk(row.l2));
    EXPECT_EQ(host.bars->Message(), row.expected);
    // All rows expect the fourth text to be kept as given, also those whose alignment does not
    // show it.
    EXPECT_EQ(editor->GetStatusTexts()[3], Fenk(row.l2));
  }
  // Activating another part leaves the line; activating this one shows its
  // texts again.
  host.bars->statusLine->SetMessage(u"other");
  editor->PartActivated(nullptr);
  EXPECT_EQ(host.bars->Message(), u"other");
  ASSERT_EQ(host.page.listeners.size(), 1u);
  // The event goes through the page's own list, which proves that the editor registered there.
  // What comes back is the text of the last row, "Genesis", whose second location was empty.
  host.page.listeners[0]->PartActivated(editor.get());
  EXPECT_EQ(host.bars->Message(), u"Genesis");
}

// The first language of the session whose script runs right to left.
std::optional<uint16_t> RightToLeftLanguage() {
  // Tries the numbers 0 to 511 and takes the first that fits. If none does, the caller skips its
  // test instead of failing it.
  for (uint16_t language = 0; language < 512; ++language) {
    if (fenk::IsRightToLeftLanguage(language)) return language;
  }
  return std::nullopt;
}

TEST_F(DocumentEditor, InRightToLeftDocumentsTheFirstDescriptionIsEmbeddedPieceByPiece) {
  const std::optional<uint16_t> language = RightToLeftLanguage();
  if (!language) GTEST_SKIP() << "the session has no right-to-left language";
  Open(Provider(Paragraphs(2), *language));
  Put(u"LocationLeftAligned", true);
  // Each text has codes of its own, so a piece that is swapped, lost or repeated changes the
  // expected line.
  const fenk::CFENKString before = {0x0830, 0x0831};
  const fenk::CFENKString after = {0x0832};
  const fenk::CFENKString location = {0x0833, 0x0834};
  const fenk::CFENKString second = {0x0835};
  editor->ShowStatusTexts(before + fenk::CFENKString(1, 0xFB61) + after, second, location, {});
  // Uses the library's own conversion for the document's language, so the test checks how the
  // pieces are arranged and not how single codes are converted.
  const auto unicode = [&](const fenk::CFENKString& text) {
    return fenkappframework::ToStatusFontText(text, *language, 1);
  };
  const auto embedded = [&](const fenk::CFENKString& text) {
    return kLeftToRightEmbedding + unicode(text) + kPopDirectionalFormatting;
  };
  const std::u16string override(1, kRightToLeftOverride);
  const std::u16string pop(1, kPopDirectionalFormatting);
  // The override spans only the first description, whose two pieces are embedded separately with a
  // plain space between them. The location is embedded after it, and the second description
  // follows unwrapped. Here the first location is shown although the second is empty, unlike in
  // the left-to-right rows above.
  EXPECT_EQ(host.bars->Message(),
            editorfakes::Text({override, embedded(before), u" ", embedded(after), pop, u" ",
                               embedded(location), u" - ", unicode(second)}));
  // Without the regular space the description is one embedded piece.
  editor->ShowStatusTexts(before, {}, {}, {});
  EXPECT_EQ(host.bars->Message(), editorfakes::Text({override, embedded(before), pop}));
}

TEST_F(DocumentEditor, ASelectionOutsideTheWindowIsDescribedAtTheFirstVisiblePosition) {
  const sgutil::TMngPointer<CFakeProvider> provider = Provider(Paragraphs(60));
  provider->documentSecond = Fenk(u"Genesis");
  Open(provider);
  EXPECT_EQ(host.bars->Message(), u"Genesis\t\tL0-0") << "shown when the part control is made";
  EXPECT_EQ(editor->GetStatusTexts()[3], Fenk(u"full 0"));
  fenk::IBrowserView* view = editor->GetBrowserView();
  // The lower bound keeps the positions computed from it usable if the view answers with a
  // negative number.
  const int32_t first = std::max(view->GetFirstVisiblePosition(), 0);
  const int32_t last = view->GetLastVisiblePosition();
  const int32_t length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  // The margin makes the later selection lie surely below the window: with a length above last +
  // 40, its lower end at length - 20 is still more than 20 past the last visible position.
  ASSERT_LT(last + 40, length) << "the document must run past the window";

  view->SetSelection(first + 4, first + 10, false, false);
  editor->UpdateStatusTexts(false);
  EXPECT_EQ(provider->lastStart, first + 4);
  EXPECT_EQ(provider->lastEnd, first + 10);
  // Nothing of this selection is visible, so the provider is asked about the first visible
  // position, as an empty range with start and end equal. The argument true forces the texts to be
  // shown anew.
  view->SetSelection(length - 10, length - 20, false, false);  // reversed and below the window
  editor->UpdateStatusTexts(true);
  EXPECT_EQ(provider->lastStart, first);
  EXPECT_EQ(provider->lastEnd, first);
  // An unchanged first description is not shown again without force.
  const int secondCalls = provider->secondLocationCalls;
  editor->UpdateStatusTexts(false);
  EXPECT_EQ(provider->secondLocationCalls, secondCalls);
}

TEST_F(DocumentEditor, DescriptionsOfTheContentsOwnComeBeforeItsCitations) {
  const auto paragraphs = Paragraphs(2);
  sgutil::TMngPointer<editorfakes::CDescribedProvider> provider(new editorfakes::CDescribedProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
  Open(provider.DynamicCast<CFakeProvider>());
  EXPECT_EQ(host.bars->Message(), u"own first own second\t\town 0");
  // The content's own descriptions do not merely win: the provider is not even asked for its
  // citation.
  EXPECT_EQ(provider->firstLocationCalls, 0);
}

// --- the input shown again ---

TEST_F(DocumentEditor, ShowingAnInputSelectsItsRangeClampedIntoTheText) {
  Open(Provider(Paragraphs(2)));
  CPropertyCounter counter;
  editor->AddPropertyListener(&counter);
  editor->GetBrowserView()->SetSelection(4, 8, false, false);
  // The very same input object is shown again: no change is announced, and the selection made by
  // hand stays at 4 to 8.
  editor->ShowEditorInput(input);
  EXPECT_EQ(counter.inputChanges, 0) << "the shown input changes nothing";
  EXPECT_EQ(Selection(), std::make_pair(4, 8));

  const int32_t length =
      static_cast<int32_t>(editor->GetContentProvider()->GetDocument()->GetTextLength());
  struct SRow {
    int32_t start;
    int32_t length;
    std::pair<int32_t, int32_t> expected;
  };
  // Each end is clamped on its own and the lower one comes first: 10 with length -4 gives 6 to 10,
  // and -5 with length 3 ends at -2, so both ends become 0. In the fourth row the sum is
  // 0x80000030, beyond the largest int32_t, and must land at the end of the text instead of
  // wrapping to a negative number.
  const SRow rows[] = {
      {6, 10, {6, 16}},
      {-5, 3, {0, 0}},
      {10, -4, {6, 10}},
      {0x7FFFFFF0, 0x40, {length, length}},
      {INT32_MIN, INT32_MIN, {0, 0}},
  };
  // The view keeps the caret before the document's end code.
  const auto inText = [length](std::pair<int32_t, int32_t> selection) {
    // Applied to both sides of the comparison, so an expected end of length and the view's answer
    // of length - 2 count as the same place.
    return std::make_pair(std::min(selection.first, length - 2),
                          std::min(selection.second, length - 2));
  };
  int changes = 0;
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " + " << row.length);
    const sgutil::TMngPointer<appframework::IEditorInput> equal(
        new editorfakes::CReferenceInput(row.start, row.length));
    EXPECT_NO_THROW(editor->ShowEditorInput(equal));
    EXPECT_EQ(inText(Selection()), inText(row.expected));
    EXPECT_EQ(editor->GetEditorInput().Get(), equal.Get());
    // Each new input object must raise exactly one change, even where its range is clamped to
    // nothing.
    EXPECT_EQ(counter.inputChanges, ++changes);
  }
  // Selections other parts set are clamped the same way.
  editor->SetSelection(
      sgutil::TMngPointer<appframework::ISelection>(new ureappframework::CRangeSelection(-7, 2)));
  EXPECT_EQ(Selection(), std::make_pair(0, 2));
  // Compare -7 above, which is clamped to 0: a start of exactly -1 means that there is no
  // selection, so the earlier one stays.
  editor->SetSelection(
      sgutil::TMngPointer<appframework::ISelection>(new ureappframework::CRangeSelection(-1, 9)));
  EXPECT_EQ(Selection(), std::make_pair(0, 2)) << "a start of -1 selects nothing";
  // The counter lives on this test's stack, but the editor lives until the fixture is torn down,
  // so the listener is taken off first.
  editor->RemovePropertyListener(&counter);
}

TEST_F(DocumentEditor, SelectionListenersAreToldOnceEachInTheOrderTheyCame) {
  Open(Provider(Paragraphs(2)));
  std::vector<int> order;
  CSelectionRecorder first(order, 1);
  CSelectionRecorder second(order, 2);
  editor->AddSelectionChangedListener(&first);
  editor->AddSelectionChangedListener(&second);
  // Adding a listener a second time has no effect: it is told once and keeps its first place. One
  // removal is then enough to silence it.
  editor->AddSelectionChangedListener(&first);
  editor->SelectionChanged();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  editor->RemoveSelectionChangedListener(&first);
  editor->SelectionChanged();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  editor->GetBrowserView()->SetSelection(2, 6, false, false);
  const sgutil::TMngPointer<appframework::ISelection> selection = editor->GetSelection();
  auto* range = dynamic_cast<ureappframework::IRangeSelection*>(selection.Get());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->GetStart(), 2);
  EXPECT_EQ(range->GetEnd(), 6);
}

// --- preference changes ---

TEST_F(DocumentEditor, LinkColourChangesReloadTheStyleAndRepaintOnlyForLinksAtRest) {
  Open(Provider(Paragraphs(2)));
  const platform::WindowHandle window = editor->GetBrowser()->GetHookedWindow();
  const auto invalid = [window] {
    platform::Rect rect{};
    return platform::GetUpdateRect(window, rect);
  };
  // Clears the area waiting to be painted, so that an invalid window further down can only come
  // from the preference change. The same is needed again before the third colour, as the second
  // one leaves the window invalid.
  platform::ValidateRect(window, nullptr);
  ASSERT_FALSE(invalid());

  // The three bytes of each colour differ, so a red and blue mix-up would show: 0x010203 would
  // come back as 0x030201.
  Put(u"HoverLinkTextColorRGB", 0x010203);
  EXPECT_EQ(editor->GetLinkStyleInfo().GetLinkColors(0).GetHovered().GetForeground().GetValue(),
            0x010203u);
  EXPECT_FALSE(invalid()) << "the hover colour shows on the next hover";

  Put(u"UnvisitedLinkTextColorRGB", 0x0A0B0C);
  EXPECT_EQ(editor->GetLinkStyleInfo().GetLinkColors(0).GetNormal().GetForeground().GetValue(),
            0x0A0B0Cu);
  EXPECT_TRUE(invalid());
  platform::ValidateRect(window, nullptr);
  Put(u"VisitedLinkTextColorRGB", 0x0D0E0F);
  EXPECT_EQ(editor->GetLinkStyleInfo().GetLinkColors(0).GetFlagged().GetForeground().GetValue(),
            0x0D0E0Fu);
  EXPECT_TRUE(invalid());
}

TEST_F(DocumentEditor, TheSpeakingRateReachesBothReadersAndSettingsAreSpokenOnlyWhenThereAreSome) {
  Open(Provider(Paragraphs(2)));
  Put(u"SpeakingRate", 4);
  EXPECT_EQ(editor->GetReader().GetRate(), 4);
  EXPECT_EQ(editor->GetBrowser()->GetSpeechRate(), 4);
  EXPECT_TRUE(Spoken().empty()) << "no settings text: only the rate";

  Put(u"SpeechSettings", std::u16string(u"<voice required=\"Name=B\"/>"));
  Put(u"SpeakingRate", -2);
  EXPECT_EQ(editor->GetBrowser()->GetSpeechRate(), -2);
  const std::vector<std::u16string> spoken = Spoken();
  ASSERT_FALSE(spoken.empty());
  // Only texts that carry the settings may have been sent; the rate change by itself adds no other
  // speech.
  for (const std::u16string& text : spoken) EXPECT_NE(text.find(u"Name=B"), std::u16string::npos);
}

// --- the composite's background ---

// Records the fills and lines painted.
class CRecordingGraphics : public testsupport::CNullGraphics {
 public:
  void FillSolidRectangle(const sggui::CRect& rect, const sggui::CColor& color) override {
    fills.emplace_back(rect, color.GetValue());
  }
  // Only the colour of the current pen is kept, and DrawLine stores it with its line. A pen set
  // after a line therefore does not change what was recorded for it.
  void SetPen(const sggui::CPen& pen) override { m_penColor = pen.GetColor().GetValue(); }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    lines.push_back({x1, y1, x2, y2, m_penColor});
  }
  std::vector<std::pair<sggui::CRect, uint32_t>> fills;
  // Four coordinates and a colour share one array, so the element type must hold both negative
  // int32_t values and the full range of uint32_t.
  std::vector<std::array<int64_t, 5>> lines;

 private:
  uint32_t m_penColor = 0;
};

TEST_F(DocumentEditor, TheBackgroundIsTheStripWithAToolBarAndTheGapAboveTheBrowserWithout) {
  // GetSysColor has red in the lowest byte, while the recorded colours have blue there, so the
  // outer bytes change places: 0x112233 becomes 0x332211.
  const auto rgb = [](int32_t index) {
    const uint32_t value = platform::GetSysColor(index);
    return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
  };
  // Whether the strip is painted follows the tool bar the part control made.
  Put(u"ToolbarVisible", true);
  Open(Provider(Paragraphs(2)));
  editor->Size(sggui::CSize(640, 450));
  CRecordingGraphics strip;
  editor->Paint(strip);
  ASSERT_EQ(strip.fills.size(), 1u);
  EXPECT_EQ(strip.fills[0].first, sggui::CRect(0, 0, 640, 450));
  EXPECT_EQ(strip.fills[0].second, rgb(platform::kColorBtnFace));
  ASSERT_EQ(strip.lines.size(), 1u);
  // One vertical line down the left edge, from y 0 to y 29, in the shadow colour.
  EXPECT_EQ(strip.lines[0], (std::array<int64_t, 5>{0, 0, 0, 29, rgb(platform::kColorBtnShadow)}));

  editor->Dispose();
  Put(u"ToolbarVisible", false);
  Open(Provider(Paragraphs(2)));
  editor->Size(sggui::CSize(640, 450));
  CRecordingGraphics gap;
  editor->Paint(gap);
  ASSERT_EQ(gap.fills.size(), 1u);
  // Without a tool bar the composite fills only the top 4 units over the full width. A larger fill
  // would paint over the area of the browser below.
  EXPECT_EQ(gap.fills[0].first, sggui::CRect(0, 0, 640, 4));
  EXPECT_TRUE(gap.lines.empty());
}

// --- the input's image, reading for other parts, navigation locations ---

// An extract input that shows an image in the editor's tab.
class CImageExtractInput : public ureappframework::CExtractEditorInput {
 public:
  CImageExtractInput() : CExtractEditorInput({}, {}, false) {}
  // The result is an untyped pointer, so it has to be converted to exactly the class asked for
  // before the type is lost. Requests for other types go on to the base class.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(ureappframework::CExtractEditorInput))
      return static_cast<CExtractEditorInput*>(this);
    return CExtractEditorInput::GetAdapter(type);
  }
  sgutil::TMngPointer<appframework::CImageDescriptor> GetImageDescriptor() override {
    return appframework::CImageDescriptor::CreateFromImage(image);
  }
  // Made with the input and kept by it, so the test can compare the editor's title image with this
  // very object.
  sgutil::TMngPointer<appframework::CImage> image{new appframework::CImage()};
};

TEST_F(DocumentEditor, TheTabShowsTheImageOfTheInput) {
  const sgutil::TMngPointer<CFakeProvider> provider = Provider(Paragraphs(2));
  SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                                     appframework::IProgressMonitor&) {
    return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
  });
  const sgutil::TMngPointer<CImageExtractInput> withImage(new CImageExtractInput());
  // Made by hand because Open would create its own plain input. No part control is made, which
  // shows that the image is in place as soon as Init returns.
  CResearchDocumentBrowserEditor shown(VoiceFactory());
  shown.Init(host.Site(), withImage.DynamicCast<appframework::IEditorInput>());
  EXPECT_EQ(shown.GetTitleImage().Get(), withImage->image.Get());
  shown.Dispose();

  Open(provider);  // an input without an image
  EXPECT_EQ(editor->GetTitleImage().Get(), nullptr);
}

TEST_F(DocumentEditor, ARangeReadForAnotherPartSpeaksItsPreludeUntilStopped) {
  Open(Provider(Paragraphs(3)));
  auto* view = static_cast<ureappframework::accessibility::IAccessibleBrowserView*>(editor.get());
  EXPECT_FALSE(view->IsReading());
  view->ReadRange(0, 120, Fenk(u"Opened document"));
  EXPECT_TRUE(view->IsReading());
  const std::vector<std::u16string> spoken = Spoken();
  ASSERT_FALSE(spoken.empty());
  // Searches within the first spoken text instead of comparing all of it, since the prelude may be
  // joined with other text in one request.
  EXPECT_NE(spoken.front().find(u"Opened document"), std::u16string::npos);
  view->StopReading();
  EXPECT_FALSE(view->IsReading());
  // The screen reader about to speak silences the reading.
  view->ReadRange(0, 120, {});
  ASSERT_TRUE(view->IsReading());
  // Raises the screen reader's request directly on its listener class. The reading stops without
  // StopReading being called on this editor.
  sgctls::accessibility::CWin32ScreenReaderImpl::CTextToSpeechListener().SpeakRequested();
  EXPECT_FALSE(view->IsReading());
  // A bookmark of the editor's own reading moves the caret there.
  editor->BookmarkReached(40, u"");
  EXPECT_EQ(Selection(), std::make_pair(40, 40));
}

// A memento of integers only, as the history keeps a location's place.
class CIntegerMemento : public appframework::IMemento {
 public:
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string&) override { return {}; }
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  // Answers false for a missing key and leaves the caller's value alone, so a default set
  // beforehand survives.
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    if (!values.contains(key)) return false;
    value = values[key];
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string& key, int32_t value) override { values[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}
  // Open to the tests, which read what a location saved and plant positions that no document
  // holds.
  std::map<std::u16string, int32_t> values;
};

TEST_F(DocumentEditor, BrowserLocationsMergeWhenTheirSelectionsTouchAndRestoreInsideTheText) {
  Open(Provider(Paragraphs(3)));
  // A location takes the selection at the moment it is made, so the selection is set first. The
  // next call moves the selection but not the earlier location.
  const auto located = [this](int32_t anchor, int32_t caret) {
    editor->GetBrowserView()->SetSelection(anchor, caret, false, false);
    return editor->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  };
  struct SRow {
    int32_t anchor, caret, otherAnchor, otherCaret;
    bool merges;
  };
  const SRow rows[] = {
      {10, 20, 20, 30, true},   // closed ranges touch
      {10, 18, 20, 30, false},  // apart
      {10, 19, 20, 30, false},  // next to each other, not touching
      {30, 20, 24, 26, true},   // reversed, holding the other
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.anchor << "-" << row.caret);
    const auto mine = located(row.anchor, row.caret);
    const auto other = located(row.otherAnchor, row.otherCaret);
    EXPECT_EQ(mine->MergeInto(other.Get()), row.merges);
    // Merging carries the values into the other location: in the first row its anchor goes from 20
    // to 10. When it is refused, the other keeps its own anchor.
    EXPECT_EQ(other->GetAnchor(), row.merges ? row.anchor : row.otherAnchor);
    mine->Dispose();
    other->Dispose();
  }
  // Another input does not merge.
  const auto mine = located(10, 20);
  const auto other = located(10, 20);
  // Both locations have the selection 10 to 20, which would merge, so the refusal can only come
  // from the differing input.
  other->SetInput(sgutil::TMngPointer<appframework::IEditorInput>(new editorfakes::CInputBase()));
  EXPECT_FALSE(mine->MergeInto(other.Get()));

  // Restored after the document shrank (the memento's place lies past the
  // end): the selection stays before the end code.
  CIntegerMemento memento;
  mine->SaveState(&memento);
  EXPECT_EQ(memento.values[CBrowserNavigationLocation::kAnchorKey], 10);
  EXPECT_EQ(memento.values[CBrowserNavigationLocation::kSelectionKey], 20);
  memento.values[CBrowserNavigationLocation::kAnchorKey] = 1000000;
  // The state is dropped before restoring, so everything used afterwards must have come from the
  // memento.
  mine->ReleaseState();
  EXPECT_FALSE(mine->IsStatePresent());
  mine->RestoreState(&memento);
  EXPECT_TRUE(mine->IsStatePresent());
  // The memento holds integers only, so the input has to be given to the location separately
  // before it is restored.
  mine->SetInput(input);
  mine->RestoreLocation();
  const int32_t length =
      static_cast<int32_t>(editor->GetContentProvider()->GetDocument()->GetTextLength());
  // Only the anchor is pulled back, from 1000000 to length - 2; the caret at 20 was valid and
  // stays. The restored selection is thus a reversed one.
  EXPECT_EQ(Selection(), std::make_pair(length - 2, 20));
  mine->Dispose();
  other->Dispose();
}

TEST_F(DocumentEditor, ARestoredLocationPutsItsCitationMarkBackInsideTheText) {
  Open(Provider(Paragraphs(3)));
  const int32_t length =
      static_cast<int32_t>(editor->GetContentProvider()->GetDocument()->GetTextLength());
  ureappframework::CResearchAnnotationModel& model = editor->GetAnnotationModel();
  struct SRow {
    const char* name;
    int32_t offset, size;
    int32_t start, end;
  };
  // Citation marks come with the input, from library data and other
  // instances.
  const SRow rows[] = {
      {"inside the text", 20, 40, 20, 60},
      {"before the text", -20, 30, 0, 10},
      {"over the end", length - 10, 100, length - 10, length},
      {"ending past the largest position", 0x7FFFFFF0, 0x40, length, length},
  };
  // The mark's ends are clamped to 0 and the full length, not to length - 2 as for selections.
  // Offset -20 with size 30 ends at 10 and keeps 0 to 10; in the last row the sum passes the
  // largest int32_t and leaves an empty mark at the end.
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    model.RemoveAllAnnotations();
    model.AddAnnotation(
        ureappframework::CreateCitationAnnotation(),
        ureappframework::PositionPointer(new appframework::CPosition(row.offset, row.size)));
    // Made while the citation mark is in the model, because the location takes over the mark's
    // range at that moment.
    const auto location =
        editor->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
    ASSERT_TRUE(location->HasCitationRange());
    // With the original mark gone, the one found after restoring can only have been put back by
    // the location.
    model.RemoveAllAnnotations();
    // Search hits and the synchronization mark are not the location's.
    model.AddAnnotation(ureappframework::CreateSearchAnnotation(),
                        ureappframework::PositionPointer(new appframework::CPosition(100, 8)));
    model.AddAnnotation(ureappframework::CreateSynchronizationAnnotation(),
                        ureappframework::PositionPointer(new appframework::CPosition(120, 0)));
    location->RestoreLocation();
    std::vector<std::pair<int32_t, int32_t>> citations;
    for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (annotation->GetType() != ureappframework::kCitationAnnotationType) continue;
      citations.emplace_back(position->GetOffset(), position->GetOffset() + position->GetLength());
    }
    EXPECT_EQ(citations, (std::vector<std::pair<int32_t, int32_t>>{{row.start, row.end}}));
    // Three are the restored citation and the two other marks: restoring may replace citations but
    // must not clear the model.
    EXPECT_EQ(model.GetAnnotationCount(), 3u) << "the search hit and the synchronization mark stay";
    location->Dispose();
  }
}

TEST_F(DocumentEditor,
       HitsAndTheSynchronizedRangeAreMarkedBehindTheTextAndACitedVerseInItsOwnColour) {
  Open(Provider(Paragraphs(3)));
  ureappframework::IResearchAnnotationModel& annotations = editor->GetAnnotationModel();
  annotations.AddAnnotation(ureappframework::CreateSearchAnnotation(),
                            ureappframework::PositionPointer(new appframework::CPosition(10, 8)));
  annotations.AddAnnotation(ureappframework::CreateSynchronizationAnnotation(),
                            ureappframework::PositionPointer(new appframework::CPosition(30, 6)));
  annotations.AddAnnotation(ureappframework::CreateCitationAnnotation(),
                            ureappframework::PositionPointer(new appframework::CPosition(50, 20)));
  const sgutil::TMngPointer<fenk::IBrowserModel> model = editor->GetBrowserView()->GetModel();
  // Keyed by start position, so the order in which the model lists its adornments does not matter.
  // The three marks start at different places and cannot overwrite each other.
  std::map<uint32_t, std::pair<bool, bool>> marks;  // start: (text colour, background)
  for (int32_t i = 0; i < model->GetTextAdornmentCount(); ++i) {
    sggui::CColorPair colours(sggui::CColor(0, 0, 0), false);
    uint32_t range[2] = {};
    model->GetTextAdornment(i, colours, range);
    marks[range[0]] = {colours.HasForeground(), colours.HasBackground()};
  }
  // Search hit and synchronized range set only a background and leave the text colour alone; the
  // citation does the opposite. The adornments are there as soon as the annotations are added.
  EXPECT_EQ(marks, (std::map<uint32_t, std::pair<bool, bool>>{
                       {10, {false, true}}, {30, {false, true}}, {50, {true, false}}}));
}

TEST_F(DocumentEditor, APlaceWithoutASelectionRestoresTheCaretToTheStartAndKeepsTheSearchMarks) {
  Open(Provider(Paragraphs(3)));
  // Moves the selection away from the start first, so that (0, 0) at the end is a result of
  // restoring and not merely the opening state.
  editor->GetBrowserView()->SetSelection(40, 90, false, false);
  const auto empty =
      editor->CreateEmptyNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  // An anchor of -1 marks a location without a selection. It must not reach the view as a
  // position, and restoring turns it into the start of the text.
  ASSERT_EQ(empty->GetAnchor(), -1);
  editor->GetAnnotationModel().AddAnnotation(
      ureappframework::CreateSearchAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(60, 8)));
  empty->SetInput(input);
  empty->RestoreLocation();
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  EXPECT_EQ(editor->GetAnnotationModel().GetAnnotationCount(), 1u) << "the search mark stays";
  empty->Dispose();
}

TEST_F(DocumentEditor, APlaceRestoredIntoAnEmptyOrOneCodeDocumentIsItsStart) {
  for (const std::vector<std::u16string>& paragraphs : {std::vector<std::u16string>{}, {u""}}) {
    SCOPED_TRACE(paragraphs.size());
    Open(Provider(paragraphs));
    // At most one code, which counts two. The usual bound of length - 2 is then 0, or even -2 for
    // an empty text, so positions 500 and 510 also need the lower bound of 0.
    ASSERT_LE(editor->GetContentProvider()->GetDocument()->GetTextLength(), 2u);
    const auto location =
        editor->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
    CIntegerMemento memento;
    memento.values[CBrowserNavigationLocation::kAnchorKey] = 500;
    memento.values[CBrowserNavigationLocation::kSelectionKey] = 510;
    location->RestoreState(&memento);
    location->RestoreLocation();
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
    location->Dispose();
    // Each round opens a new editor, so this one is disposed of and reset here. After the last
    // round the fixture's destructor finds no editor left.
    editor->Dispose();
    editor.reset();
  }
}

}  // namespace
}  // namespace researchbrowserplugin
