// Reading aloud from the research area: the view's own reader for the
// lists, the groups and the search bar, the reading commands that go to
// the active browser, describing the selection, stopping every voice of
// the view, saving a spoken selection as a ".wav" file, and the status
// text that says where the user is in the current result group.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/navigation/classicoccurrencesspeakableitemiterator.h"
#include "app/navigation/publicationnavigationspeakableitemiterator.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/readaloud/audiofilename.h"
#include "app/researchareaview/researchareaview.h"
#include "app/search/mostoccurrencesspeakableitemiterator.h"
#include "appframework/actions/propertychange.h"
#include "appframework/dialogs/progressmonitordialog.h"
#include "appframework/widgets/display.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/files/locations.h"
#include "platform/system/utf.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/threads/thread.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"

namespace {

// Speech comes from three places: the view's own reader in m_reader, the browsers, which read
// their own documents, and the screen reader. StartReadingAloud registers two listeners and
// applies the preferences; StopReadingAloud takes the listeners off again. Some commands go by the
// window that holds the keyboard focus, others by the active browser. A change in a list posts a
// runner, and DescribeSelection later speaks about whatever has the focus by then. Objects that
// may be called after the view is gone hold m_alive weakly and check it first. GetStatusText
// builds its text and also moves the result cursors.
constexpr char16_t kAudioExtension[] = u".wav";
// The writer puts a 44-byte header first: a file no larger holds no
// sound.
constexpr uint64_t kWaveHeaderBytes = 44;
constexpr char16_t kAccessibilityCategory[] = u"Accessibility";
// The group numbers are also the indexes into m_browsers, so a new or renumbered group has to fit
// that container as well as kBrowserOrder and the switch in GetStatusText.
constexpr int32_t kSearchResults = 0;
constexpr int32_t kBibleCitations = 1;
constexpr int32_t kReferences = 2;
constexpr int32_t kTopics = 3;
constexpr int32_t kAllPublicationsGroup = 4;
// The order in which the browsers are stopped and given the speech
// settings.
constexpr int32_t kBrowserOrder[] = {kReferences, kBibleCitations, kTopics, kSearchResults,
                                     kAllPublicationsGroup};

// The German fallback is used when the resource has no string under the id. It needs the same
// placeholders as the resource string, since the callers fill whichever of the two they get.
std::u16string Text(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// Dereferences the instance without a check, so the preferences facade must exist whenever this is
// called. Code that may run during shutdown asks GetInstance itself and tests for null.
CApplicationPreferencesFacade& Preferences() {
  return *CApplicationPreferencesFacade::GetInstance();
}

// The text with "%1" and "%2" replaced in one pass, so that a value that
// holds a placeholder itself stays as it is.
std::u16string FillPlaceholders(const std::u16string& text, const std::u16string& first,
                                const std::u16string& second) {
  std::u16string result;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == u'%' && at + 1 < text.size() &&
        (text[at + 1] == u'1' || text[at + 1] == u'2')) {
      result += text[at + 1] == u'1' ? first : second;
      // Skips the digit as well as the percent sign. A percent sign followed by anything else, or
      // at the very end, is copied as it stands.
      ++at;
    } else {
      result += text[at];
    }
  }
  return result;
}

// The text with its "%d" (and "%s") filled from the values, in order.
std::u16string FillValues(const std::u16string& text, const std::vector<std::u16string>& values) {
  std::u16string result;
  size_t next = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // Once the values are used up, further placeholders stay in the text as they are, so a
    // translation with too many of them cannot read past the vector. With the values 3 and 12,
    // "Bibelstellen: %d von %d" becomes "Bibelstellen: 3 von 12".
    if (text[at] == u'%' && at + 1 < text.size() &&
        (text[at + 1] == u'd' || text[at + 1] == u's') && next < values.size()) {
      result += values[next++];
      ++at;
    } else {
      result += text[at];
    }
  }
  return result;
}

std::u16string Number(int64_t value) { return platform::FromUtf8(std::to_string(value)); }

}  // namespace

