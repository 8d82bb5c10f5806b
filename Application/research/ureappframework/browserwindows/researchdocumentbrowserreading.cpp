// Reading aloud in the research document browser: which iterator, which
// preprocessors and which positions each reading command uses, and how the
// view follows the reading.

#include <algorithm>

#include "appframework/dialogs/progressmonitor.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgctls/accessibility/texttospeechadapter.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

namespace ureappframework {

// The engine's events of the file reader go to the browser while it lives.
struct CResearchDocumentBrowser::SAudioFileWriter : sgctls::accessibility::ITextToSpeechListener {
  // The reader gets this object as its listener, not the browser, so its events pass through owner
  // and can be cut off by clearing that one pointer.
  SAudioFileWriter(sgctls::accessibility::ITextToSpeechListener* browser,
                   sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
      : owner(browser), reader(this, std::move(makeVoice)) {}
  void SpeakingStarted() override {
    if (owner != nullptr) owner->SpeakingStarted();
  }
  void SpeakingEnded() override {
    if (owner != nullptr) owner->SpeakingEnded();
  }
  void SpeakingPaused() override {
    if (owner != nullptr) owner->SpeakingPaused();
  }
  void SpeakingResumed() override {
    if (owner != nullptr) owner->SpeakingResumed();
  }
  void TextRangeReached(int32_t start, int32_t end) override {
    if (owner != nullptr) owner->TextRangeReached(start, end);
  }
  void SpeakRequested() override {
    if (owner != nullptr) owner->SpeakRequested();
  }
  void BookmarkReached(int32_t value, const std::u16string& name) override {
    if (owner != nullptr) owner->BookmarkReached(value, name);
  }

  // Null once the browser is gone.
  sgctls::accessibility::ITextToSpeechListener* owner;
  // Declared after owner, so owner is set before the reader is built and is still there while the
  // reader is destroyed.
  accessibility::CSpeakableItemsReader reader;
  // Set by a new document, the window's destruction or the browser's end.
  bool cancelled = false;
};

// The writer is shared so that ReadSelectionToAudioFile can keep it alive through a writing even
// if the browser lets go of its own reference meanwhile.
std::shared_ptr<CResearchDocumentBrowser::SAudioFileWriter>
CResearchDocumentBrowser::MakeAudioFileWriter(
    CResearchDocumentBrowser* browser,
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice) {
  return std::make_shared<SAudioFileWriter>(browser, std::move(makeVoice));
}

// Sets just the flag, which a running writing notices when it next asks its monitor IsCanceled.
// With no writing under way this has no lasting effect, because ReadSelectionToAudioFile clears
// the flag before it starts.
void CResearchDocumentBrowser::CancelAudioFile() {
  if (m_audioFile != nullptr) m_audioFile->cancelled = true;
}

// Unlike CancelAudioFile this also shuts the reader down, but the browser keeps its reference to
// the writer and owner stays set.
void CResearchDocumentBrowser::StopAudioFile() {
  if (m_audioFile == nullptr) return;
  m_audioFile->cancelled = true;
  m_audioFile->reader.Shutdown();
}

void CResearchDocumentBrowser::ReleaseAudioFile() {
  if (m_audioFile == nullptr) return;
  // A writing under way holds the writer and ends at its next item,
  // telling no one; otherwise the writer goes with the browser.
  m_audioFile->cancelled = true;
  // Cleared before the reader is shut down, so that events raised by Shutdown or FinishReading no
  // longer reach a browser that is going away.
  m_audioFile->owner = nullptr;
  // A count of one means that m_audioFile is the last holder. During a writing the local pointer
  // in ReadSelectionToAudioFile and the one in its cancelling monitor also count, so the reader is
  // left alone here and that call winds down by itself.
  if (m_audioFile.use_count() == 1) {
    m_audioFile->reader.Shutdown();
    m_audioFile->reader.FinishReading();
  }
  m_audioFile.reset();
}

namespace browserreading {

// Also the fallback language when there is no document or it has no properties.
constexpr uint16_t kEnglish = 0;
// Scrolling modes of the view: the item's end shown near the middle.
constexpr int32_t kFollowReadingMode = 3;
constexpr int32_t kShowSelectionMode = 2;

}  // namespace browserreading

// Builds the five preprocessors as one set and keeps them until the document's language changes.
// Code that uses one of the members must call this first, since they are empty until then and may
// belong to the previous document's language.
void CResearchDocumentBrowser::MakeReadingPreprocessors() {
  // English and other languages expand numbers and abbreviations
  // differently: a document of another language gets its own set.
  const fenk::IDocumentProperties* properties =
      m_document != nullptr ? m_document->GetProperties() : nullptr;
  const uint16_t language =
      properties != nullptr ? properties->GetLanguage() : browserreading::kEnglish;
  // The five are created together, so testing one pointer stands for all of them. A second
  // document of the same language reuses the set; a change from 0 to another value replaces all
  // five.
  if (m_indexedPreprocessor != nullptr && m_readingLanguage == language) return;
  using namespace accessibility;
  if (language == browserreading::kEnglish) {
    // For English the live and file variants differ in the first argument: true for reading aloud,
    // false for files. The text preprocessor has no such pair and serves both.
    m_indexedPreprocessor = std::make_shared<CEnglishIndexedTextToSpeechPreprocessor>(true, true);
    m_indexedFilePreprocessor =
        std::make_shared<CEnglishIndexedTextToSpeechPreprocessor>(false, true);
    m_documentPreprocessor = std::make_shared<CEnglishDocumentTextToSpeechPreprocessor>(true);
    m_documentFilePreprocessor = std::make_shared<CEnglishDocumentTextToSpeechPreprocessor>(false);
    m_textPreprocessor = std::make_shared<CEnglishTextToSpeechPreprocessor>(false);
  } else {
    // The language-neutral indexed constructor takes no such flag, so these two are built alike.
    // Both members are still filled, which lets callers pick the live or file one without asking
    // for the language.
    m_indexedPreprocessor =
        std::make_shared<CLanguageNeutralIndexedTextToSpeechPreprocessor>(language);
    m_indexedFilePreprocessor =
        std::make_shared<CLanguageNeutralIndexedTextToSpeechPreprocessor>(language);
    m_documentPreprocessor =
        std::make_shared<CLanguageNeutralDocumentTextToSpeechPreprocessor>(language, true);
    m_documentFilePreprocessor =
        std::make_shared<CLanguageNeutralDocumentTextToSpeechPreprocessor>(language, false);
    m_textPreprocessor = std::make_shared<CLanguageNeutralTextToSpeechPreprocessor>(language);
  }
  m_readingLanguage = language;
}

// Start and end bound what can be read, while readingPosition is where reading begins, so items
// before it remain reachable by going back. The caller must have checked m_document. The
// preprocessors are passed as raw pointers, so their owners must outlive the iterator's use.
sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>
CResearchDocumentBrowser::MakeDocumentIterator(int32_t start, int32_t end, int32_t readingPosition,
                                               int32_t firstTarget, int32_t lastTarget,
                                               const ReadingOptions& options) {
  MakeReadingPreprocessors();
  using IteratorPointer = sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>;
  // Without an index the targets and the options are not used, and the browser is passed once, as
  // the engine's listener. The indexed iterator below takes it twice, for engine events and for
  // the items reached.
  if (m_index == nullptr) {
    return IteratorPointer(new accessibility::CFENKDocumentSpeakableItemIterator(
        m_document.Get(), start, end, readingPosition, m_documentPreprocessor.get(), this));
  }
  fenk::ITextLinkProvider* links =
      GetModel() != nullptr ? GetModel()->GetTextLinkProvider() : nullptr;
  return IteratorPointer(new accessibility::CIndexedDocumentSpeakableItemIterator(
      m_document.Get(), m_index, links, m_researchObjects, start, end, readingPosition, firstTarget,
      lastTarget, m_indexedPreprocessor.get(), m_textPreprocessor.get(), options, this, this));
}

// Passes -1 for both targets, as the other readings without targets do.
void CResearchDocumentBrowser::ReadRange(int32_t start, int32_t end, const std::u16string& prelude,
                                         const ReadingOptions& options) {
  ReadRangeWithTargets(start, end, -1, -1, prelude, options);
}

void CResearchDocumentBrowser::ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget,
                                                    int32_t lastTarget,
                                                    const std::u16string& prelude,
                                                    const ReadingOptions& options) {
  if (m_document == nullptr) return;
  // The start is raised to m_rangeStart: a start of 10 with a range from 25 reads from 25. The
  // same value serves as lower bound and reading position, so this iterator begins at its first
  // item. The end is taken as given.
  sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> iterator =
      MakeDocumentIterator(std::max(start, m_rangeStart), end, std::max(start, m_rangeStart),
                           firstTarget, lastTarget, options);
  // The prelude is spoken first, then the document. The chain is built from the present iterator
  // before Reset replaces it, so the document iterator is handed over in time.
  if (!prelude.empty()) {
    iterator.Reset(new accessibility::CChainedTextToSpeechItemIterator(
        sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
            new accessibility::CPlainTextSpeakableItemIterator(prelude)),
        iterator));
  }
  m_reader.Read(iterator);
}

