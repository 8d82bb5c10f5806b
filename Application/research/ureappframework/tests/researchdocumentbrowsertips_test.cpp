#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "platform/internal/wavefile.h"
#include "platform/media/waveformat.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "referenceformatfake.h"
#include "sgmmutil/waveoutdevice.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "urectls/mediaadornments.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ureappframework {
namespace browser_tips_test {
namespace {

// The four bytes come in the machine's own order, so on a little-endian machine U32(18) gives 12
// 00 00 00 in hex.
std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// A sound item: 16-bit mono samples as a WAV item holds them (the format
// record, then the samples).
struct SSound {
  // The title becomes the item's menu text, so an ampersand in it matters: see the doubled one the
  // first test expects.
  std::u16string title;
  // Raw bytes, two to a sample, so the length should be even: 6 bytes are 3 samples.
  std::string samples;
  std::string Content() const {
    // The rates must agree with each other: 8000 samples a second at 2 bytes each are 16000 bytes
    // a second. The tests build the same record again for the expected wave file, so a change here
    // has to be made there too.
    const platform::WaveFormatEx format{platform::kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0};
    // Layout: a length of 18, the 18 format bytes, the sample length, the samples. The count 18 is
    // the sum of the fields (2+2+4+4+2+2+2) and leaves out padding a compiler might add to the
    // struct. Six sample bytes thus give an item of 4+18+4+6 = 32 bytes.
    return U32(18) + std::string(reinterpret_cast<const char*>(&format), 18) +
           U32(static_cast<uint32_t>(samples.size())) + samples;
  }
};

// Serves the sounds by their place in the list, which is also their id. The content is built anew
// on each request, so a test may replace the list at any time. An index past the end makes at()
// throw std::out_of_range.
class CSoundData : public ure::IMultimediaData {
 public:
  std::vector<SSound> sounds;
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    storageKind = 0;
    majorType = minorType = thirdType = 0;
    firstText = fenk::WStringToFENK(sounds.at(index).title, 0, 0);
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t index) override {
    return static_cast<uint32_t>(sounds.at(index).Content().size());
  }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override {
    const std::string content = sounds.at(index).Content();
    // Besides answering a read past the end with 0 bytes, this keeps the unsigned subtraction
    // below from wrapping around.
    if (offset >= content.size()) return 0;
    // Cuts the request to what is left: with 32 bytes of content, a read of 100 from offset 26
    // copies 6 and returns 6.
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(content.size()) - offset);
    std::memcpy(buffer, content.data() + offset, n);
    return n;
  }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(sounds.size()); }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !sounds.empty();
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // The next index is written even when the answer is false, so a caller must go by the return
    // value.
    next = index + 1;
    return next < sounds.size();
  }
  // GetItemHeader gives the index as the id, so the lookup is just a range check: with two sounds,
  // 1 finds 1 and 2 gives -1.
  int32_t FindItemById(uint32_t id) override { return id < sounds.size() ? int32_t(id) : -1; }
};

// Gives the same entries whichever record is asked for.
class CSoundIndex : public ure::IMultimediaIndex {
 public:
  std::vector<ure::CMultimediaIndexEntry> entries;
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntries(uint32_t, std::vector<ure::CMultimediaIndexEntry>& out) override {
    // Appends and leaves what the caller already had in the list; the return value counts only the
    // entries added here.
    out.insert(out.end(), entries.begin(), entries.end());
    return uint32_t(entries.size());
  }
  uint32_t GetRecordCount() override { return 1; }
  bool GetFirstId(uint32_t&) override { return false; }
  bool GetNextId(uint32_t, uint32_t&) override { return false; }
};