// The view's reader reports here: its states update the commands; a reading
// about to start silences the screen reader when the user reads with it.
// The engine's events come from the message loop: once the view is
// disposed they find nothing to update.
class CResearchAreaView::CTextToSpeechPart : public sgctls::accessibility::ITextToSpeechListener {
 public:
  explicit CTextToSpeechPart(const std::shared_ptr<CResearchAreaView*>& view) : m_view(view) {}
  void SpeakingStarted() override { FollowState(); }
  void SpeakingEnded() override { FollowState(); }
  void SpeakingPaused() override { FollowState(); }
  void SpeakingResumed() override { FollowState(); }
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {
    // Without automatic reading the screen reader is left alone, and both voices may then speak at
    // once.
    if (CResearchAreaView* view = View(); view != nullptr && view->IsReadingAutomatically()) {
      view->StopScreenReaderSpeech();
    }
  }
  void BookmarkReached(int32_t, const std::u16string&) override {}

 private:
  // Null in two cases: the shared holder itself is gone, or it still exists but the view pointer
  // inside it has been cleared. Both have to be tested before the view is used.
  CResearchAreaView* View() const {
    const std::shared_ptr<CResearchAreaView*> alive = m_view.lock();
    return alive != nullptr ? *alive : nullptr;
  }
  void FollowState() {
    if (CResearchAreaView* view = View(); view != nullptr) view->UpdateActionStates();
  }

  // Weak, so that this listener neither keeps the holder alive nor trusts a plain pointer to a
  // view that may have been destroyed while an engine event was still on its way.
  std::weak_ptr<CResearchAreaView*> m_view;
};

// The screen reader is about to speak: the view and its browsers fall
// silent, the screen reader goes on.
class CResearchAreaView::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CResearchAreaView* view) : m_view(view) {}
  // Takes the registration back even if StopReadingAloud was not called, because the registry was
  // given a plain pointer to this object.
  ~CSpeakingRequestListener() override {
    sgctls::accessibility::RemoveSpeakingRequestListener(this);
  }
  void SpeakingRequested() override { m_view->StopAllReading(false); }

 private:
  CResearchAreaView* m_view;
};

// The accessibility preferences changed: speech and automatic reading are
// applied again.
class CResearchAreaView::CAccessibilityPreferenceListener
    : public appframework::IPropertyChangeListener {
 public:
  explicit CAccessibilityPreferenceListener(CResearchAreaView* view) : m_view(view) {}
  ~CAccessibilityPreferenceListener() override {
    // The facade may already be gone when the view is torn down, so it is tested here instead of
    // going through Preferences().
    if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
      facade->RemovePropertyChangeListener(this);
    }
  }
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override {
    // Other preference categories are ignored. Otherwise each unrelated change would send the rate
    // and the settings to the engines again.
    if (event.GetProperty() != kAccessibilityCategory) return;
    m_view->ApplySpeechSettings();
    m_view->ApplyAutomaticReading();
  }

 private:
  CResearchAreaView* m_view;
};

// Describes the selection once the notification that posted it has
// returned; nothing once the view is gone.
class CResearchAreaView::CDescribeSelectionRunner : public sgutil::CThread {
 public:
  explicit CDescribeSelectionRunner(const std::shared_ptr<CResearchAreaView*>& view)
      : sgutil::CThread(1), m_view(view) {}
  uint32_t Run() override {
    const std::shared_ptr<CResearchAreaView*> alive = m_view.lock();
    if (alive == nullptr || *alive == nullptr) return 0;
    (*alive)->DescribeSelection();
    return 0;
  }

 private:
  std::weak_ptr<CResearchAreaView*> m_view;
};