// Speaks the prelude and the rest of the caret's sentence as one plain text. The iterator gets no
// listener and no positions, so the view does not follow this reading.
void CResearchDocumentBrowser::ReadSentence(const std::u16string& prelude) {
  if (m_document == nullptr || GetView() == nullptr) return;
  MakeReadingPreprocessors();
  const int64_t textLength = m_document->GetTextLength();
  // The length is cut to INT32_MAX before the cast, so a very long text cannot turn the upper
  // bound negative.
  const int32_t caret =
      std::clamp<int32_t>(GetView()->GetSelectionCaret(), 0,
                          static_cast<int32_t>(std::min<int64_t>(textLength, INT32_MAX)));
  // The sentence that holds the caret, from the word there to its end; a
  // caret behind the last sentence (or on a lone paragraph end) has
  // nothing to say but the prelude.
  std::u16string sentence;
  // This may lie before the caret, so that a word is spoken whole: with the caret at 7 in a word
  // that starts at 5, reading starts at 5.
  const int32_t from = WordStartAt(caret);
  const int32_t index = fenk::GetSentenceIndex(*m_document, caret);
  if (index >= 0) {
    uint32_t length = 0;
    const uint32_t paragraphStart = m_document->GetParagraphStart(static_cast<uint32_t>(caret));
    // The index counts within the paragraph, so the lookup starts from the paragraph's start. The
    // sentence's start is returned and its length comes back through the last argument.
    const uint32_t sentenceStart = fenk::GetSentenceExtentByIndex(
        *m_document, static_cast<int32_t>(std::min<uint32_t>(paragraphStart, INT32_MAX)), index,
        false, length);
    // Added in 64 bits, because start plus length could wrap in 32, above all when the start is
    // the not-found value tested next.
    const int64_t sentenceEnd = std::min<int64_t>(int64_t{sentenceStart} + length, textLength);
    // With a sentence at 40 of length 20 and a caret at 52 in a word from 50, the text from 50 to
    // 60 is read. With the caret and word start at 60 the end is not greater than 60, and nothing
    // is taken.
    if (sentenceStart != 0xFFFFFFFFu && sentenceStart <= static_cast<uint32_t>(caret) &&
        sentenceEnd > from) {
      sentence = m_documentFilePreprocessor->Preprocess(*m_document, static_cast<uint32_t>(from),
                                                        static_cast<uint32_t>(sentenceEnd));
    }
  }
  // An empty sentence also gives false here, so a missing sentence and a blank one are treated
  // alike.
  const bool speakable = std::any_of(sentence.begin(), sentence.end(), [](char16_t unit) {
    return unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n';
  });
  std::u16string text = prelude;
  if (speakable) {
    // The full stop separates the two parts: "Page 3" and "He came." become "Page 3. He came."
    text += u". ";
    text += sentence;
  }
  // Returns before the reader is touched, so a reading under way is not replaced by an empty one.
  if (text.empty()) return;
  m_reader.Read(sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
      new accessibility::CPlainTextSpeakableItemIterator(text)));
}

