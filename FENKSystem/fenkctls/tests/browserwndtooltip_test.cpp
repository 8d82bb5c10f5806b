// On a real display: a browser window over a document with a footnote
// link, a context provider for the link wired as the research layer wires
// one (the window's link events hand the link's context to the tip
// listener), and a preview static beside the window. Resting the pointer on
// the link shows the tip after the delay, below and right of the pointer,
// without taking the activation; leaving the link hides it. The preview
// shows exactly what a memory surface renders of the same text.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fenkapputil/icontextlistener.h"
#include "fenkapputil/icontexttextprovider.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/browserwnd.h"
#include "fenkctls/fenkownerdrawnstatic.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/display.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkctls::browserwndtooltiptest {
namespace {

constexpr int32_t kLeft = 160;
constexpr int32_t kTop = 120;
constexpr int32_t kFootnote = 3;
constexpr platform::Rect kBrowser{0, 0, 420, 220};
constexpr platform::Rect kPreview{440, 20, 740, 70};

// The footnote's text, read once the tip is due.
class CFootnoteText : public fenkapputil::IContextTextProvider {
 public:
  explicit CFootnoteText(fenk::CFENKString text) : m_text(std::move(text)) {}
  fenk::CFENKString GetText() override {
    ++asked;
    return m_text;
  }
  int32_t GetLanguage() override { return testing_support::kEnglish; }
  bool IsSingleBlock() override { return false; }
  int asked = 0;

 private:
  fenk::CFENKString m_text;
};

// What the research layer does with the browser's link events: entering a
// footnote hands its context to the tip listener, leaving it hands an empty
// text, which hides the tip.
class CFootnoteContext : public fenk::ITextLinkEventListener {
 public:
  CFootnoteContext(fenkapputil::IContextListener& listener,
                   sgutil::TMngPointer<fenkapputil::IContextTextProvider> provider)
      : m_listener(listener), m_provider(std::move(provider)) {}
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override {
    ++entered;
    m_listener.ContextChanged(point.x, point.y, static_cast<int32_t>(link.GetStart()),
                              static_cast<int32_t>(link.GetEnd()), m_provider);
  }
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint& point) override {
    ++exited;
    m_listener.TextContextChanged(point.x, point.y, -1, -1, fenk::CFENKString(), 0, false);
  }
  void LinkSelected(const fenk::CTextLink&) override {}
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}
  int entered = 0;
  int exited = 0;

 private:
  fenkapputil::IContextListener& m_listener;
  sgutil::TMngPointer<fenkapputil::IContextTextProvider> m_provider;
};

class CFootnoteColors : public fenk::ITextLinkStyleInfo {
 public:
  const sggui::CLinkColors& GetLinkColors(int32_t) override { return m_colors; }

 private:
  sggui::CLinkColors m_colors{sggui::CColorPair(sggui::CColor(0xC0, 0, 0), false),
                              sggui::CColorPair(sggui::CColor(0, 0, 0xC0), false),
                              sggui::CColorPair(sggui::CColor(0, 0x70, 0), false),
                              sggui::CColorPair(sggui::CColor(0x70, 0, 0x70), false)};
};

// The pixels of the server's pictures where they lie on the screen, over a
// white ground: what a user sees of the windows together.
platform::Image Compose(const std::vector<std::pair<platform::Rect, platform::Image>>& parts) {
  platform::Rect all = parts.front().first;
  for (const auto& [rect, image] : parts) {
    all = {std::min(all.left, rect.left), std::min(all.top, rect.top),
           std::max(all.right, rect.right), std::max(all.bottom, rect.bottom)};
  }
  platform::Image screen;
  screen.width = static_cast<uint32_t>(all.right - all.left);
  screen.height = static_cast<uint32_t>(all.bottom - all.top);
  screen.pixels.assign(size_t{screen.width} * screen.height, 0xFFFFFF);
  for (const auto& [rect, image] : parts) {
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const size_t at = size_t{y + static_cast<uint32_t>(rect.top - all.top)} * screen.width + x +
                          static_cast<uint32_t>(rect.left - all.left);
        if (at < screen.pixels.size()) screen.pixels[at] = image.At(x, y);
      }
    }
  }
  return screen;
}

using BrowserWndToolTip = testing_support::SampleFontsTest;

