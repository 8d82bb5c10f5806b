#include "ureappframework/accessibility/speakableitemsreader.h"

#include <algorithm>
#include <utility>

#include "appframework/dialogs/progressmonitor.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/text/utfconvert.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"

namespace ureappframework::accessibility {

namespace {

// How long ReadAll waits for one item: a voice writing to a file makes
// sound many times faster than it is spoken, so an item that takes longer
// than this has a stuck engine or device behind it.
constexpr uint32_t kItemWaitBaseMs = 30000;
constexpr uint32_t kItemWaitPerCodeMs = 200;
constexpr size_t kItemWaitCodesCap = 1000000;

}  // namespace

CSpeakableItemsReader::CSpeakableItemsReader(sgctls::accessibility::ITextToSpeechListener* owner)
    : m_engine(this), m_owner(owner) {}

CSpeakableItemsReader::CSpeakableItemsReader(
    sgctls::accessibility::ITextToSpeechListener* owner,
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_engine(this, std::move(makeVoice)), m_owner(owner) {}

CSpeakableItemsReader::~CSpeakableItemsReader() {
  m_textFile = {};
  m_iterator = {};
  // The engine is released with the last member: no event reaches the
  // owner from here on.
  m_owner = nullptr;
}

void CSpeakableItemsReader::SpeakingStarted() {
  if (!m_readingAll && m_owner != nullptr) m_owner->SpeakingStarted();
}

void CSpeakableItemsReader::SpeakingEnded() {
  // ReadAll waits for each of its items itself; their ends continue nothing.
  if (m_readingAll) return;
  if (m_stopped) {
    m_skipping = false;
    // Inside the engine's Stop the owner is told once it has returned: an
    // owner that lets go of the reader then takes no engine with it that
    // is still at work.
    if (m_insideEngineStop) return;
    m_stopped = false;
    if (m_owner != nullptr) m_owner->SpeakingEnded();
    return;
  }
  if (m_skipping) {
    m_skipping = false;
    return;
  }
  if (m_iterator == nullptr) return;
  if (m_iterator->HasNext() && m_readingRequested) {
    // A text file set while the reading ran takes the rest of it.
    if (m_textFile != nullptr) {
      WriteRemainingItems();
    } else {
      ReadNextItem();
    }
    return;
  }
  const IteratorPointer iterator = m_iterator;
  iterator->MoveCursorToCurrentItem();
  FinishReading();
  if (m_owner != nullptr) m_owner->SpeakingEnded();
}

void CSpeakableItemsReader::SpeakingPaused() {
  if (!m_readingAll && m_owner != nullptr) m_owner->SpeakingPaused();
}

void CSpeakableItemsReader::SpeakingResumed() {
  if (!m_readingAll && m_owner != nullptr) m_owner->SpeakingResumed();
}

void CSpeakableItemsReader::TextRangeReached(int32_t start, int32_t end) {
  if (!m_readingAll && m_owner != nullptr) m_owner->TextRangeReached(start, end);
}

void CSpeakableItemsReader::SpeakRequested() {
  // The requests of ReadAll's items are its own, as are their ends.
  if (!m_readingAll && m_owner != nullptr) m_owner->SpeakRequested();
}

void CSpeakableItemsReader::BookmarkReached(int32_t value, const std::u16string& name) {
  if (!m_readingAll && m_owner != nullptr) m_owner->BookmarkReached(value, name);
}

void CSpeakableItemsReader::Shutdown() { m_engine.Shutdown(); }

bool CSpeakableItemsReader::IsReading() {
  return m_engine.IsSpeaking() || (m_readingRequested && HasNextItem());
}

bool CSpeakableItemsReader::IsReadingRequested() const { return m_readingRequested; }

void CSpeakableItemsReader::Read(const IteratorPointer& iterator) {
  if (IsReading()) Stop();
  m_iterator = iterator;
  m_readingRequested = true;
  if (m_textFile == nullptr) {
    ReadNextItem();
    return;
  }
  WriteRemainingItems();
}

void CSpeakableItemsReader::WriteRemainingItems() {
  // Nothing is spoken, so no end event would carry the reading on: every
  // item is written now, and the reading ends however the writing does.
  try {
    while (m_iterator != nullptr && m_iterator->HasNext()) ReadNextItem();
  } catch (...) {
    FinishReading();
    throw;
  }
  if (m_iterator != nullptr) ReadNextItem();
}

bool CSpeakableItemsReader::ReadAll(const IteratorPointer& iterator,
                                    const MonitorPointer& monitor) {
  if (IsReading()) Stop();
  m_iterator = iterator;
  m_readingAll = true;
  // Every way out takes the engine's events of the items read (the engine's
  // Stop delivers what waits, and they are dropped while m_readingAll is
  // set) and forgets the reading.
  struct SEnd {
    CSpeakableItemsReader& reader;
    ~SEnd() {
      if (reader.m_engine.IsSpeaking()) reader.m_engine.Stop();
      reader.m_readingAll = false;
      reader.m_stopped = false;
      reader.m_skipping = false;
      reader.FinishReading();
    }
  } end{*this};

  bool complete = true;
  while (HasNextItem()) {
    if (monitor != nullptr && monitor->IsCanceled()) {
      complete = false;
      break;
    }
    const bool speaks = m_textFile == nullptr;
    const size_t codes = ReadNextItem();
    if (speaks) {
      const uint32_t bound =
          kItemWaitBaseMs +
          static_cast<uint32_t>(std::min(codes, kItemWaitCodesCap)) * kItemWaitPerCodeMs;
      if (!m_engine.WaitUntilDone(bound)) {
        complete = false;
        break;
      }
    }
    if (monitor != nullptr) monitor->Worked(1);
  }
  if (m_iterator != nullptr) m_iterator->MoveCursorToCurrentItem();
  return complete;
}

void CSpeakableItemsReader::ReadCurrentItemOf(ITextToSpeechItemIterator& iterator) {
  if (IsReading()) Stop();
  m_readingRequested = true;
  Read(IteratorPointer(new CPlainTextSpeakableItemIterator(iterator.GetCurrentItem())));
}

void CSpeakableItemsReader::ReadNextItemOf(ITextToSpeechItemIterator& iterator) {
  if (IsReading()) Stop();
  m_readingRequested = true;
  iterator.Next();
  if (m_textFile != nullptr) {
    WriteToTextFile(iterator.GetCurrentItem());
    // The item is written; there is nothing to wait for.
    m_readingRequested = false;
    return;
  }
  Read(IteratorPointer(new CPlainTextSpeakableItemIterator(iterator.GetCurrentItem())));
}

CSpeakableItemsReader::HRESULT CSpeakableItemsReader::SetRate(int32_t rate) {
  return m_engine.SetRate(rate);
}

int32_t CSpeakableItemsReader::GetRate() { return m_engine.GetRate(); }

CSpeakableItemsReader::HRESULT CSpeakableItemsReader::SetOutputToWaveFile(
    std::u16string_view path) {
  return m_engine.SetOutputToWaveFile(path);
}

void CSpeakableItemsReader::CloseOutputFile() { m_engine.CloseWaveFile(); }

void CSpeakableItemsReader::SetOutputToTextFile(const std::u16string& path) {
  m_textFile = {};
  m_textFile = sgutil::TMngPointer<sgutil::CFileStreamBuffer>(new sgutil::CFileStreamBuffer(
      path, sgutil::kFileStreamRead | sgutil::kFileStreamWrite | sgutil::kFileStreamCreate));
}

void CSpeakableItemsReader::CloseTextFile() { m_textFile = {}; }

void CSpeakableItemsReader::FinishReading() {
  m_iterator = {};
  m_readingRequested = false;
}

void CSpeakableItemsReader::SettleAfterEngineStop() {
  // An engine that gave up waiting drops the end events of what it purged:
  // a jump would otherwise swallow the end of the item it starts, and the
  // owner would never hear that the reading was stopped.
  m_skipping = false;
  if (m_stopped) {
    m_stopped = false;
    if (m_owner != nullptr) m_owner->SpeakingEnded();
  }
}

void CSpeakableItemsReader::Stop() {
  if (m_engine.IsSpeaking()) {
    m_stopped = true;
    FinishReading();
    const bool outer = m_insideEngineStop;
    m_insideEngineStop = true;
    m_engine.Stop();
    m_insideEngineStop = outer;
    // The owner hears the end here, last: it may destroy the reader.
    SettleAfterEngineStop();
    return;
  }
  FinishReading();
}

void CSpeakableItemsReader::SkipToNextItem() {
  if (m_iterator == nullptr) return;
  if (m_iterator->HasNext()) {
    if (m_engine.IsSpeaking()) {
      m_skipping = true;
      m_engine.Stop();
      SettleAfterEngineStop();
    }
    // The owner, told of the stop, may have ended the reading.
    if (m_iterator == nullptr) return;
    if (m_textFile != nullptr && m_readingRequested) {
      WriteRemainingItems();
    } else {
      ReadNextItem();
    }
    return;
  }
  const IteratorPointer iterator = m_iterator;
  iterator->MoveCursorToCurrentItem();
  FinishReading();
}

void CSpeakableItemsReader::RewindToPreviousItem() {
  if (m_iterator == nullptr || !m_iterator->HasPrevious()) return;
  if (m_engine.IsSpeaking()) {
    m_skipping = true;
    m_engine.Stop();
    SettleAfterEngineStop();
  }
  if (m_iterator != nullptr) ReadPreviousItem();
}

void CSpeakableItemsReader::RewindToPreviousItemOf(const IteratorPointer& iterator) {
  if (iterator == nullptr) return;
  if (IsReading()) Stop();
  m_iterator = iterator;
  m_readingRequested = true;
  ReadPreviousItem();
}

bool CSpeakableItemsReader::HasNextItem() const {
  return m_iterator != nullptr && m_iterator->HasNext();
}

bool CSpeakableItemsReader::HasPreviousItem() const {
  return m_iterator != nullptr && m_iterator->HasPrevious();
}

bool CSpeakableItemsReader::IsStopped() const { return m_stopped; }

void CSpeakableItemsReader::ClearStopped() { m_stopped = false; }

CSpeakableItemsReader::HRESULT CSpeakableItemsReader::SpeakText(std::u16string_view text) {
  return m_engine.SpeakPersistentMarkup(text);
}

void CSpeakableItemsReader::SpeakItem(std::u16string_view text) { m_engine.Speak(text); }

size_t CSpeakableItemsReader::ReadNextItem() {
  const IteratorPointer iterator = m_iterator;
  if (iterator == nullptr) return 0;
  if (!iterator->HasNext()) {
    iterator->MoveCursorToCurrentItem();
    FinishReading();
    return 0;
  }
  iterator->Next();
  const std::u16string item = iterator->GetCurrentItem();
  if (m_textFile != nullptr) {
    WriteToTextFile(item);
  } else {
    SpeakItem(item);
  }
  return item.size() + 1;
}

void CSpeakableItemsReader::ReadPreviousItem() {
  const IteratorPointer iterator = m_iterator;
  if (!iterator->HasPrevious()) {
    FinishReading();
    return;
  }
  iterator->Previous();
  SpeakItem(iterator->GetCurrentItem());
}

void CSpeakableItemsReader::WriteToTextFile(const std::u16string& item) {
  std::string line = sgutil::Utf16ToUtf8(item);
  line += "\r\n";
  m_textFile->WriteBytes(line.data(), static_cast<uint32_t>(line.size()));
}

bool CSpeakableItemsReader::ReadAllToWaveFile(std::u16string_view path,
                                              const IteratorPointer& iterator,
                                              const MonitorPointer& monitor) {
  if (SetOutputToWaveFile(path) != sgctls::accessibility::S_OK) return false;
  struct SClose {
    CSpeakableItemsReader& reader;
    ~SClose() { reader.CloseOutputFile(); }
  } close{*this};
  return ReadAll(iterator, monitor);
}

bool CSpeakableItemsReader::ReadAllToTextFile(const std::u16string& path,
                                              const IteratorPointer& iterator,
                                              const MonitorPointer& monitor) {
  SetOutputToTextFile(path);
  struct SClose {
    CSpeakableItemsReader& reader;
    ~SClose() { reader.CloseTextFile(); }
  } close{*this};
  return ReadAll(iterator, monitor);
}

}  // namespace ureappframework::accessibility
