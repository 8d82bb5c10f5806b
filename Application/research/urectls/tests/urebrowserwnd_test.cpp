// On a real display: a 600 × 400 research browser window over three
// paragraphs with a lone audio marker and a picture with an image map (a
// square region 0 and a circle region 1). The pointer over the marker
// gives the link cursor and, after the delay, the marker's item text in
// the tooltip; over the picture the arrow; over the circle its text;
// leaving hides the tip.

#include "urectls/urebrowserwnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/multimedia/imultimediamanager.h"
#include "urectls/imageadornment.h"
#include "urectls/mediaadornments.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace urectls::urebrowserwndtest {
namespace {

// Screen position of the host window. The saved picture of the tooltip needs it to turn screen
// coordinates into host ones.
constexpr int32_t kLeft = 160;
constexpr int32_t kTop = 120;
// The id given to SetDocument with the media, and the only one for which CEntryIndex returns
// entries.
constexpr int32_t kDocumentId = 7;

// The paragraphs of the shown document by number (1 to 3), as the index of
// the document would give them.
class CParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  // Takes one more offset than there are paragraphs: each paragraph runs from its own offset to
  // the next, and the last offset only closes the text. Four offsets make three paragraphs. The
  // list must be ascending and hold at least one entry, since the count is its size minus one.
  explicit CParagraphIndex(std::vector<int32_t> starts) : m_starts(std::move(starts)) {}
  uint32_t GetParagraphCount() override { return uint32_t(m_starts.size() - 1); }
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    // With four offsets, index 2 is the last valid one; index 3 would have no end to measure its
    // length against.
    if (index + 1 >= m_starts.size()) throw std::out_of_range("paragraph");
    paragraph = CTextRange(int32_t(index), m_starts[index], m_starts[index + 1] - m_starts[index],
                           int32_t(index) + 1);
  }
  bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) override {
    // Numbers start at 1 while indexes start at 0, so number 3 of three paragraphs maps to index
    // 2, and 0 or 4 is refused.
    if (number < 1 || size_t(number) >= m_starts.size()) return false;
    GetParagraph(paragraph, uint32_t(number - 1));
    return true;
  }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    for (uint32_t k = 0; k + 1 < m_starts.size(); ++k) {
      // Ends are exclusive: a position equal to a paragraph's end belongs to the next paragraph,
      // and one at or past the last offset finds nothing.
      if (position < m_starts[k + 1]) {
        GetParagraph(paragraph, k);
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<int32_t> m_starts;
};

// Items with their descriptions (the second text is what the tip shows).
class CDescribedData : public tests::CFakeMultimediaData {
 public:
  std::map<uint32_t, std::u16string> descriptions;
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // The base call comes first because it clears both texts; a description set before it would be
    // lost. Items without a description keep the empty text.
    tests::CFakeMultimediaData::GetItemHeader(index, storageKind, majorType, minorType, thirdType,
                                              firstText, secondText, id);
    const auto found = descriptions.find(index);
    if (found != descriptions.end()) secondText = found->second;
  }
};

class CEntryIndex : public ure::IMultimediaIndex {
 public:
  std::vector<ure::CMultimediaIndexEntry> entries;
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntries(uint32_t id, std::vector<ure::CMultimediaIndexEntry>& out) override {
    if (id != kDocumentId) return 0;
    // Appends to what the caller already holds instead of replacing it, and returns just the
    // number added here.
    out.insert(out.end(), entries.begin(), entries.end());
    return uint32_t(entries.size());
  }
  uint32_t GetRecordCount() override { return 1; }
  bool GetFirstId(uint32_t&) override { return false; }
  bool GetNextId(uint32_t, uint32_t&) override { return false; }
};