// Writes the browser's selection, spoken, into the file; lives only for
// the progress dialog's run, which does not fork.
class CResearchAreaView::CReadSelectionToAudioFileRunner
    : public appframework::IRunnableWithProgress {
 public:
  CReadSelectionToAudioFileRunner(CNavigationBrowser* browser, std::u16string path,
                                  ReadingOptions options)
      : m_browser(browser), m_path(std::move(path)), m_options(options) {}
  void Run(const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor) override {
    // If the browser throws, this assignment does not take place and m_succeeded keeps its initial
    // false. RunReadSelectionToAudioFile relies on that after it has caught the exception.
    m_succeeded =
        m_browser != nullptr && m_browser->ReadSelectionToAudioFile(m_path, m_options, monitor);
  }
  bool Succeeded() const { return m_succeeded; }

 private:
  CNavigationBrowser* m_browser;
  std::u16string m_path;
  ReadingOptions m_options;
  bool m_succeeded = false;
};

// --- set-up -------------------------------------------------------------------

void CResearchAreaView::StartReadingAloud() {
  // The listener objects outlive StopReadingAloud, so a later start registers the same ones again.
  // The registries get plain pointers, which stay valid because the members own the objects.
  if (m_speakingRequestListener == nullptr)
    m_speakingRequestListener = std::make_shared<CSpeakingRequestListener>(this);
  sgctls::accessibility::AddSpeakingRequestListener(m_speakingRequestListener.get());
  if (m_preferenceListener == nullptr)
    m_preferenceListener = std::make_shared<CAccessibilityPreferenceListener>(this);
  Preferences().AddPropertyChangeListener(m_preferenceListener.get());
  ApplySpeechSettings();
  ApplyAutomaticReading();
}

void CResearchAreaView::StopReadingAloud() {
  if (m_speakingRequestListener != nullptr) {
    sgctls::accessibility::RemoveSpeakingRequestListener(m_speakingRequestListener.get());
  }
  if (m_preferenceListener != nullptr)
    Preferences().RemovePropertyChangeListener(m_preferenceListener.get());
}

// Creates the reader on first use, so a user who has nothing read aloud starts no engine. The
// reader gets a plain pointer to m_textToSpeechPart, which is why that part is kept in a member
// and made first. An empty voice factory selects the constructor that brings its own voices.
ureappframework::accessibility::CSpeakableItemsReader& CResearchAreaView::GetReader() {
  if (m_reader == nullptr) {
    if (m_textToSpeechPart == nullptr)
      m_textToSpeechPart = std::make_shared<CTextToSpeechPart>(m_alive);
    sgctls::accessibility::CTextToSpeech::VoiceFactory voices = GetReaderVoiceFactory();
    m_reader = voices ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                            m_textToSpeechPart.get(), std::move(voices))
                      : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                            m_textToSpeechPart.get());
  }
  return *m_reader;
}

void CResearchAreaView::ApplySpeechSettings() {
  CApplicationPreferencesFacade& preferences = Preferences();
  const int32_t rate = preferences.GetSpeakingRate();
  const std::u16string settings = preferences.GetSpeechSettings();
  // Every engine starts at rate 0 without settings: until the user chose
  // otherwise there is nothing to hand over, and no engine is started for
  // it.
  if (rate == 0 && settings.empty() && !m_speechSettingsApplied) return;
  // From now on the early return above no longer applies. If the user goes from rate 3 back to 0,
  // the 0 still has to reach the engines, which would otherwise go on at 3.
  m_speechSettingsApplied = true;
  GetReader().SetRate(rate);
  // The settings travel to the engine as text to be spoken, the same channel as ordinary reading.
  // An empty string is not sent, neither here nor to the browsers below.
  if (!settings.empty()) GetReader().SpeakText(settings);
  for (const int32_t group : kBrowserOrder) m_browsers[group].SetSpeechRate(rate);
  if (settings.empty()) return;
  for (const int32_t group : kBrowserOrder) m_browsers[group].SpeakText(settings);
}

void CResearchAreaView::ApplyAutomaticReading() {
  const bool automatic = IsReadingAutomatically();
  for (const int32_t group :
       {kAllPublicationsGroup, kSearchResults, kBibleCitations, kReferences, kTopics}) {
    m_browsers[group].SetReadOnNavigation(automatic);
  }
}