class CSoundManager : public ure::IMultimediaManager {
 public:
  // Concrete types, so that a test can fill the lists through the manager. The getters hand out
  // pointers to these same two objects, so later changes are seen by whoever holds them.
  sgutil::TMngPointer<CSoundData> data{new CSoundData};
  sgutil::TMngPointer<CSoundIndex> index{new CSoundIndex};
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return true; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return index; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// A sound of the first paragraph, all at one spot.
ure::CMultimediaIndexEntry SoundAtFirstParagraph(uint32_t item) {
  ure::CMultimediaIndexEntry entry;
  entry.marker = 0;
  entry.kind = 4;
  // The only field that differs between two of these entries; with the others equal, both sounds
  // belong to one spot.
  entry.itemIndex = item;
  entry.number = 1;
  entry.lowPlacement = 1;
  return entry;
}

// One paragraph over the whole text; chapter 2, verse 3 everywhere, when
// asked, and a footnote's text from position 40 on, anchored at 10.
class CTipIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CTipIndex(int32_t length) : m_length(length) {}
  bool HasDivisionOfKind6() override { return false; }
  uint32_t GetParagraphCount() override { return 1; }
  void GetParagraph(CTextRange& paragraph, uint32_t) override {
    paragraph = CTextRange(0, 0, m_length, 1);
  }
  bool FindParagraphByNumber(int32_t, CTextRange& paragraph) override {
    GetParagraph(paragraph, 0);
    return true;
  }
  bool FindParagraph(CTextRange& paragraph, int32_t) override {
    // Any position gets the one paragraph and a positive answer, even a position beyond the text.
    GetParagraph(paragraph, 0);
    return true;
  }
  bool HasPages() override { return false; }
  uint32_t GetPageCount() override { return 0; }
  bool HasChapters() override { return chapters; }
  bool HasVerses() override { return chapters; }
  bool HasFootnotes() override { return true; }
  bool HasParagraphs() override { return false; }
  bool HasParagraphNumbers() override { return false; }
  // The limit 40 must match the one in GetFootnotesWithTextAt, or a position would count as
  // footnote text without having a footnote.
  bool IsFootnoteTextAt(int32_t position) override { return position >= 40; }
  void GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override {
    asked.push_back(position);
    // The caller's list is emptied first, so a position below 40 returns no notes rather than old
    // ones.
    notes.clear();
    if (position >= 40) notes.emplace_back(0, 0, 0, 10, 40, 20, 0, 0, 0);
  }
  bool GetDocumentDate(int32_t&, int32_t&, int32_t&) override { return false; }
  bool GetDocumentProperty2(int32_t&) override { return false; }
  bool GetDocumentProperty3(int32_t&) override { return false; }
  bool GetDocumentProperty7(int32_t&) override { return false; }
  bool GetDocumentProperty8(int32_t&) override { return false; }
  bool GetDocumentID(int32_t&) override { return false; }
  int32_t GetMainTextEnd() override { return m_length; }
  uint32_t GetChapterCount() override { return 3; }
  void GetChapter(CChapterInfo& chapter, uint32_t) override { chapter = Chapter(); }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    // Every position yields chapter 2, so the citation text cannot show which place was looked up.
    // The recorded positions can, and the thumb test compares them.
    chapterAt.push_back(position);
    exact = true;
    chapter = Chapter();
    return true;
  }
  bool FindVerse(int32_t, bool, bool& exact, CVerseInfo& verse) override {
    exact = true;
    verse = CVerseInfo(2, 3, 0, 0, m_length, 0, 0);
    return true;
  }
  CChapterInfo Chapter() const { return CChapterInfo(0, 2, 0, 5, 0, m_length, 0, 0, 0, 0); }

  // Switches chapters and verses together. As there are no pages either, false leaves a place with
  // nothing to be cited by. It is read on each call, so a test can flip it after the browser has
  // the index.
  bool chapters = true;
  std::vector<int32_t> asked;
  std::vector<int32_t> chapterAt;

 private:
  int32_t m_length;
};

