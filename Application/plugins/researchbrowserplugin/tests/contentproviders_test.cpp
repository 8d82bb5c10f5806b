/*
 * Checks what CreateBrowserContentProvider makes of different editor inputs: paths, a reference
 * with a path, extracts, daily texts, and inputs that answer no kind. The path tests write
 * generated files into a temporary folder and look at the resulting provider or at the exception.
 * The extract tests swap in a maker through SetExtractProviderMaker and watch the main window and
 * progress dialog through their window handles, since the main window must come back however the
 * extract ends. The last test leaves providers aside and compares how two link style classes pick
 * up a changed colour setting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "appframework/parts/editorsite.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/extractprogressmonitor.h"
#include "researchbrowserplugin/linkstyleinfo.h"
#include "researchbrowserplugin/pathbrowsercontentprovider.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/progressdialog.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "testenvironment/messageof.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/dailytextcontentprovider.h"
#include "ureappframework/content/tests/dailytextfakes.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CInputBase;
using editorfakes::CPathInput;
using editorfakes::CReferenceAndPathInput;

// Codes of a short text, then the end code.
const std::u16string kCodes = {0x0830, 0x0831, 0xFB61, 0x0832, 0x0833, 0xFB68, 0xFB6A};

// GetTextLength is halved to size the buffer in 16-bit units, so the seven codes of kCodes, 14
// bytes, need seven units. ReadText is given the capacity in units and a start of 0, and its
// result trims the string to what was actually read, so a short read shows up as a difference in
// the comparison.
std::u16string ReadAll(fenk::IDocument& document) {
  std::u16string text(document.GetTextLength() / 2, u'\0');
  text.resize(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), 0));
  return text;
}

// Members are destroyed in reverse order, so the folder goes first and the session outlives it.
class PathContent : public plugintest::PluginTest {
 protected:
  PathContent() : session(fenksystem::kTestSessionName) {}
  // Returns the path in the form the inputs expect, so a test can pass the result straight to
  // CPathInput.
  std::u16string Write(std::string_view name, const std::string& bytes) {
    folder.Put(name, bytes);
    return folder.Windows(name);
  }
  printfixture::CPrintSession session;
  testenvironment::CTemporaryFolder folder;
};

TEST_F(PathContent, AFENKFileShowsItsTextWithoutResearchDataOrAdornments) {
  const std::u16string path =
      Write("text.fenk", fenkdocument::CDocumentWriter().SetText(kCodes).Build());
  CPathInput input(path);
  const auto provider = CreateBrowserContentProvider(nullptr, &input);
  // The location description and value translation are asked of the concrete type, hence the cast.
  // The ASSERT ends the test before a null pointer could be used.
  auto* pathProvider = dynamic_cast<CPathBrowserContentProvider*>(provider.Get());
  ASSERT_NE(pathProvider, nullptr);
  EXPECT_EQ(ReadAll(*provider->GetDocument()), kCodes);
  EXPECT_FALSE(provider->HasResearchObjectsProvider());
  EXPECT_FALSE(provider->HasLibrary());
  EXPECT_EQ(provider->GetResearchObjectsProvider().Get(), nullptr);
  EXPECT_EQ(provider->GetDocumentIndex().Get(), nullptr);
  EXPECT_EQ(provider->GetDocumentId(), -1);
  EXPECT_TRUE(pathProvider->GetFirstLocationDescription(0, 4).empty());
  // Content without research objects answers the value itself.
  EXPECT_EQ(pathProvider->TranslateValue(7), 7);

  // The provider is handed a finished model and returns the one to use. Adding an adornment to
  // that result must leave the count at 0, which shows that the provider's model drops adornments.
  const sgutil::TMngPointer<fenk::IBrowserModel> model =
      provider->CreateBrowserModel(sgutil::TMngPointer<fenk::IBrowserModel>(
          new fenk::CBrowserModel(sgutil::TMngPointer<fenk::IBrowserDocument>(
                                      new printfixture::CTextDocument({u"In the beginning"})),
                                  {})));
  model->AddTextAdornment(sggui::CColorPair(sggui::CColor(255, 255, 0), true), 0, 4);
  EXPECT_EQ(model->GetTextAdornmentCount(), 0);
}

TEST_F(PathContent, FilesThatAreNoReadableFENKDocumentAreRefusedNamingThePath) {
  std::string damaged = fenkdocument::CDocumentWriter().SetText(kCodes).Build();
  // XOR with 0x40 flips exactly one bit, so the byte differs from the original whatever its value
  // was, and the file length stays the same.
  damaged[123] = static_cast<char>(damaged[123] ^ 0x40);  // inside the signature
  const std::string whole = fenkdocument::CDocumentWriter().SetText(kCodes).Build();
  struct SRow {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Each row is built to get past the checks before the one it names. The 4096 bytes of notes.txt
  // are long enough for a header, so the signature is what fails. The files cut at 600 and 512
  // bytes still hold the intact signature and fail later. The language rows are complete documents
  // with one header field replaced: 0x7000 is reported as 28672, and 0xFFFF as 65535 rather than
  // -1, so the number is treated as unsigned.
  const SRow rows[] = {
      {"short.fenk", std::string(100, 'x'), "shorter than a document header"},
      {"notes.txt", std::string(4096, 'a'), "no FENK signature"},
      {"damaged.fenk", damaged, "no FENK signature"},
      {"cut.fenk", whole.substr(0, 600), "is no FENK document"},
      {"header.fenk", whole.substr(0, 512), "is no FENK document"},
      {"language.fenk",
       fenkdocument::CDocumentWriter()
           .SetArea(34, fenkdocument::U16(0x7000))
           .SetText(kCodes)
           .Build(),
       "unknown language 28672"},
      {"none.fenk",
       fenkdocument::CDocumentWriter()
           .SetArea(34, fenkdocument::U16(0xFFFF))
           .SetText(kCodes)
           .Build(),
       "unknown language 65535"},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    CPathInput input(Write(row.name, row.bytes));
    const std::string message = testenvironment::MessageOf<CPathDocumentFormatException>(
        [&input] { CreateBrowserContentProvider(nullptr, &input); });
    EXPECT_NE(message.find(row.name), std::string::npos) << message;
    EXPECT_NE(message.find(row.reason), std::string::npos) << message;
  }
  // This name was never written to the folder. A file that can't be opened raises the stream's own
  // exception, not the format exception of the rows above.
  CPathInput missing(folder.Windows("missing.fenk"));
  EXPECT_THROW(CreateBrowserContentProvider(nullptr, &missing),
               sgutil::CFileStreamOpenFailedException);
}

TEST_F(PathContent, TheFirstKindTheInputAnswersChoosesTheProvider) {
  const std::u16string path =
      Write("text.fenk", fenkdocument::CDocumentWriter().SetText(kCodes).Build());
  // A document reference comes before a path: its provider is made (and
  // refuses a reference without research objects).
  CReferenceAndPathInput both(path);
  // The exception's source tells which provider refused. Had the path been tried first, the valid
  // file would have opened without an exception.
  EXPECT_EQ(testenvironment::SourceOf<sgutil::CException>(
                [&both] { CreateBrowserContentProvider(nullptr, &both); }),
            u"researchdocumentreferencecontentprovider");
  // An input that answers no kind, like a null input, gives an empty pointer instead of an
  // exception, so callers have to test the result.
  CInputBase unknown;
  EXPECT_EQ(CreateBrowserContentProvider(nullptr, &unknown).Get(), nullptr);
  EXPECT_EQ(CreateBrowserContentProvider(nullptr, nullptr).Get(), nullptr);
}

// --- the extract's progress ---

class ExtractProgress : public plugintest::PluginTest {
 protected:
  // The maker is set through a free function and so outlasts a single test. Resetting it here
  // keeps a later test from calling a lambda whose captured locals are gone.
  ~ExtractProgress() override { SetExtractProviderMaker({}); }
  editorfakes::CEditorHost host;
};

TEST_F(ExtractProgress, AnExtractThatFailsWhileItIsMadeLeavesTheMainWindowEnabled) {
  const platform::WindowHandle main = host.shell.GetHandle();
  bool disabledMeanwhile = false;
  platform::WindowHandle dialog = platform::kNoWindow;
  // The return type is spelled out because the body only throws; without it the lambda would be
  // deduced to return void.
  SetExtractProviderMaker(
      [&](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
          appframework::IProgressMonitor& monitor)
          -> sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> {
        monitor.BeginTask(u"extract", 10);
        disabledMeanwhile = !platform::IsWindowEnabled(main);
        auto* progress = dynamic_cast<CExtractProgressMonitor*>(&monitor);
        // Only the handle is kept, because the test looks at it after the exception has ended the
        // call that supplied the monitor.
        if (progress != nullptr && progress->GetDialog() != nullptr)
          dialog = progress->GetDialog()->GetHandle();
        throw std::runtime_error("the library went away");
      });
  ureappframework::CExtractEditorInput input({}, {}, false);
  EXPECT_THROW(CreateBrowserContentProvider(host.site.Get(), &input), std::runtime_error);
  EXPECT_TRUE(disabledMeanwhile);
  // Without this check the IsWindow test below would prove nothing, as it would also pass if no
  // dialog had ever been recorded.
  EXPECT_NE(dialog, platform::kNoWindow);
  EXPECT_TRUE(platform::IsWindowEnabled(main));
  EXPECT_FALSE(platform::IsWindow(dialog));
}

TEST_F(ExtractProgress, TheDialogShowsAbsolutePositionsAndDoneGivesTheWindowBack) {
  const platform::WindowHandle main = host.shell.GetHandle();
  CExtractProgressMonitor monitor(main);
  EXPECT_EQ(monitor.GetDialog(), nullptr) << "no window before the task begins";
  monitor.BeginTask(u"extract", 10);
  ASSERT_NE(monitor.GetDialog(), nullptr);
  EXPECT_EQ(monitor.GetDialog()->GetTitle(), u"Dokument wird erstellt...");
  EXPECT_FALSE(platform::IsWindowEnabled(main));
  // Worked takes a position, not an increment: after 3 and then 5 the dialog stands at 5, not 8.
  // InternalWorked cuts off the fraction, so 7.9 gives 7.
  monitor.Worked(3);
  monitor.Worked(5);
  EXPECT_EQ(monitor.GetDialog()->GetCurrentStep(), 5);
  monitor.InternalWorked(7.9);
  EXPECT_EQ(monitor.GetDialog()->GetCurrentStep(), 7);
  EXPECT_FALSE(monitor.IsCanceled());
  // The handle must be fetched before Done, which destroys the dialog window.
  const platform::WindowHandle dialog = monitor.GetDialog()->GetHandle();
  monitor.Done();
  EXPECT_TRUE(platform::IsWindowEnabled(main));
  EXPECT_FALSE(platform::IsWindow(dialog));
  monitor.Done();  // a second Done changes nothing
  EXPECT_TRUE(platform::IsWindowEnabled(main));
}

TEST_F(ExtractProgress, WithoutAnotherMakerTheExtractPageMakesTheProvider) {
  // The extract page refuses an input without research objects: its own
  // refusal shows it was asked, and the main window is given back.
  ureappframework::CExtractEditorInput input({}, {}, false);
  // No maker is set in this test, so it relies on the fixture's destructor having cleared the one
  // from an earlier test.
  EXPECT_EQ(testenvironment::SourceOf<sgutil::CException>(
                [&] { CreateBrowserContentProvider(host.site.Get(), &input); }),
            u"extractcontentprovider");
  EXPECT_TRUE(platform::IsWindowEnabled(host.shell.GetHandle()));
}

// --- the daily text ---

class DailyTextContent : public plugintest::PluginTest {
 protected:
  DailyTextContent() : session(fenksystem::kTestSessionName) {}
  printfixture::CPrintSession session;
};

TEST_F(DailyTextContent, TheOtherDatesOpenInTheEditorThatShowsThePage) {
  sgutil::TMngPointer<ureappframework::daily_fakes::CDailyObjects> objects(
      new ureappframework::daily_fakes::CDailyObjects(0));
  ureappframework::CDailyTextEditorInput input(
      objects, ureappframework::daily_fakes::Day(2011, 1, 3, 1), 0, 0, 0);
  // The workbench's document editor: the next day opens there, not in an
  // editor of the default id.
  appframework::internal::CEditorSite site(nullptr, nullptr, nullptr, kDocumentEditorId,
                                           u"Research Document Browser", kPluginId, {});
  // The same input is used for both providers, so the site is the only difference between them:
  // its id is taken over here, while the call without a site falls back to the default.
  const auto shown = CreateBrowserContentProvider(&site, &input);
  auto* daily = dynamic_cast<ureappframework::CDailyTextBrowserContentProvider*>(shown.Get());
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(daily->GetEditorId(), kDocumentEditorId);
  // Made without a part, the page keeps the default id.
  const auto alone = CreateBrowserContentProvider(nullptr, &input);
  auto* unplaced = dynamic_cast<ureappframework::CDailyTextBrowserContentProvider*>(alone.Get());
  ASSERT_NE(unplaced, nullptr);
  EXPECT_EQ(unplaced->GetEditorId(), ureappframework::kDailyTextEditorId);
}

// --- link colours ---

using LinkStyles = plugintest::PluginTest;

TEST_F(LinkStyles, StateFourShowsInTheWindowTextColourAndReloadFollowsTheStore) {
  // Read at run time because the window text colour depends on the Windows settings of the machine
  // running the test.
  const sggui::CColor windowText =
      sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));
  CLinkStyleInfo text;
  CImageLinkStyleInfo image;
  // State 4 is left out here and checked after the loop: its normal colour comes from the system,
  // while its hovered colour matches the other states.
  for (const int32_t state : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(state);
    EXPECT_EQ(text.GetLinkColors(state).GetNormal().GetForeground().GetValue(), 0x008080u);
    EXPECT_EQ(text.GetLinkColors(state).GetHovered().GetForeground().GetValue(), 0x0000FFu);
    EXPECT_EQ(text.GetLinkColors(state).GetFlagged().GetForeground().GetValue(), 0x808080u);
    EXPECT_EQ(image.GetStyle(state).GetColor(2).GetValue(), 0x008080u);
  }
  EXPECT_EQ(text.GetLinkColors(4).GetNormal().GetForeground().GetValue(), windowText.GetValue());
  EXPECT_EQ(text.GetLinkColors(4).GetHovered().GetForeground().GetValue(), 0x0000FFu);
  EXPECT_EQ(image.GetStyle(4).GetColor(2).GetValue(), windowText.GetValue());

  // The order matters: the text colours are read once before Reload, still giving 0x008080, and
  // once after it, giving 0x112233. The picture styles need no reload.
  Put(u"UnvisitedLinkTextColorRGB", 0x112233);
  EXPECT_EQ(image.GetStyle(0).GetColor(2).GetValue(), 0x112233u) << "pictures follow at once";
  EXPECT_EQ(text.GetLinkColors(0).GetNormal().GetForeground().GetValue(), 0x008080u)
      << "until reloaded";
  text.Reload();
  EXPECT_EQ(text.GetLinkColors(0).GetNormal().GetForeground().GetValue(), 0x112233u);
}

}  // namespace
}  // namespace researchbrowserplugin