bool CResearchAreaView::IsReadingAutomatically() {
  CApplicationPreferencesFacade& preferences = Preferences();
  return preferences.GetAccessibilityEnabled() && preferences.GetReadingAutomaticallyEnabled();
}

// Read afresh for each command, so a changed preference counts from the next reading on. The
// second option is always on and has no preference behind it.
CResearchAreaView::ReadingOptions CResearchAreaView::MakeReadingOptions() {
  CApplicationPreferencesFacade& preferences = Preferences();
  return ReadingOptions(
      preferences.GetReadingParagraphNumbersEnabled(), true,
      preferences.GetReadingVerseNumbersEnabled(), preferences.GetReadingFootnotesEnabled(),
      preferences.GetReadingQuestionsEnabled(), preferences.GetReadingBibleCitationsEnabled(),
      preferences.GetReadingMarginalsEnabled());
}

// --- the screen reader's and the browsers' parts --------------------------------

void CResearchAreaView::StopBrowserReading(int32_t group) { m_browsers[group].StopReading(); }

void CResearchAreaView::StopScreenReaderSpeech() { sgctls::accessibility::StopSpeaking(); }

void CResearchAreaView::DescribeFocusWindow() { sgctls::accessibility::ReadFocusedControl(); }

// With a real selection the selected range is read, otherwise the sentence at the caret; the
// opening is passed along in both cases. The selection may have been drawn backwards, so its ends
// are put in order: anchor 40 and caret 12 read the range from 12 to 40. A negative end means
// there is no usable selection and leads to the sentence.
void CResearchAreaView::DescribeBrowserSelection(int32_t group, const std::u16string& opening) {
  CNavigationBrowser& browser = m_browsers[group];
  if (browser.GetDocument() == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  if (anchor == caret || anchor < 0 || caret < 0) {
    browser.ReadSentence(opening);
  } else {
    browser.ReadRange(std::min(anchor, caret), std::max(anchor, caret), opening,
                      MakeReadingOptions());
  }
}

// --- stopping -------------------------------------------------------------------

void CResearchAreaView::StopAllReading(bool screenReader) {
  // Looks at the member instead of calling GetReader(), which would create a reader, and with it
  // possibly an engine, only to stop it.
  if (m_reader != nullptr) m_reader->Stop();
  for (const int32_t group : kBrowserOrder) StopBrowserReading(group);
  if (screenReader) StopScreenReaderSpeech();
}

void CResearchAreaView::StopReading() { StopAllReading(true); }

// --- the reading commands -------------------------------------------------------

bool CResearchAreaView::IsInside(platform::WindowHandle window, platform::WindowHandle focus) {
  return window != platform::kNoWindow && focus != platform::kNoWindow &&
         (focus == window || platform::IsChild(window, focus));
}

// Takes over the iterator: callers pass one they have just created and do not touch it afterwards.
// The reader goes on through the items from there, while DescribeNextItem speaks a single one.
void CResearchAreaView::ReadIterator(
    ureappframework::accessibility::ITextToSpeechItemIterator* iterator) {
  GetReader().Read(
      ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(iterator));
}

void CResearchAreaView::DescribeNextItem(
    ureappframework::accessibility::ITextToSpeechItemIterator* iterator) {
  // Wrapped before anything else happens, so the iterator is released on the early return for an
  // empty list too.
  const ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer held(iterator);
  if (!held->HasNext()) return;
  GetReader().ReadNextItemOf(*held);
}

// Picks the source of the text by where the focus is, and the first window that contains it wins.
// Lists get an iterator for the view's reader; a browser reads its document itself. If the focus
// is in none of these windows, nothing is read.
void CResearchAreaView::ReadFromCursor() {
  if (!m_listening || !Preferences().GetAccessibilityEnabled()) return;
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus == platform::kNoWindow) return;
  if (IsInside(m_groups.GetHandle(), focus)) {
    ReadIterator(new CPublicationGroupsSpeakableItemIterator(m_groups));
  } else if (IsInside(m_publicationList.GetHandle(), focus)) {
    // The iterator takes the supplier by reference, so a list that has none yet must be turned
    // away before the pointer is dereferenced. The search list below follows the same rule.
    if (m_publicationList.GetSupplier() == nullptr) return;
    ReadIterator(new CPublicationNavigationSpeakableItemIterator(m_publicationList,
                                                                 *m_publicationList.GetSupplier()));
  } else if (IsInside(m_searchList.GetHandle(), focus)) {
    if (m_searchList.GetOccurrenceSupplier() == nullptr) return;
    ReadIterator(new CClassicOccurrencesSpeakableItemIterator(
        m_searchList, *m_searchList.GetOccurrenceSupplier(), false));
  } else if (IsInside(m_mostOccurrenceList.GetHandle(), focus)) {
    ReadIterator(
        new CMostOccurrencesSpeakableItemIterator(&m_mostOccurrenceList, m_researchObjects, false));
  } else {
    for (const int32_t group : kBrowserOrder) {
      if (IsInside(m_browsers[group].GetHandle(), focus)) {
        m_browsers[group].ReadFromCursor(MakeReadingOptions());
        return;
      }
    }
  }
}

