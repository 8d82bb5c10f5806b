/*
 * Turns changes of the item under the pointer into tips shown after a delay. A change first passes
 * through Hide, which cancels a pending wait, and then through Wait, which stores the point and
 * the text provider and starts the timer. TimerExpired asks that provider for the text and hands
 * it to ShowTip. The continuation text is brought up to date before the timer starts, so that the
 * layout finds it in place.
 */
#include "fenkctls/fenktooltiplistener.h"

#include "fenkapputil/basiccontexttextprovider.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/ibibleverseformatinfo.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkctls/fenktooltip.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace fenkctls {
namespace {

// The Bible version whose verse format gives the continuation text.
constexpr char16_t kContinuationVersion[] = u"ELQ";

fenk::CFENKString ContinuationText(uint16_t language) {
  fenk::IBibleVerseFormatInfo* format =
      fenk::GetBibleVerseFormatInfo(kContinuationVersion, language);
  // Thrown rather than answered with an empty text, so that UpdateContinuationText tries language
  // 0 instead of clearing the text.
  if (format == nullptr) throw sgutil::CLogicException(u"fenktooltiplistener", __LINE__);
  return format->GetOmissionMark();
}

int LanguageScript(uint16_t language) {
  fenk::ILanguagesInfo* languages = fenk::GetLanguagesInfo();
  const auto info = languages != nullptr ? languages->GetLanguage(language)
                                         : sgutil::TMngPointer<fenk::ILanguage>();
  return info.Get() != nullptr ? info->GetScript() : -1;
}

}  // namespace

CFENKToolTipListener::CFENKToolTipListener(CFENKToolTip* tip, platform::WindowHandle window)
    : m_tip(tip), m_window(window) {
  m_timer.AddListener(this);
}

// The timer is a member and still exists here; removing the listener keeps it from calling an
// object that is being destroyed.
CFENKToolTipListener::~CFENKToolTipListener() { m_timer.RemoveListener(this); }

void CFENKToolTipListener::Hide() {
  // Stopped first, so that a wait still running cannot bring up the tip of the old item.
  m_timer.Stop();
  if (platform::IsWindow(m_tip->GetHandle())) m_tip->HideTip();
  m_shown = false;
}

void CFENKToolTipListener::Wait(
    int32_t x, int32_t y, int32_t first, int32_t second,
    const sgutil::TMngPointer<fenkapputil::IContextTextProvider>& provider) {
  platform::Point point{x, y};
  // Converted from window to screen coordinates now, as ShowTip places the tip on the screen.
  platform::ClientToScreen(m_window, point);
  m_point = point;
  m_first = first;
  m_second = second;
  m_provider = provider;
  UpdateContinuationText(static_cast<uint16_t>(provider->GetLanguage() & 0xFFFF));
  m_timer.SetRepeats(false);
  // Read at each wait, so a changed delay applies from the next item on.
  m_timer.SetInterval(m_tip->GetInitialDelay());
  m_timer.Start();
}

void CFENKToolTipListener::ContextChanged(
    int32_t x, int32_t y, int32_t first, int32_t second,
    const sgutil::TMngPointer<fenkapputil::IContextTextProvider>& provider) {
  Hide();
  if (provider.Get() == nullptr) return;
  Wait(x, y, first, second, provider);
}

void CFENKToolTipListener::TextContextChanged(int32_t x, int32_t y, int32_t first, int32_t second,
                                              const fenk::CFENKString& text, int32_t language,
                                              bool singleBlock) {
  Hide();
  if (text.empty()) return;
  Wait(x, y, first, second,
       sgutil::TMngPointer<fenkapputil::IContextTextProvider>(
           new fenkapputil::CBasicContextTextProvider(text, language, singleBlock)));
}

void CFENKToolTipListener::UpdateContinuationText(uint16_t language) {
  if (language == m_continuationLanguage) return;
  try {
    m_tip->SetContinuationText(ContinuationText(language));
  } catch (const sgutil::CException&) {
    // A language without its own verse format borrows that of language 0
    // when it writes in the same script; otherwise the text stays.
    try {
      if (LanguageScript(language) == LanguageScript(0)) {
        m_tip->SetContinuationText(ContinuationText(0));
      }
    } catch (const sgutil::CException&) {
      // The continuation text stays as it was.
    }
  }
  // Recorded even when no text was found, so that the same language is not looked up again at the
  // next item.
  m_continuationLanguage = language;
}

void CFENKToolTipListener::TimerExpired() {
  if (m_shown) {
    if (platform::IsWindow(m_tip->GetHandle())) m_tip->HideTip();
    m_shown = false;
    return;
  }
  if (!platform::IsWindow(m_tip->GetHandle()) || m_provider.Get() == nullptr) return;
  // Asked for only now, so a provider whose item the pointer merely passes over need not produce
  // its text.
  const fenk::CFENKString text = m_provider->GetText();
  if (text.empty()) {
    m_tip->HideTip();
  } else if (platform::IsWindow(m_window)) {
    // A tip that cannot be laid out is left unshown: it runs from the
    // timer, where a failure would end the program over a hint.
    try {
      m_tip->ShowTip(m_window, text, static_cast<uint16_t>(m_provider->GetLanguage() & 0xFFFF),
                     m_point, m_provider->IsSingleBlock());
    } catch (const sgutil::CException&) {
      // The layout may have failed halfway, so a tip still on screen must not stay there with it.
      m_tip->HideTip();
    }
  }
  // m_shown sends the next expiry to the hiding branch and is reset by Hide; m_shownLatch stays
  // set through both.
  m_shown = true;
  m_shownLatch = true;
}

}  // namespace fenkctls