// A reference format that writes chapter and verse as "c:v".
sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> ChapterVerseFormat() {
  // Puts the text between two 0xFB58 characters, the form in which each piece is handed to the
  // format.
  const auto bare = [](const std::u16string& text) {
    return fenk::CFENKString{0xFB58} + fenk::WStringToFENK(text, 0, 0) + fenk::CFENKString{0xFB58};
  };
  sgutil::TMngPointer<ureapputil_test::CReferenceFormatFake> format(
      new ureapputil_test::CReferenceFormatFake());
  format->SetSeparator(fenk::CFENKString(1, 0xFB61));
  format->SetDefaultParts({10, 11});
  format->Set(10, 3, {bare(u"-")});
  format->Set(11, 15, {bare(u":")});
  format->Set(11, 3, {bare(u"-")});
  return format.DynamicCast<ure::IPublicationReferenceFormatInfo>();
}

// Takes the place of the popup menu: records what would be shown and where, then answers at once
// with a preset choice.
class CMenuShell : public ITargetMenuShell {
 public:
  int32_t TrackTargetMenu(const std::vector<std::u16string>& shown, platform::Point at) override {
    items = shown;
    point = at;
    ++shows;
    // Runs after the recording and before the answer, as if something happened while the user had
    // the menu open. It may replace the browser's content or destroy the browser, but not this
    // shell, which the fixture owns.
    if (whileOpen) whileOpen();
    return choice;
  }
  // Counted from zero, so the default picks the second item; -1 stands for a menu dismissed
  // without a choice.
  int32_t choice = 1;
  int shows = 0;
  platform::Point point{0, 0};
  std::function<void()> whileOpen;
  std::vector<std::u16string> items;
};

// Plays every sound it is asked for on the wave-out device.
class CSoundHandler : public CResearchDocumentEditorOpenHandler {
 public:
  CSoundHandler()
      : CResearchDocumentEditorOpenHandler(
            u"doc", u"image", u"html",
            sgutil::TMngPointer<sgmmutil::CWaveOutDevice>(new sgmmutil::CWaveOutDevice), false,
            platform::kNoWindow) {}
  void PlayAudioItem(const ManagerPointer& manager, int32_t item) override {
    // Noted before the base class plays the item, so the list holds what was asked for, whatever
    // the device then does.
    played.push_back(item);
    CResearchDocumentEditorOpenHandler::PlayAudioItem(manager, item);
  }
  std::vector<int32_t> played;
};

