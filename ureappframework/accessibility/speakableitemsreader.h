#pragma once
// CSpeakableItemsReader: reads the speakable items of a document aloud and
// tells its listener what it spoke. For now it can be made, asked whether
// it reads and stopped; reading itself comes with the read-aloud commands.
// User-interface thread only.

#include <cstdint>

namespace sgctls::accessibility {
class ITextToSpeechListener;
}

namespace ureappframework::accessibility {

class ISpeakableItemsListener {
 public:
  virtual ~ISpeakableItemsListener() = default;
  virtual void ItemSpoken(int32_t start, int32_t end) = 0;
  virtual void PositionSpoken(int32_t position) = 0;
};

class CSpeakableItemsReader {
 public:
  // The listener hears the speech engine's events; not owned.
  explicit CSpeakableItemsReader(sgctls::accessibility::ITextToSpeechListener* listener) : m_listener(listener) {}
  CSpeakableItemsReader(const CSpeakableItemsReader&) = delete;
  CSpeakableItemsReader& operator=(const CSpeakableItemsReader&) = delete;

  bool IsReading() const { return m_reading; }
  // Stops reading in progress and forgets the items.
  void Stop() { m_reading = false; }
  // Silences the engine at once.
  void StopSpeaking() { m_reading = false; }
  sgctls::accessibility::ITextToSpeechListener* GetListener() const { return m_listener; }

 private:
  sgctls::accessibility::ITextToSpeechListener* m_listener;
  bool m_reading = false;
};

}  // namespace ureappframework::accessibility