TEST_F(BrowserWndToolTip, RestingOnALinkOfTheBrowserShowsItsContextAfterTheDelay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  const platform::WindowHandle host =
      platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, kLeft,
                               kTop, 760, 240, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(host, platform::kNoWindow);

  // The document: a paragraph whose "Word" carries a footnote link.
  auto* document = new printfixture::CTextDocument(
      {u"In the beginning was the Word, and the Word was with God, and the Word was God.",
       u"The same was in the beginning with God."});
  const fenk::CFENKString codes = Codes(u"In the beginning was the Word");
  const fenk::CFENKString word = Codes(u"Word");
  const size_t found = codes.find(word);
  ASSERT_NE(found, fenk::CFENKString::npos);
  const fenk::CTextLink footnote(static_cast<uint32_t>(2 * found),
                                 static_cast<uint32_t>(2 * (found + word.size())), kFootnote, 0);

  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  for (int32_t variant = 0; variant < 4; ++variant) {
    fenk::CFontInfo font;
    font.SetFontByName(u"DejaVu Sans", variant);
    for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
  }
  printfixture::SStyleLengths lengths;
  lengths.size = 140;
  lengths.spaceAfter = 60;
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles(new printfixture::CStyleSource(
      std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, lengths, map)}));

  auto browser = std::make_unique<CBrowserWnd>(false);
  ASSERT_TRUE(
      browser->Create(platform::kWsChild | platform::kWsVisible, 0,
                      sggui::CRect(kBrowser.left, kBrowser.top, kBrowser.right - kBrowser.left,
                                   kBrowser.bottom - kBrowser.top),
                      host, 5, sggui::CRect(8, 6, 8, 6)));
  browser->OpenDocument(
      sgutil::TMngPointer<fenk::IDocument>(document),
      sgutil::TMngPointer<fenk::ITextLinkProvider>(new printfixture::CFakeLinkProvider({footnote})),
      styles, sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(new CFootnoteColors()), Decider(),
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), 0, 0, 0, false, 1,
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
  const platform::WindowHandle canvas = browser->GetHookedWindow();

  CFENKOwnerDrawnStatic preview;
  ASSERT_TRUE(
      preview.CreateControl(0, platform::kWsChild | platform::kWsVisible, kPreview, host, 7));
  preview.SetFontInfoDecider(Decider());
  preview.SetTextSize(130);
  preview.SetText(codes);
  preview.SetTextColor(sggui::CColor(0, 0, 0x80));
  preview.SetBackgroundColor(sggui::CColor(0xF4, 0xF4, 0xE8));

  CFENKToolTip tip(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      DeciderFactory(), {}, {}, 110, 3000, 2000, 2, false);
  ASSERT_TRUE(tip.Create(host, 0));
  tip.SetInitialDelay(300);
  CFENKToolTipListener listener(&tip, canvas);
  auto* note = new CFootnoteText(Codes(u"Word: the speech of God") + char16_t{0xFB68} +
                                 Codes(u"Compare the first verse of Genesis."));
  CFootnoteContext context(listener, sgutil::TMngPointer<fenkapputil::IContextTextProvider>(note));
  browser->GetController()->AddListenerFor(kFootnote, &context);

  platform::SetForegroundWindow(host);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetForegroundWindow() == host; }));
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(host);
  testsupport::SaveSurface("browser-tooltip-host", shown);

  // The preview shows what a memory surface renders of the same text.
  platform::DeviceContext memory(kPreview.right - kPreview.left, kPreview.bottom - kPreview.top);
  sggui::win32::CWin32Graphics graphics(&memory);
  preview.DrawItem(graphics, {0, 0, static_cast<int32_t>(memory.surface.width),
                              static_cast<int32_t>(memory.surface.height)});
  platform::Image shownPreview;
  shownPreview.width = memory.surface.width;
  shownPreview.height = memory.surface.height;
  for (uint32_t y = 0; y < shownPreview.height; ++y) {
    for (uint32_t x = 0; x < shownPreview.width; ++x) {
      shownPreview.pixels.push_back(shown.At(x + kPreview.left, y + kPreview.top));
    }
  }
  EXPECT_TRUE(testsupport::SurfacesEqual("browser-preview-static", shownPreview, memory.surface));

  // The pointer rests on the link's second code: the link is entered, the
  // tip waits for the delay and then shows beside the pointer.
  const sggui::CRect code =
      browser->GetView()->GetCaretRect(static_cast<int32_t>(footnote.GetStart()) + 2);
  platform::Point rest{code.x + 3, code.y + code.height / 2};
  ASSERT_TRUE(platform::ClientToScreen(canvas, rest));
  ASSERT_TRUE(platform::SynthesizePointerMove(rest.x - 40, rest.y + 90));
  ASSERT_TRUE(platform::SynthesizePointerMove(rest.x, rest.y));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return context.entered == 1; }));
  EXPECT_TRUE(listener.m_timer.IsRunning());
  EXPECT_FALSE(tip.IsTipVisible());
  EXPECT_EQ(note->asked, 0);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return tip.IsTipVisible(); }));
  EXPECT_EQ(note->asked, 1);
  EXPECT_TRUE(listener.IsTipShown());
  platform::Rect placed;
  platform::GetWindowRect(tip.GetHandle(), placed);
  EXPECT_EQ(placed.left, rest.x + 8);
  EXPECT_EQ(placed.top, rest.y + 18);
  EXPECT_EQ(platform::GetWindowRole(tip.GetHandle()), platform::WindowRole::kToolTip);
  EXPECT_EQ(platform::GetForegroundWindow(), host) << "the tip takes no activation";
  EXPECT_EQ(tip.GetBlockCount(), 2);

  const platform::Image shownTip = testsupport::ReadDisplayedWindowWhenPainted(tip.GetHandle());
  testsupport::SaveSurface("browser-context-tooltip", shownTip);
  size_t ink = 0;
  for (uint32_t y = 4; y + 4 < shownTip.height; ++y) {
    for (uint32_t x = 4; x + 4 < shownTip.width; ++x) ink += (shownTip.At(x, y) & 0xFF) < 0x80;
  }
  EXPECT_GT(ink, 50u) << "two paragraphs of text";
  // The host as the server shows it now, the tip over it: it never equals
  // what the host composes alone, so it is read once the host has painted.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(host); }));
  platform::SyncDisplay();
  const platform::Image hovered = platform::ReadDisplayedWindow(host);
  testsupport::SaveSurface(
      "browser-with-context-tooltip",
      Compose({{{kLeft, kTop, kLeft + 760, kTop + 240}, hovered}, {placed, shownTip}}));

  // Off the link and off the text: the link is left and the tip goes at once.
  ASSERT_TRUE(platform::SynthesizePointerMove(kLeft + 200, kTop + 200));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !tip.IsTipVisible(); }));
  EXPECT_EQ(context.exited, 1);
  EXPECT_EQ(note->asked, 1);

  browser->GetController()->RemoveListenerFor(kFootnote, &context);
  browser.reset();
  platform::DestroyWindow(host);
}

}  // namespace
}  // namespace fenkctls::browserwndtooltiptest