class CManager : public ure::IMultimediaManager {
 public:
  // Public so that the fixture can fill them in place. GetData and GetIndex hand out these same
  // objects, so the items and entries must be set before the browser is given the manager.
  sgutil::TMngPointer<CDescribedData> data{new CDescribedData};
  sgutil::TMngPointer<CEntryIndex> index{new CEntryIndex};
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return true; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return index; }
  // Goes together with GetDictionary returning an empty pointer.
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// An entry placing the item at the start of a paragraph.
ure::CMultimediaIndexEntry AtParagraph(uint32_t item, uint16_t paragraph) {
  ure::CMultimediaIndexEntry entry;
  entry.marker = 0;
  entry.kind = 4;
  entry.itemIndex = item;
  // The paragraph number counts from 1, unlike the item index, which counts from 0.
  entry.number = paragraph;
  entry.subNumber = 0;
  entry.highPlacement = 0;
  entry.lowPlacement = 0;
  // Differs for each item, so that entries stay distinct: item 0 gets 40 and item 1 gets 41.
  entry.value = 40 + item;
  return entry;
}

// The window, with the texts handed to its tooltip listener recorded.
class CRecordingBrowserWnd : public CUREBrowserWnd {
 public:
  CRecordingBrowserWnd() : CUREBrowserWnd(false, nullptr) {}
  void ShowContextText(const sggui::CPoint& point, int32_t first, int32_t second,
                       const fenk::CFENKString& text) override {
    // Recorded before the base class gets the text, so a test that has seen the tip become visible
    // can already read the text that caused it.
    texts.push_back(text);
    CUREBrowserWnd::ShowContextText(point, first, second, text);
  }
  std::vector<fenk::CFENKString> texts;
};

class CLinkColors : public fenk::ITextLinkStyleInfo {
 public:
  // The argument is ignored, so every query gets the same four colours. The reference stays valid
  // as long as this object lives.
  const sggui::CLinkColors& GetLinkColors(int32_t) override { return m_colors; }

 private:
  sggui::CLinkColors m_colors{sggui::CColorPair(sggui::CColor(0xC0, 0, 0), false),
                              sggui::CColorPair(sggui::CColor(0, 0, 0xC0), false),
                              sggui::CColorPair(sggui::CColor(0, 0x70, 0), false),
                              sggui::CColorPair(sggui::CColor(0x70, 0, 0x70), false)};
};

// Pastes the tip over a copy of the host's picture. The tooltip is captured separately from its
// own window, so the two are joined by their screen rectangles.
platform::Image Compose(const platform::Rect& hostRect, const platform::Image& host,
                        const platform::Rect& tipRect, const platform::Image& tip) {
  platform::Image screen = host;
  for (uint32_t y = 0; y < tip.height; ++y) {
    for (uint32_t x = 0; x < tip.width; ++x) {
      // Signed 64-bit values let a tip that starts left of or above the host give negative
      // coordinates instead of wrapping. With the host at 160 and the tip at 150, the first ten
      // columns map to -10 to -1 and are dropped by the check below.
      const int64_t sx = int64_t{tipRect.left} - hostRect.left + x;
      const int64_t sy = int64_t{tipRect.top} - hostRect.top + y;
      if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height) {
        screen.pixels[size_t(sy) * screen.width + size_t(sx)] = tip.At(x, y);
      }
    }
  }
  return screen;
}