// Holds the window, the browser and the fakes for one test. Members are destroyed in reverse
// order, so the session, declared first, outlasts the others, and the shell outlasts the browser
// that points to it.
class BrowserTips : public ::testing::Test {
 protected:
  BrowserTips() : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
    }
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, 600, 400, platform::kNoWindow, 0, 0, nullptr);
    browser = std::make_unique<CResearchDocumentBrowser>(false);
    // A constructor cannot use the fatal ASSERT macros, so a failed Create is reported here and
    // the body still runs on.
    EXPECT_TRUE(browser->Create(3, parent, {}, 10, false, 0, 0, sggui::CRect(0, 0, 600, 400),
                                sggui::CRect(8, 6, 8, 6)));
    browser->SetTargetMenuShell(&shell);
  }
  ~BrowserTips() override {
    // The browser was created inside the parent window, so it goes first. A test may already have
    // destroyed it; resetting an empty pointer does nothing.
    browser.reset();
    platform::DestroyWindow(parent);
  }

  // Builds the content but does not show it: the caller can still change it before SetContent.
  CResearchDocumentBrowser::SContent Content(const std::u16string& text) {
    CResearchDocumentBrowser::SContent content;
    content.document =
        sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument({text}));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    // Each call replaces the fixture's index, and the content shares the new one. Settings such as
    // index->chapters must therefore be made after this call, or they land on the previous index.
    index.Reset(new CTipIndex(static_cast<int32_t>(content.document->GetTextLength())));
    content.index = index;
    content.documentId = 3;
    return content;
  }
  // Two sounds at one spot: one multimedia marker.
  void ShowTwoSounds(IResearchDocumentOpenHandler* handler) {
    // The two sounds differ in length and bytes, so the written wave file shows which one was
    // played. The second has no zero byte, which would end the literal early.
    manager->data->sounds = {{u"Bells & horns", std::string(64, '\x11')},
                             {u"Choir", "\x01\x02\x03\x04\x05\x06"}};
    manager->index->entries = {SoundAtFirstParagraph(0), SoundAtFirstParagraph(1)};
    CResearchDocumentBrowser::SContent content = Content(u"Listen to this.");
    content.firstSource = manager;
    content.openHandler = handler;
    browser->SetContent(content);
    urectls::CMultimediaBrowserModelAdapter* model = browser->GetMultimediaModel();
    ASSERT_NE(model, nullptr);
    // The graphic ids are found by the type of their adornment. Where several graphics are of one
    // type, the last one's id is kept.
    for (int32_t id = 0; id < model->GetGraphicCount(); ++id) {
      if (model->GetGraphicAdornment(id).DynamicCast<urectls::CMultimediaAdornment>() != nullptr)
        listId = id;
      if (model->GetGraphicAdornment(id).DynamicCast<urectls::CAudioAdornment>() != nullptr)
        soundId = id;
    }
    ASSERT_NE(listId, -1);
    ASSERT_NE(soundId, -1);
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  platform::WindowHandle parent = platform::kNoWindow;
  CMenuShell shell;
  std::unique_ptr<CResearchDocumentBrowser> browser;
  sgutil::TMngPointer<CSoundManager> manager{new CSoundManager};
  sgutil::TMngPointer<CTipIndex> index;
  int32_t listId = -1;
  int32_t soundId = -1;
};

TEST_F(BrowserTips, AMarkerOfTwoSoundsOffersBothAndTheSecondPlaysItsSamples) {
  // Declared before the setting and the handler, so the folder is removed only after both are
  // gone.
  const testenvironment::CTemporaryFolder folder;
  const std::string path = folder.Native("sound.wav").string();
  // Sends wave-out sound to a file in the folder, so that the test can compare the bytes played.
  // It is in place before the handler makes its device.
  testenvironment::CScopedWaveOutSetting setting("file:" + path);
  CSoundHandler handler;
  ShowTwoSounds(&handler);

  EXPECT_TRUE(browser->OnGraphicMouseDown(listId, sggui::CPoint(2, 3)));
  // In a menu text a single ampersand marks the access key, so the title's "&" must arrive doubled
  // to be shown as itself.
  EXPECT_EQ(shell.items, (std::vector<std::u16string>{u"Bells && horns", u"Choir"}));
  // The press is given relative to the graphic, the menu point in screen coordinates: add the
  // graphic's corner, then convert from the browser's window. ClientToScreen changes the point in
  // place.
  const sggui::CRect bounds = browser->GetView()->GetGraphicBounds(listId);
  platform::Point expected{bounds.x + 2, bounds.y + 3};
  platform::ClientToScreen(browser->GetHookedWindow(), expected);
  EXPECT_EQ(shell.point.x, expected.x);
  EXPECT_EQ(shell.point.y, expected.y);
  // The preset choice 1 is the second sound. This is fatal because waiting for the file makes no
  // sense if another item was played.
  ASSERT_EQ(handler.played, (std::vector<int32_t>{1}));

  const platform::WaveFormatEx format{platform::kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0};
  const std::string wave =
      platform::internal::WaveFileHeader(format, 6) + "\x01\x02\x03\x04\x05\x06";
  // Compares the whole file, so one that is still being written does not pass; messages are pumped
  // until it matches.
  const auto written = [&] { return folder.Get("sound.wav") == wave; };
  EXPECT_TRUE(testsupport::PumpUntil(written)) << folder.Get("sound.wav").size();

  // Pressed without a place: below the selection's anchor.
  shell.choice = -1;
  EXPECT_TRUE(browser->OnGraphicMouseDown(listId, sggui::CPoint(-1, -1)));
  const sggui::CRect caret =
      browser->GetView()->GetCaretRect(browser->GetView()->GetSelectionCaret());
  // Expected 5 to the right of the caret and 5 below its bottom edge: a caret at (8, 6) of height
  // 16 gives (13, 27) before the change to screen coordinates.
  platform::Point below{caret.x + 5, caret.y + caret.height + 5};
  platform::ClientToScreen(browser->GetHookedWindow(), below);
  EXPECT_EQ(shell.point.x, below.x);
  EXPECT_EQ(shell.point.y, below.y);
  EXPECT_EQ(handler.played.size(), 1u) << "a dismissed menu plays nothing";
}