void CResearchAreaView::ReadLink() {
  if (CNavigationBrowser* browser = GetActiveBrowser(); browser != nullptr) browser->ReadLink();
}

void CResearchAreaView::OpenAndReadLink() {
  CNavigationBrowser* browser = GetActiveBrowser();
  if (browser == nullptr || browser->GetDocument() == nullptr) return;
  const int32_t caret = browser->GetView()->GetSelectionCaret();
  if (caret >= 0) browser->OpenAndReadLinkAtSelection(caret);
}

void CResearchAreaView::ReadLinksInParagraph() {
  CNavigationBrowser* browser = GetActiveBrowser();
  if (browser == nullptr) return;
  const sgutil::TMngPointer<fenk::IDocument> document = browser->GetDocument();
  const int32_t caret = browser->GetView()->GetSelectionCaret();
  if (document == nullptr || caret < 0) return;
  // The caret was found not to be negative before this cast; -1 would turn into 4294967295. The
  // paragraph start is limited to INT32_MAX so that the cast back cannot become negative.
  browser->ReadLinksInParagraph(static_cast<int32_t>(
      std::min<uint32_t>(document->GetParagraphStart(static_cast<uint32_t>(caret)), INT32_MAX)));
}

void CResearchAreaView::ReadSelection() {
  if (CNavigationBrowser* browser = GetActiveBrowser(); browser != nullptr)
    browser->ReadSelection(MakeReadingOptions());
}

void CResearchAreaView::SkipToNextItem() {
  if (CNavigationBrowser* browser = GetActiveBrowser(); browser != nullptr) {
    browser->SkipToNextItem(MakeReadingOptions());
  }
}

void CResearchAreaView::RewindToPreviousItem() {
  if (CNavigationBrowser* browser = GetActiveBrowser(); browser != nullptr) {
    browser->RewindToPreviousItem(MakeReadingOptions());
  }
}

void CResearchAreaView::DescribeFocusItem() {
  if (Preferences().GetAccessibilityEnabled()) DescribeFocusWindow();
}

// --- describing the selection ---------------------------------------------------

std::u16string CResearchAreaView::MakeSpelledSearchText(const std::u16string& text) {
  // "&" is escaped as each character comes, never again after "<" became
  // "&lt;": the engine then spells exactly what was typed.
  std::u16string escaped;
  // Works on single characters and so needs no second pass: "R&D" yields "R&amp;D", and the
  // ampersand just written is not looked at again.
  for (const char16_t code : text) {
    if (code == u'&') {
      escaped += u"&amp;";
    } else if (code == u'<') {
      escaped += u"&lt;";
    } else if (code == u'>') {
      escaped += u"&gt;";
    } else {
      escaped += code;
    }
  }
  return Text(32023, u"Suchtext:") + u" <tts:spell>" + escaped + u"</tts:spell>";
}