// The sample unit's session stays open for the whole program (see
// fenksession.h): the viewers' players live in it.
class UREBrowserWnd : public ::testing::Test {
 protected:
  UREBrowserWnd() {
    // Comes first, before any font, style or window is made.
    tests::OpenFenkSession();
    host = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                    kLeft, kTop, 600, 400, platform::kNoWindow, 0, 0, nullptr);
    map.Reset(new fenk::CFontScriptMap());
    for (int32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo font;
      font.SetFontByName(u"DejaVu Sans", variant);
      // Each variant is registered for both scripts, so text of either one finds a font in all
      // four variants.
      for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
    }
    printfixture::SStyleLengths lengths;
    lengths.size = 140;
    lengths.spaceAfter = 60;
    styles.Reset(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, lengths, map)}));
    browser = std::make_unique<CRecordingBrowserWnd>();
    // EXPECT and not ASSERT, because ASSERT returns from the function and googletest does not
    // allow that in a constructor.
    EXPECT_TRUE(browser->Create(platform::kWsChild | platform::kWsVisible, 0,
                                sggui::CRect(0, 0, 600, 400), host, 5, sggui::CRect(8, 6, 8, 6)));
  }
  ~UREBrowserWnd() override {
    // The browser is a child of the host window, so it goes first; the host would otherwise
    // destroy the child's window under a living object.
    browser.reset();
    platform::DestroyWindow(host);
  }

  // Returns a raw pointer to a new document; each caller wraps it in a managed pointer when
  // passing it to SetDocument.
  printfixture::CTextDocument* NewDocument() {
    return new printfixture::CTextDocument(
        {u"The sound of the temple bells was heard across the valley in the morning.",
         u"A plan of the city shows its square market and its round well.",
         u"Travellers wrote of both for many years afterwards."});
  }
  // Shows the document with a lone audio marker (item 1, paragraph 1) and a
  // picture whose map has a square region 0 and a circle region 1 (item 0,
  // paragraph 2); finds their graphic ids.
  void ShowWithMedia() {
    printfixture::CTextDocument* document = NewDocument();
    std::vector<int32_t> starts = {0};
    // Steps from one paragraph end to the next, collecting the offsets CParagraphIndex needs: a
    // leading 0 and then each end.
    for (uint32_t at = 0; at < document->GetTextLength(); at = document->GetParagraphEnd(at)) {
      starts.push_back(int32_t(document->GetParagraphEnd(at)));
      // An end that does not advance would keep the loop at the same position forever.
      if (starts.back() <= int32_t(at)) break;
    }
    ASSERT_EQ(starts.size(), 4u);
    // The map coordinates below are in the pixels of this 60 × 60 picture, and the pointer test
    // scales by the same 60.
    const tests::SJpeg jpeg = tests::MakeJpeg(60, 60);
    // The order fixes the item indexes: 0 is the picture and 1 the audio. Both map regions target
    // item 1. The audio holds just four bytes, enough for an item that is placed and hovered but
    // not played.
    manager->data->items = {
        {1,
         1,
         2,
         jpeg.bytes,
         tests::MapBlock(
             {tests::MapEntry(Codes(u"Market"), u"", CImageAdornment::kRectangle, {0, 0, 20, 20},
                              1),
              tests::MapEntry(Codes(u"Well"), u"", CImageAdornment::kCircle, {40, 40, 12}, 1)}),
         {}},
        {0, 0, 0, "RIFF", {}, {}}};
    // Item and map texts are FENK text.
    manager->data->descriptions[1] = Codes(u"Temple bells");
    // Item and paragraph order are crossed on purpose: item 1 stands in paragraph 1 and item 0 in
    // paragraph 2, so mixing up the two numbers would show.
    manager->index->entries = {AtParagraph(1, 1), AtParagraph(0, 2)};
    // Items, descriptions and entries must be complete by now, as the graphics are looked up
    // directly after this call.
    browser->SetDocument(
        sgutil::TMngPointer<fenk::IDocument>(document),
        sgutil::TMngPointer<fenk::ITextLinkProvider>(new printfixture::CFakeLinkProvider({})),
        styles, sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(new CLinkColors()), {}, Decider(), {},
        manager, {}, sgutil::TMngPointer<ure::IDocumentIndex>(new CParagraphIndex(starts)),
        kDocumentId, 0, 0, 0, false, 1,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
        true, false);
    CMultimediaBrowserModelAdapter* model = browser->GetMultimediaModel();
    ASSERT_NE(model, nullptr);
    // Graphic ids are the model's own numbering and not item indexes, so each graphic is
    // recognised by the type of its adornment.
    for (int32_t id = 0; id < model->GetGraphicCount(); ++id) {
      if (model->GetGraphicAdornment(id).DynamicCast<CAudioAdornment>() != nullptr) audioId = id;
      if (model->GetImageAdornment(id) != nullptr) pictureId = id;
    }
    ASSERT_NE(audioId, -1);
    ASSERT_NE(pictureId, -1);
  }

  // Converts plain text to FENK text. Expected values pass through it as well, so comparisons are
  // made between texts in the same encoding.
  static fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::WStringToFENK(text, fenkctls::testing_support::kEnglish, 0);
  }
  // Makes a new decider on each call, all built on the fixture's one font map.
  sgutil::TMngPointer<fenk::IFontInfoDecider> Decider() const {
    return sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(map, fenkctls::testing_support::kEnglish));
  }

  platform::WindowHandle host = platform::kNoWindow;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
  // Held by the fixture as well as handed to the browser, so tests can still reach the data after
  // SetDocument.
  sgutil::TMngPointer<CManager> manager{new CManager};
  std::unique_ptr<CRecordingBrowserWnd> browser;
  // Both ids stay -1 until ShowWithMedia finds the graphics.
  int32_t audioId = -1;
  int32_t pictureId = -1;
};

