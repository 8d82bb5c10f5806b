#pragma once
// CSpeakableItemsReader: reads the items of an iterator aloud one at a time
// through its own speech engine, going on when the engine reports the end of
// an item; skips forward and back between items; sends a reading to a wave
// file (through the engine) or to a UTF-8 text file instead. It is its
// engine's listener and passes the engine's events on to its owner, who
// hears one SpeakingEnded per reading: when it runs out or is stopped while
// speaking, never for single items.
//
// The owner listener is not owned and must outlive the reader. Everything
// runs on the user-interface thread; the engine's events arrive from its
// message loop, and those the engine's Stop delivers arrive inside the
// operation that stopped it.
//
// Saving: ReadAllToWaveFile and ReadAllToTextFile bind the output, read
// every item synchronously and close the output again on every way out
// (cancelled, engine timed out, an exception); a badly formed UTF-16 item
// throws sgutil::CFormatException from the text-file forms.

#include <cstdint>
#include <string>
#include <string_view>

#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"

namespace sgutil {
class CFileStreamBuffer;
}
namespace appframework {
class IProgressMonitor;
}

namespace ureappframework::accessibility {

class CSpeakableItemsReader : public sgctls::accessibility::ITextToSpeechListener {
 public:
  using IteratorPointer = sgutil::TMngPointer<ITextToSpeechItemIterator>;
  using MonitorPointer = sgutil::TMngPointer<appframework::IProgressMonitor>;
  using HRESULT = sgctls::accessibility::HRESULT;

  explicit CSpeakableItemsReader(sgctls::accessibility::ITextToSpeechListener* owner);
  // Over voices made by makeVoice in place of the synthesizer's.
  CSpeakableItemsReader(sgctls::accessibility::ITextToSpeechListener* owner,
                        sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice);
  // Releases the text file, then the iterator, then the engine.
  ~CSpeakableItemsReader() override;
  CSpeakableItemsReader(const CSpeakableItemsReader&) = delete;
  CSpeakableItemsReader& operator=(const CSpeakableItemsReader&) = delete;

  // The engine's events; SpeakingEnded continues or ends the reading, the
  // others are passed on unchanged.
  void SpeakingStarted() override;
  void SpeakingEnded() override;
  void SpeakingPaused() override;
  void SpeakingResumed() override;
  void TextRangeReached(int32_t start, int32_t end) override;
  void SpeakRequested() override;
  void BookmarkReached(int32_t value, const std::u16string& name) override;

  virtual void Shutdown();
  // The engine speaks, or a requested reading has an item to go.
  virtual bool IsReading();
  virtual bool IsReadingRequested() const;
  // Starts a continuous reading, stopping a running one first. While a
  // text file is set every item is written and the reading ends at once.
  virtual void Read(const IteratorPointer& iterator);
  // Reads every item synchronously, each to its end (saving to a file).
  // Ends early, with false, when the monitor (may be null) is cancelled or
  // the engine does not finish an item in a bounded time (the engine is
  // then stopped). The engine's events of these items are taken before it
  // returns and reach neither the owner nor a later reading.
  virtual bool ReadAll(const IteratorPointer& iterator, const MonitorPointer& monitor);
  // Reads the iterator's current item once, without moving it or keeping it.
  virtual void ReadCurrentItemOf(ITextToSpeechItemIterator& iterator);
  // Moves the iterator one item on and reads that item once.
  virtual void ReadNextItemOf(ITextToSpeechItemIterator& iterator);
  virtual HRESULT SetRate(int32_t rate);
  virtual int32_t GetRate();
  // The engine's output goes to a wave file until CloseOutputFile.
  virtual HRESULT SetOutputToWaveFile(std::u16string_view path);
  virtual void CloseOutputFile();
  // Items go to a text file made anew at the path (UTF-8 lines ended by CR
  // LF, no byte-order mark) until CloseTextFile. Throws the file stream's
  // exception when it cannot be made; no text file is set then.
  virtual void SetOutputToTextFile(const std::u16string& path);
  virtual void CloseTextFile();
  // Forgets the iterator and the request to read.
  virtual void FinishReading();

  // Ends the reading; the owner hears SpeakingEnded once when the engine
  // was speaking, nothing otherwise. That SpeakingEnded comes after the
  // engine has stopped, as the last thing Stop does, so the owner may
  // destroy the reader from inside it.
  void Stop();
  void SkipToNextItem();
  void RewindToPreviousItem();
  // Takes the iterator as the reading's and reads its previous item,
  // stopping a running reading first; reading goes on forward from there.
  void RewindToPreviousItemOf(const IteratorPointer& iterator);
  bool HasNextItem() const;
  bool HasPreviousItem() const;
  bool IsStopped() const;
  void ClearStopped();
  // Speaks a text at once through the engine, bypassing the reading.
  HRESULT SpeakText(std::u16string_view text);
  // Hands one item's markup to the engine, which stops what it says.
  void SpeakItem(std::u16string_view text);

  // Binds the output, ReadAll, and closes the output however ReadAll ends.
  // False when the output could not be bound or ReadAll ended early.
  bool ReadAllToWaveFile(std::u16string_view path, const IteratorPointer& iterator,
                         const MonitorPointer& monitor);
  bool ReadAllToTextFile(const std::u16string& path, const IteratorPointer& iterator,
                         const MonitorPointer& monitor);

 private:
  // Moves on and speaks or writes the next item; ends the reading at the
  // end. Returns the number of codes of the item read (0 at the end).
  size_t ReadNextItem();
  void ReadPreviousItem();
  // With a text file set: writes the reading's items to its end and ends
  // it, also when an item cannot be written (the exception passes on).
  void WriteRemainingItems();
  void WriteToTextFile(const std::u16string& item);
  // After the engine's Stop: flags whose end event the engine dropped.
  void SettleAfterEngineStop();

  sgctls::accessibility::CTextToSpeech m_engine;
  sgctls::accessibility::ITextToSpeechListener* m_owner;
  bool m_stopped = false;
  bool m_skipping = false;
  IteratorPointer m_iterator;
  bool m_readingRequested = false;
  sgutil::TMngPointer<sgutil::CFileStreamBuffer> m_textFile;
  // Set while ReadAll runs: the engine's events then belong to its items
  // and reach no one.
  bool m_readingAll = false;
  // Set while Stop waits in the engine's Stop.
  bool m_insideEngineStop = false;
};

}  // namespace ureappframework::accessibility