// Posts only if automatic reading is on and the list that changed has the focus, so changes made
// by the program in other lists stay silent. The runner does not remember the list:
// DescribeSelection looks up the focus again when it runs, and speaks about the control that has
// it then.
void CResearchAreaView::PostDescribeSelectionRunner(platform::WindowHandle list) {
  if (!m_listening || !IsReadingAutomatically() || !IsInside(list, platform::GetFocus())) return;
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CDescribeSelectionRunner(m_alive)));
}

// The windows are tested in order and the first match decides. The groups and lists speak only
// their next item, toolbars and other plain controls are left to the screen reader, and browsers
// read their selection. Accessibility and focus are checked here again because time may have
// passed since the call was posted.
void CResearchAreaView::DescribeSelection() {
  if (!m_listening || !Preferences().GetAccessibilityEnabled()) return;
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus == platform::kNoWindow) return;
  if (IsInside(m_searchBar.GetHandle(), focus)) {
    // The search text is spelled where it is edited: in the combo box that
    // edits it, or in an edit field of the bar.
    const bool editing =
        focus == m_searchBar.GetCombo().GetHandle() || platform::GetClassName(focus) == u"Edit";
    // In the display's accessibility mode the field is left to the screen reader instead of being
    // spelled by the view's reader.
    if (editing && !CApplicationDisplaySettings::GetInstance().IsAccessibilityMode()) {
      ReadIterator(new ureappframework::accessibility::CPlainTextSpeakableItemIterator(
          MakeSpelledSearchText(m_searchBar.GetSearchText())));
    } else {
      DescribeFocusWindow();
    }
  } else if (IsInside(m_groups.GetHandle(), focus)) {
    DescribeNextItem(new CPublicationGroupsSpeakableItemIterator(m_groups));
  } else if (IsInside(m_reBar.GetHandle(), focus) ||
             IsInside(m_browserToolBar.GetHandle(), focus)) {
    DescribeFocusWindow();
  } else if (IsInside(m_publicationList.GetHandle(), focus)) {
    // While the find bar is visible the focus may be in it and not on a row, so the focused
    // control is described in place of the list's item.
    if (m_publicationList.IsFindBarVisible()) {
      DescribeFocusWindow();
    } else if (m_publicationList.GetSupplier() != nullptr) {
      DescribeNextItem(new CPublicationNavigationSpeakableItemIterator(
          m_publicationList, *m_publicationList.GetSupplier()));
    }
  } else if (IsInside(m_searchList.GetHandle(), focus)) {
    if (m_searchList.GetOccurrenceSupplier() != nullptr) {
      DescribeNextItem(new CClassicOccurrencesSpeakableItemIterator(
          m_searchList, *m_searchList.GetOccurrenceSupplier(), false));
    }
  } else if (IsInside(m_mostOccurrenceList.GetHandle(), focus)) {
    DescribeNextItem(
        new CMostOccurrencesSpeakableItemIterator(&m_mostOccurrenceList, m_researchObjects, false));
  } else if (IsInside(m_browsers[kAllPublicationsGroup].GetHandle(), focus)) {
    DescribeBrowserSelection(kAllPublicationsGroup, {});
  } else if (IsInside(m_browsers[kSearchResults].GetHandle(), focus)) {
    DescribeBrowserSelection(kSearchResults, {});
  } else {
    for (const int32_t group : {kBibleCitations, kReferences, kTopics}) {
      if (IsInside(m_browsers[group].GetHandle(), focus)) {
        // These three groups put the status text before the reading. The call does more than fetch
        // a string: it also moves the cursor and the toolbar position, and it goes by
        // m_currentGroup, not by the group found here.
        DescribeBrowserSelection(group, GetStatusText());
        return;
      }
    }
  }
}

// --- the status text ------------------------------------------------------------