TEST_F(UREBrowserWnd, WithoutMultimediaTheModelPlacesNothingButShowsWhatIsAdded) {
  browser->SetDocument(sgutil::TMngPointer<fenk::IDocument>(NewDocument()), printfixture::NoLinks(),
                       styles, {}, Decider(), {}, 0, 0, 0, false, 1, {});
  CMultimediaBrowserModelAdapter* model = browser->GetMultimediaModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetGraphicCount(), 0);
  // A multimedia model exists even without a manager, but the browser goes on using the document's
  // model, so the two pointers must differ.
  EXPECT_NE(browser->GetModel(), static_cast<fenk::IBrowserModel*>(model))
      << "the document's own model";
  fenk::CGraphicAdornmentEntry entry;
  // The marker is added by hand and has no item behind it, which is why its record gives -1 as the
  // item id.
  entry.Adornment.Reset(new CAudioAdornment(true));
  browser->AddGraphicAdornment(entry);
  EXPECT_EQ(model->GetGraphicCount(), 1);
  EXPECT_EQ(browser->GetGraphicRecord(0).itemId, -1);
  EXPECT_FALSE(browser->OnGraphicSelected(0, sggui::CPoint(2, 2)));
  browser->CloseDocument();
  // Closing drops the multimedia model, so the pointer taken above must not be used from here on.
  EXPECT_EQ(browser->GetMultimediaModel(), nullptr);
  EXPECT_EQ(browser->GetImageAssistant(), nullptr);
}

TEST_F(UREBrowserWnd, OnlyAPictureWithAnImageMapTakesSelectionsAndItsScaleComesFromTheView) {
  ShowWithMedia();
  EXPECT_FALSE(browser->OnGraphicSelected(audioId, sggui::CPoint(2, 2))) << "a marker";
  EXPECT_FALSE(browser->OnGraphicMouseDown(audioId, sggui::CPoint(2, 2)));
  // Starts the outputs at a value that is neither zero nor a likely size, so the zero sum below
  // proves that the call resets them even when it finds no picture.
  uint32_t multiplierX = 7;
  uint32_t multiplierY = 7;
  uint32_t divisorX = 7;
  uint32_t divisorY = 7;
  EXPECT_EQ(browser->GetGraphicAtPosition(audioId, multiplierX, multiplierY, divisorX, divisorY),
            nullptr);
  EXPECT_EQ(multiplierX + multiplierY + divisorX + divisorY, 0u);
  ASSERT_NE(browser->GetGraphicAtPosition(pictureId, multiplierX, multiplierY, divisorX, divisorY),
            nullptr);
  const sggui::CRect bounds = browser->GetView()->GetGraphicBounds(pictureId);
  // The divisors are the size at which the view shows the picture, so the scale follows the layout
  // and not the JPEG's own 60 × 60.
  EXPECT_EQ(divisorX, uint32_t(bounds.width));
  EXPECT_EQ(divisorY, uint32_t(bounds.height));
  EXPECT_GT(multiplierX, 0u);
  // The point is one pixel inside the picture's top left corner, offset by its bounds in the view.
  EXPECT_TRUE(browser->OnGraphicSelected(pictureId, sggui::CPoint(bounds.x + 1, bounds.y + 1)));
  // An id past the graphics names no picture.
  EXPECT_EQ(browser->GetGraphicAtPosition(99, multiplierX, multiplierY, divisorX, divisorY),
            nullptr);
}