// Returns the selection in ascending order and turns it round in the view too. That matters for
// ReadSelection: SpeakableItemReached takes the view's caret as the selection's end, so the caret
// must sit there. A selection from 90 back to 40 becomes 40 to 90 with the caret at 90. Callers
// must have checked the view.
void CResearchDocumentBrowser::NormalizeSelectionForReading(int32_t& start, int32_t& end) {
  fenk::IBrowserView* view = GetView();
  view->GetSelection(start, end);
  if (end < start) {
    std::swap(start, end);
    view->SetSelection(start, end, true, false);
    view->ShowPosition(start, browserreading::kShowSelectionMode);
  }
}

bool CResearchDocumentBrowser::ReadSelectionToAudioFile(
    const std::u16string& path, const ReadingOptions& options,
    const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor) {
  // The monitor's task ends however the writing does.
  struct SDone {
    const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor;
    // Runs on each way out, including the early return and an exception. Being declared first, it
    // is destroyed last, after the iterator and the held references below.
    ~SDone() {
      if (monitor != nullptr) monitor->Done();
    }
  } done{monitor};
  if (monitor != nullptr)
    monitor->BeginTask(FrameworkBundleText(u"ACCESSIBILITY_COMMENCING_SAVING_AUDIO_FILE"), -1);
  if (m_document == nullptr || GetView() == nullptr) return false;
  int32_t start = 0;
  int32_t end = 0;
  NormalizeSelectionForReading(start, end);
  MakeReadingPreprocessors();
  const int64_t textLength = m_document->GetTextLength();
  // The end is clamped against the new start, so the range cannot be negative: 50 to 80 in a text
  // of length 60 becomes 50 to 60.
  start = static_cast<int32_t>(std::clamp<int64_t>(start, 0, textLength));
  end = static_cast<int32_t>(std::clamp<int64_t>(end, start, textLength));

  // Neither the view nor anyone listening follows a reading into a file.
  class CDoNothingSpeakableItemsListener : public accessibility::ISpeakableItemsListener {
   public:
    void SpeakableItemReached(int32_t, int32_t) override {}
    void MoveCursorTo(int32_t) override {}
  };
  // Both listeners are declared before the iterator that points to them, so they are destroyed
  // after it.
  CDoNothingSpeakableItemsListener silentItems;
  sgctls::accessibility::CTextToSpeechAdapter silentEngine;
  // What the items are read from is held here: the monitor runs messages,
  // in which the browser may get another document or be deleted.
  const std::shared_ptr<SAudioFileWriter> writer = m_audioFile;
  const sgutil::TMngPointer<fenk::IDocument> document = m_document;
  const sgutil::TMngPointer<fenk::IBrowserModel> model = m_browserModel;
  // The iterator takes raw pointers, and MakeReadingPreprocessors replaces the members when the
  // language changes. These copies keep the old set alive if that happens while messages run.
  const std::shared_ptr<accessibility::IFENKDocumentTextToSpeechPreprocessor> documentPreprocessor =
      m_documentFilePreprocessor;
  const std::shared_ptr<accessibility::IUREIndexedTextToSpeechPreprocessor> indexedPreprocessor =
      m_indexedFilePreprocessor;
  const std::shared_ptr<accessibility::IFENKTextToSpeechPreprocessor> textPreprocessor =
      m_textPreprocessor;
  sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> iterator;
  // The same choice as in MakeDocumentIterator, but with the held references, the file
  // preprocessors and the silent listeners, so the view and its selection stay put while the file
  // is written.
  if (m_index == nullptr) {
    iterator.Reset(new accessibility::CFENKDocumentSpeakableItemIterator(
        document.Get(), start, end, start, documentPreprocessor.get(), &silentEngine));
  } else {
    fenk::ITextLinkProvider* links = model != nullptr ? model->GetTextLinkProvider() : nullptr;
    iterator.Reset(new accessibility::CIndexedDocumentSpeakableItemIterator(
        document.Get(), m_index, links, m_researchObjects, start, end, start, -1, -1,
        indexedPreprocessor.get(), textPreprocessor.get(), options, &silentEngine, &silentItems));
  }
  // A new document, the window's destruction and the browser's end cancel
  // the writing between two items.
  writer->cancelled = false;
  // Wraps the caller's monitor to add the writer's flag as a second reason to stop. The caller's
  // monitor may be null; the wrapper still exists then, so the writing can be cancelled without
  // one.
  class CCancellingMonitor : public appframework::IProgressMonitor {
   public:
    CCancellingMonitor(sgutil::TMngPointer<appframework::IProgressMonitor> inner,
                       std::shared_ptr<const SAudioFileWriter> writer)
        : m_inner(std::move(inner)), m_writer(std::move(writer)) {}
    void BeginTask(const std::u16string& name, int32_t total) override {
      if (m_inner != nullptr) m_inner->BeginTask(name, total);
    }
    // Left empty because SDone already ends the task; forwarding would end it twice.
    void Done() override {}
    void InternalWorked(double work) override {
      if (m_inner != nullptr) m_inner->InternalWorked(work);
    }
    // The inner monitor runs messages: the writer is asked after it.
    bool IsCanceled() override {
      return (m_inner != nullptr && m_inner->IsCanceled()) || m_writer->cancelled;
    }
    void SetCanceled(bool canceled) override {
      if (m_inner != nullptr) m_inner->SetCanceled(canceled);
    }
    void SetTaskName(const std::u16string& name) override {
      if (m_inner != nullptr) m_inner->SetTaskName(name);
    }
    void SubTask(const std::u16string& name) override {
      if (m_inner != nullptr) m_inner->SubTask(name);
    }
    void Worked(int32_t work) override {
      if (m_inner != nullptr) m_inner->Worked(work);
    }

   private:
    sgutil::TMngPointer<appframework::IProgressMonitor> m_inner;
    std::shared_ptr<const SAudioFileWriter> m_writer;
  };
  const sgutil::TMngPointer<appframework::IProgressMonitor> watched(
      new CCancellingMonitor(monitor, writer));
  // Nothing of the browser is touched from here on.
  return writer->reader.ReadAllToWaveFile(path, iterator, watched);
}