int32_t CResearchAreaView::ResultIndexAtSelection(int32_t group,
                                                  const std::vector<int32_t>& starts) {
  CNavigationBrowser& browser = m_browsers[group];
  if (browser.GetDocument() == nullptr || starts.empty()) return -1;
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  const int32_t lower = std::min(anchor, caret);
  // The last item that starts at or before the selection; none before the
  // first.
  const auto after = std::upper_bound(starts.begin(), starts.end(), lower);
  if (after == starts.begin()) return -1;
  return static_cast<int32_t>(after - starts.begin()) - 1;
}

std::u16string CResearchAreaView::GetStatusText() {
  std::u16string text;
  // Index is zero-based, while the toolbar and the text count from one: index 1 of 3 items sets
  // toolbar position 2 and reads "2 von 3". It is called only for an index of 0 or more, so a
  // selection outside the items leaves the cursors where they were.
  const auto counted = [&](uint16_t id, const char16_t* fallback, int32_t index, size_t count) {
    SetGroupCursor(index);
    SetToolBarPosition(index + 1);
    return FillValues(Text(id, fallback), {Number(index + 1), Number(static_cast<int64_t>(count))});
  };
  switch (m_currentGroup) {
    case kAllPublicationsGroup:
      text = Text(32152, u"Alle Publikationen: ") + m_publicationList.GetPathText();
      break;
    case kBibleCitations: {
      const std::vector<int32_t> starts(m_citationItemPositions.begin(),
                                        m_citationItemPositions.end());
      const int32_t index = ResultIndexAtSelection(kBibleCitations, starts);
      if (index >= 0) {
        m_citationsCursor = index;
        text = counted(32154, u"Bibelstellen: %d von %d", index, starts.size());
      }
      break;
    }
    case kReferences: {
      // This container has its entries one below the group number, so the references, group 2, are
      // found at index 1.
      const std::vector<int32_t>& starts = m_generatedItemStarts[kReferences - 1];
      const int32_t index = ResultIndexAtSelection(kReferences, starts);
      if (index >= 0) {
        m_referencesCursor = index;
        text = counted(32153, u"Quellenangaben: %d von %d", index, starts.size());
      }
      break;
    }
    case kTopics: {
      std::vector<int32_t> starts;
      for (const CTopicsDataFieldProvider::SEntryPosition& entry : m_topicEntryPositions) {
        starts.push_back(entry.position);
      }
      // The entries come in document order; a list out of order is not
      // searched.
      if (!std::is_sorted(starts.begin(), starts.end())) break;
      const int32_t index = ResultIndexAtSelection(kTopics, starts);
      if (index >= 0) {
        m_topicsCursor = index;
        text = counted(32156, u"Nachschlagewerke: %d von %d", index, starts.size());
      }
      break;
    }
    case kSearchResults: {
      std::u16string scope;
      if (m_lastScope == 1) scope = Text(32157, u"Artikel");
      if (m_lastScope == 3) scope = Text(32158, u"Absatz");
      if (m_lastScope == 4) scope = Text(32159, u"Satz");
      // Either of two lists shows the results, depending on the search type. If it has no caption
      // or path to offer, the text stays empty and the group's label below takes its place.
      const std::u16string list = m_searchTypeInUse == 1
                                      ? m_mostOccurrenceList.GetSelectedRowCaption()
                                      : m_searchList.GetPathText();
      if (!list.empty()) text = FillValues(Text(32155, u"Suchergebnisse (%s): "), {scope}) + list;
      break;
    }
    default:
      break;
  }
  // Catches each case that produced no text, among them an unknown group and a selection before
  // the first item.
  if (text.empty()) text = m_groups.GetSelectedLabel();
  return text;
}

// --- saving the spoken selection ------------------------------------------------