TEST_F(BrowserTips,
       SelectingAMarkerOpensNothingASoundPlaysAndAMenuThatChangesOrTakesTheBrowserPlaysNothing) {
  // This test counts the calls to the handler and needs no sound data, so no file is set up.
  testenvironment::CScopedWaveOutSetting setting("null");
  CSoundHandler handler;
  ShowTwoSounds(&handler);
  // Selecting is handled, yet unlike a press it brings up no menu for the marker.
  EXPECT_TRUE(browser->OnGraphicSelected(listId, sggui::CPoint(1, 1)));
  EXPECT_EQ(shell.shows, 0);
  EXPECT_TRUE(handler.played.empty());
  // The record of one of the items (a part of the marker) plays itself.
  EXPECT_TRUE(browser->OnGraphicSelected(soundId, sggui::CPoint(1, 1)));
  EXPECT_EQ(handler.played.size(), 1u);

  // The menu still answers 1, a valid choice. It must be dropped all the same, because the items
  // it was offered for are no longer the browser's.
  shell.whileOpen = [&] { browser->SetContent(Content(u"Other content.")); };
  EXPECT_TRUE(browser->OnGraphicMouseDown(listId, sggui::CPoint(1, 1)));
  EXPECT_EQ(shell.shows, 1);
  EXPECT_EQ(handler.played.size(), 1u);

  // The browser taken away while its menu is open: nothing plays, and
  // nothing of the browser is touched afterwards.
  ShowTwoSounds(&handler);
  // Kept for the call alone: the callback empties the unique_ptr and destroys the object while its
  // method is still running. Afterwards only the shell and the handler are read.
  CResearchDocumentBrowser* const pressed = browser.get();
  shell.whileOpen = [&] { browser.reset(); };
  EXPECT_TRUE(pressed->OnGraphicMouseDown(listId, sggui::CPoint(1, 1)));
  EXPECT_EQ(shell.shows, 2);
  EXPECT_EQ(handler.played.size(), 1u);
}

// Needs no fixture, since RemoveIndexLinks is static and works on the list it is given.
TEST(BrowserTipsLinks, RemoveIndexLinksDropsKindSevenAndKeepsTheOrder) {
  const auto link = [](uint32_t start, int32_t kind) {
    return fenk::CTextLink(start, start + 2, kind, 0);
  };
  // Covers an empty list, one that loses everything, and kind 7 at the front, in the middle and
  // twice in a row at the end. In the third case the kinds 0, 7, 3, 7, 7 start at 0, 2, 4, 6, 8,
  // so 0 and 4 remain.
  const struct {
    std::vector<fenk::CTextLink> links;
    std::vector<uint32_t> kept;  // starts
  } cases[] = {
      {{}, {}},
      {{link(0, 7)}, {}},
      {{link(0, 0), link(2, 7), link(4, 3), link(6, 7), link(8, 7)}, {0, 4}},
      {{link(0, 7), link(2, 1)}, {2}},
  };
  for (const auto& c : cases) {
    std::vector<fenk::CTextLink> links = c.links;
    CResearchDocumentBrowser::RemoveIndexLinks(links);
    std::vector<uint32_t> starts;
    for (const fenk::CTextLink& each : links) starts.push_back(each.GetStart());
    EXPECT_EQ(starts, c.kept);
  }
}