// Reads from the caret to the end of the text. Clearing m_readingSelection makes
// SpeakableItemReached move the caret along with the items, so after a stop this command resumes
// at the last item reached.
void CResearchDocumentBrowser::ReadFromCursor(const ReadingOptions& options) {
  if (m_document == nullptr || GetView() == nullptr) return;
  m_readingSelection = false;
  ReadRange(GetView()->GetSelectionCaret(), static_cast<int32_t>(m_document->GetTextLength()), {},
            options);
}

void CResearchDocumentBrowser::ReadSelection(const ReadingOptions& options) {
  if (m_document == nullptr || GetView() == nullptr) return;
  // Tells SpeakableItemReached to keep the caret at the selection's end instead of moving it with
  // each item.
  m_readingSelection = true;
  int32_t anchor = 0;
  int32_t caret = 0;
  NormalizeSelectionForReading(anchor, caret);
  ReadRange(anchor, caret, {}, options);
}

// Covers the stretch from position to the paragraph's end, not the whole paragraph. A negative
// position is refused before the unsigned cast, which would turn it into a huge one.
void CResearchDocumentBrowser::ReadLinksInParagraph(int32_t position) {
  if (m_document == nullptr || position < 0) return;
  m_readingSelection = false;
  MakeReadingPreprocessors();
  const int32_t end =
      static_cast<int32_t>(m_document->GetParagraphEnd(static_cast<uint32_t>(position)));
  fenk::ITextLinkProvider* links =
      GetModel() != nullptr ? GetModel()->GetTextLinkProvider() : nullptr;
  m_reader.Read(sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
      new accessibility::CIndexedLinksSpeakableItemIterator(
          m_document.Get(), m_index, links, m_researchObjects, position, end,
          m_indexedPreprocessor.get(), m_textPreprocessor.get(), this)));
}