std::u16string CResearchAreaView::MakeAudioFileSavedText(const std::u16string& path) {
  // The path's parts between separators; paths here may use either.
  std::vector<std::u16string> parts;
  std::u16string part;
  for (const char16_t code : path) {
    if (code == u'/' || code == u'\\') {
      // Empty parts are dropped, so doubled, leading or trailing separators do no harm.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += code;
    }
  }
  if (!part.empty()) parts.push_back(part);
  // The last part is the file and the one before it its folder. "C:\Musik\Lesung.wav" splits into
  // "C:", "Musik" and "Lesung.wav", and the message names Lesung.wav and Musik; the rest of the
  // path is not spoken.
  if (parts.size() >= 2) {
    return FillPlaceholders(Text(32007, u"Die Audiodatei %1 wurde im Ordner %2 gespeichert."),
                            parts.back(), parts[parts.size() - 2]);
  }
  if (parts.size() == 1)
    return FillPlaceholders(Text(32006, u"Die Audiodatei %1 wurde gespeichert."), parts[0], {});
  return Text(32005, u"Die Audiodatei wurde gespeichert.");
}

bool CResearchAreaView::RunReadSelectionToAudioFile(CNavigationBrowser& browser,
                                                    const std::u16string& path) {
  platform::CWaitCursor wait;
  // Held here as well as handed to the dialog, so that the result can still be asked for once the
  // dialog has finished, even if its run ended in an exception.
  const sgutil::TMngPointer<CReadSelectionToAudioFileRunner> runner(
      new CReadSelectionToAudioFileRunner(&browser, path, MakeReadingOptions()));
  appframework::CProgressMonitorDialog dialog(platform::kNoWindow);
  try {
    dialog.Run(false, false, runner.DynamicCast<appframework::IRunnableWithProgress>());
  } catch (const sgutil::CException& failure) {
    // Text the reading could not get through ends it as a write that
    // failed.
    std::fprintf(stderr, "The reading cannot be saved: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
  }
  return runner->Succeeded();
}

void CResearchAreaView::ReadSelectionToAudioFile() {
  CNavigationBrowser* browser = GetActiveBrowser();
  if (browser == nullptr) return;
  // Asked before the long write begins, so the preference as it stood when the command was given
  // decides whether the saved file is announced.
  const bool confirm = IsReadingAutomatically();
  std::u16string folder = Preferences().GetAccessibilityAudioFilesOutputFolder();
  // Without a folder of the user's choice the readings go to the music
  // folder, never to whatever folder the program was started in.
  if (folder.empty() &&
      platform::ShellFolder(platform::kFolderMyMusic | platform::kFolderFlagCreate, folder) != 0) {
    return;
  }
  std::u16string title;
  if (const sgutil::TMngPointer<fenk::IDocument> document = browser->GetDocument();
      document != nullptr) {
    if (const fenk::IDocumentProperties* properties = document->GetProperties();
        properties != nullptr) {
      try {
        title = fenk::FENKToUnicode(properties->GetTitle(), properties->GetLanguage(), 1);
      } catch (const sgutil::CException&) {
        // A title that does not convert leaves the name without it.
      }
    }
  }
  const std::u16string path =
      audiofilename::MakeDocumentFileName(folder, kAudioExtension, {}, title);
  const bool saved = RunReadSelectionToAudioFile(*browser, path);
  if (!saved) {
    // A reading that wrote no sound leaves no empty file under its name;
    // one cut short keeps what it wrote.
    try {
      // Only reached after a failed reading. A file of 44 bytes or less is at most a header and is
      // deleted; one of 45 bytes already has sound in it and stays. A file that was never created
      // is passed over.
      if (const platform::FileStamp stamp = sgutil::GetFileStamp(path);
          stamp.exists && stamp.size <= kWaveHeaderBytes) {
        sgutil::DeleteFilePath(path);
      }
    } catch (const sgutil::CException&) {
      // The file stays; nothing else depends on it.
    }
    return;
  }
  if (confirm) {
    ReadIterator(new ureappframework::accessibility::CPlainTextSpeakableItemIterator(
        MakeAudioFileSavedText(path)));
  }
}