TEST_F(UREBrowserWnd, MarkersPicturesAndHotSpotsGiveTheirCursorsAndTips) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  // The window of the fixture was made before the display was opened.
  browser.reset();
  platform::DestroyWindow(host);
  host = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                  kLeft, kTop, 600, 400, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(host, platform::kNoWindow);
  browser = std::make_unique<CRecordingBrowserWnd>();
  ASSERT_TRUE(browser->Create(platform::kWsChild | platform::kWsVisible, 0,
                              sggui::CRect(0, 0, 600, 400), host, 5, sggui::CRect(8, 6, 8, 6)));
  // Set before any pointer movement, so that the first tip already uses the short delay.
  browser->GetToolTip()->SetInitialDelay(200);
  ShowWithMedia();
  // Graphic bounds are relative to this window and not to the host, so pointer positions are
  // converted to screen coordinates from here.
  const platform::WindowHandle canvas = browser->GetHookedWindow();

  platform::SetForegroundWindow(host);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetForegroundWindow() == host; }));
  // The image is not used; the call makes the test wait until the window is painted before the
  // pointer moves.
  testsupport::ReadDisplayedWindowWhenPainted(host);

  const auto moveTo = [&](const sggui::CPoint& client) {
    platform::Point screen{client.x, client.y};
    platform::ClientToScreen(canvas, screen);
    return platform::SynthesizePointerMove(screen.x, screen.y);
  };
  const auto cursorIs = [&](const sgutil::TMngPointer<sggui::ICursor>& cursor) {
    // Compares identity: the canvas must hold the very cursor object the browser hands out.
    return browser->GetCanvas()->GetCursor().Get() == cursor.Get();
  };
  fenkctls::CFENKToolTip* tip = browser->GetToolTip();

  // The lone audio marker: link cursor, then its item's second text (item
  // and map texts are FENK text).
  const sggui::CRect marker = browser->GetView()->GetGraphicBounds(audioId);
  ASSERT_GT(marker.width, 0);
  // Starts away from the marker, so that the next move really enters it.
  ASSERT_TRUE(moveTo({marker.x - 30, marker.y + 120}));
  ASSERT_TRUE(moveTo({marker.x + marker.width / 2, marker.y + marker.height / 2}));
  // The cursor is awaited before the tip, because the tip appears only after the delay.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return cursorIs(browser->GetLinkCursor()); }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return tip->IsTipVisible(); }));
  ASSERT_FALSE(browser->texts.empty());
  EXPECT_EQ(browser->texts.back(), Codes(u"Temple bells"));

  // The picture off its regions: the arrow; the tip goes.
  const sggui::CRect picture = browser->GetView()->GetGraphicBounds(pictureId);
  ASSERT_GT(picture.width, 20);
  // Multiplies before dividing, since 30 / 60 alone would be 0 in integers. The point is (30, 10)
  // in picture pixels: right of the square, which ends at 20, and about 32 from the circle's
  // centre at (40, 40), well beyond its radius of 12.
  ASSERT_TRUE(moveTo({picture.x + picture.width * 30 / 60, picture.y + picture.height * 10 / 60}));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return cursorIs(browser->GetArrowCursor()); }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !tip->IsTipVisible(); }));

  // The circle (region 1): the link cursor and the region's text.
  browser->texts.clear();
  ASSERT_TRUE(moveTo({picture.x + picture.width * 40 / 60, picture.y + picture.height * 40 / 60}));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return cursorIs(browser->GetLinkCursor()); }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return tip->IsTipVisible(); }));
  ASSERT_FALSE(browser->texts.empty());
  EXPECT_EQ(browser->texts.back(), Codes(u"Well"));

  // The host must be fully painted before it is captured, or the saved picture could show a
  // half-drawn state.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(host); }));
  const platform::Image shownTip = testsupport::ReadDisplayedWindowWhenPainted(tip->GetHandle());
  platform::Rect tipRect;
  // Gives screen coordinates, the same system as the host rectangle passed to Compose, which spans
  // 160 to 760 across and 120 to 520 down.
  platform::GetWindowRect(tip->GetHandle(), tipRect);
  platform::SyncDisplay();
  const platform::Image hovered = platform::ReadDisplayedWindow(host);
  testsupport::SaveSurface(
      "research-browser-hot-spot-tooltip",
      Compose({kLeft, kTop, kLeft + 600, kTop + 400}, hovered, tipRect, shownTip));

  // Leaving the picture hides the tip.
  ASSERT_TRUE(moveTo({picture.x + picture.width + 200, picture.y + picture.height + 150}));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !tip->IsTipVisible(); }));
}

}  // namespace
}  // namespace urectls::urebrowserwndtest