// With nothing further in the reader, for instance before a first reading, this starts one at the
// caret.
void CResearchDocumentBrowser::SkipToNextItem(const ReadingOptions& options) {
  if (m_reader.HasNextItem()) {
    m_reader.SkipToNextItem();
  } else {
    ReadFromCursor(options);
  }
}

void CResearchDocumentBrowser::RewindToPreviousItem(const ReadingOptions& options) {
  if (m_reader.HasPreviousItem()) {
    m_reader.RewindToPreviousItem();
    return;
  }
  if (m_document == nullptr || GetView() == nullptr) return;
  // The reader has nothing to go back to, so a new iterator is laid over the whole range and
  // placed at the caret. This makes items before the point where the last reading began reachable.
  const sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator> iterator =
      MakeDocumentIterator(m_rangeStart, m_rangeEnd, GetView()->GetSelectionCaret(), -1, -1,
                           options);
  // With no item before the caret, the one at the caret is read instead, so the command still
  // speaks at the start of the range.
  if (iterator->HasPrevious()) {
    m_reader.RewindToPreviousItemOf(iterator);
  } else {
    m_reader.ReadNextItemOf(*iterator);
  }
}

void CResearchDocumentBrowser::StopReading() { m_reader.Stop(); }

// Called by the indexed iterator as reading proceeds. Positions are first fitted to the current
// text: in a text of length 100, an item from 90 to 120 is shown as 90 to 100.
void CResearchDocumentBrowser::SpeakableItemReached(int32_t start, int32_t end) {
  fenk::IBrowserView* view = GetView();
  if (view == nullptr || m_document == nullptr) return;
  const int32_t length = static_cast<int32_t>(m_document->GetTextLength());
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  // The caret is passed back unchanged as the end, so the selection runs from the current item to
  // its old end: of 40 to 90, an item at 55 leaves 55 to 90 selected.
  if (m_readingSelection) {
    // The highlight grows through the selection as it is read.
    view->SetSelection(start, view->GetSelectionCaret(), false, false);
    return;
  }
  // The item's end is scrolled into view, but the caret goes to its start. For an item from 200 to
  // 260 the view shows 260 and the caret stands at 200, where ReadFromCursor would pick up again.
  view->ShowPosition(end, browserreading::kFollowReadingMode);
  view->SetSelection(start, start, true, false);
}

// Treated as an item of no length, so it follows the same two modes: in a selection reading it
// moves the selection's start and leaves the caret.
void CResearchDocumentBrowser::MoveCursorTo(int32_t position) {
  SpeakableItemReached(position, position);
}

}  // namespace ureappframework