TEST_F(BrowserTips, TheThumbsPlaceIsShownAsItsCitationOnlyWithChaptersAndFromAFootnotesAnchor) {
  CResearchDocumentBrowser::SContent content =
      Content(u"In the beginning was the word, and more text follows here.");
  content.referenceFormat = ChapterVerseFormat();
  // Must follow Content, which made this index. The browser shares it, so setting it to true
  // further down takes effect without another SetContent.
  index->chapters = false;
  browser->SetContent(content);
  browser->ScrollTrack(12);
  EXPECT_TRUE(browser->GetToolTipText().empty()) << "neither pages nor chapters";
  EXPECT_FALSE(browser->GetStandardToolTip().IsTipVisible());

  index->chapters = true;
  const platform::Rect area = platform::GetWorkArea();
  platform::SetCursorPos(area.left + 3, area.top + 300);
  // An odd place is read as the even one before it; a place in a
  // footnote's text as the footnote's anchor.
  for (const auto& [thumb, cited] : {std::pair{13, 12}, std::pair{45, 10}}) {
    index->chapterAt.clear();
    browser->ScrollTrack(thumb);
    ASSERT_FALSE(index->chapterAt.empty());
    // The first lookup is the one compared; later ones for the same thumb are left open.
    EXPECT_EQ(index->chapterAt.front(), cited) << thumb;
  }
  const std::u16string shown = browser->GetToolTipText();
  // Searched for rather than compared, so the tip may hold more than the citation.
  EXPECT_NE(shown.find(u"2:3"), std::u16string::npos)
      << std::string(shown.begin(), shown.end()) << shown.size();
  EXPECT_TRUE(browser->GetStandardToolTip().IsTipVisible());
  // Near the work area's left edge the tip starts at the edge.
  platform::Rect tip;
  platform::GetWindowRect(browser->GetStandardToolTip().GetHandle(), tip);
  EXPECT_EQ(tip.left, area.left);
  EXPECT_EQ(browser->GetStandardToolTip().GetShownText(), shown);
  // A jump of the scroll bar takes the tip away; drag after drag, the one
  // tool is moved and shown again, never added anew.
  for (int drag = 0; drag < 100; ++drag) {
    int32_t moved = 0;
    browser->ScrollTo(0, moved);
    EXPECT_FALSE(browser->GetStandardToolTip().IsTipVisible());
    // The thumb runs from 0 to 198, well past the end of the text. The index answers those places
    // too, treating everything from 40 on as footnote text, so the last drag still leaves a tip to
    // show.
    browser->ScrollTrack(2 * drag);
  }
  EXPECT_EQ(browser->GetStandardToolTip().GetToolCount(), 1u);
  EXPECT_TRUE(browser->GetStandardToolTip().IsTipVisible());
}

TEST_F(BrowserTips, ReadingTheLinkAtTheCaretSkipsPublicationIndexLinks) {
  CResearchDocumentBrowser::SContent content = Content(u"Chapter 3 opens here.");
  // Only a kind-7 link over the caret.
  content.links = sgutil::TMngPointer<fenk::ITextLinkProvider>(
      new printfixture::CFakeLinkProvider({fenk::CTextLink(0, 20, 7, 0)}));
  content.index.Reset(new CTipIndex(static_cast<int32_t>(content.document->GetTextLength())));
  browser->SetContent(content);
  // An empty selection at 4, well inside the link from 0 to 20. It is set after SetContent, so
  // that it applies to the new text.
  browser->GetView()->SetSelection(4, 4, false, false);
  browser->ReadLink();
  // With the only link at the caret being of kind 7, there is nothing to read and no reading
  // starts.
  EXPECT_FALSE(browser->IsReading());
}

}  // namespace
}  // namespace browser_tips_test
}  // namespace ureappframework
