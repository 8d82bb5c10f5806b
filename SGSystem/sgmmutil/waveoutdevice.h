#pragma once
// CWaveOutDevice: plays one whole sound on the wave-out device. The sound
// comes from a wave source (its format record and all its samples); the
// device hands it to the driver as one buffer and frees everything itself
// when the driver reports the buffer played. That report arrives as the
// message MM_WOM_DONE at a hidden window ("Audio Closer") of the thread that
// called Play, so the device is freed from that thread's message loop; a
// thread that pumps no messages keeps a finished sound until the next Play
// or the destructor. Playing another sound, or destroying the device, stops
// the one that plays. Used by one thread; nothing is locked.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/message.h"
#include "sgutil/core/exception.h"

namespace platform {
class WaveOut;
}

namespace sgmmutil {

// The system has no wave-out device. Fixed text "Wave audio device not
// found."
SG_DECLARE_EXCEPTION(CWaveOutDeviceDoesNotExistException, sgutil::CResourceException);

// A sound that cannot be played: "Unable to map format to device.",
// "Unable to open device.", "Unable to prepare the header." or "Unable to
// write data to device."; GetNativeCause gives what the sound system said,
// where it said something.
SG_DECLARE_EXCEPTION(CWaveOutPlayException, sgutil::CException);

class CWaveOutDevice {
 public:
  // The sound to play.
  class IWaveSource {
   public:
    virtual ~IWaveSource() = default;
    // The size in bytes of the format record (18 for PCM).
    virtual uint32_t GetFormatSize() = 0;
    // Fills the format record (a WaveFormatEx for PCM).
    virtual void GetFormat(void* buffer, uint32_t size) = 0;
    virtual uint32_t GetDataSize() = 0;
    virtual void GetData(void* buffer, uint32_t size) = 0;
  };

  // Throws CWaveOutDeviceDoesNotExistException when the system has no
  // wave-out device.
  CWaveOutDevice();
  // Stops a sound that plays.
  virtual ~CWaveOutDevice();
  CWaveOutDevice(const CWaveOutDevice&) = delete;
  CWaveOutDevice& operator=(const CWaveOutDevice&) = delete;

  static bool IsDevicePresent();

  // Stops the sound that plays, then starts this one; true once it plays.
  // Every failure is an exception (CWaveOutPlayException, or
  // sgutil::CMemException "Unable to allocate memory." for a format record
  // of 0 or 65536 or more bytes, for no sample data, and when memory runs
  // out); the device is then idle.
  bool Play(IWaveSource& source);

  // The driver's report of a finished buffer; what the device's window
  // receives with MM_WOM_DONE.
  struct SBufferHeader {
    CWaveOutDevice* device = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
  };

 private:
  static platform::LResult WindowProcedure(platform::WindowHandle window, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam);
  // Frees the device, the buffers and the window.
  void Close();

  std::unique_ptr<platform::WaveOut> m_device;
  std::vector<uint8_t> m_samples;
  std::unique_ptr<SBufferHeader> m_header;
  platform::WindowHandle m_window = platform::kNoWindow;
};

}  // namespace sgmmutil
