#include "sgmmutil/waveoutdevice.h"

#include <algorithm>
#include <new>

#include "platform/media/waveformat.h"
#include "platform/media/waveout.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace sgmmutil {

SG_DEFINE_EXCEPTION(CWaveOutDeviceDoesNotExistException, sgutil::CResourceException,
                    u"Wave audio device not found.")

namespace {

constexpr char16_t kWaveOutSource[] = u"waveout";

[[noreturn]] void ThrowOutOfMemory(int line) {
  throw sgutil::CMemException(u"Unable to allocate memory.", kWaveOutSource, line);
}

// Right after a failed platform call: the text, with what the system said
// of the failure attached.
[[noreturn]] void ThrowPlayFailure(const char16_t* text, int line) {
  throw sgutil::WithPlatformCause(CWaveOutPlayException(text, kWaveOutSource, line));
}

}  // namespace

CWaveOutDevice::CWaveOutDevice() {
  if (!IsDevicePresent()) throw CWaveOutDeviceDoesNotExistException(kWaveOutSource, __LINE__);
}

CWaveOutDevice::~CWaveOutDevice() {
  if (m_device) m_device->Reset();
  Close();
}

bool CWaveOutDevice::IsDevicePresent() { return platform::WaveOutDeviceCount() > 0; }

platform::LResult CWaveOutDevice::WindowProcedure(platform::WindowHandle window, uint32_t message,
                                                  platform::WParam wParam,
                                                  platform::LParam lParam) {
  if (message == platform::kMmWomDone) {
    reinterpret_cast<SBufferHeader*>(lParam)->device->Close();
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void CWaveOutDevice::Close() {
  // The device goes first: once it is gone its thread has ended and reads
  // neither the buffer nor the header any more.
  m_device.reset();
  m_header.reset();
  m_samples = {};
  if (m_window != platform::kNoWindow) {
    const platform::WindowHandle window = m_window;
    m_window = platform::kNoWindow;
    platform::DestroyWindow(window);
  }
}

bool CWaveOutDevice::Play(IWaveSource& source) {
  if (m_window != platform::kNoWindow) {
    if (m_device) m_device->Reset();
    Close();
  }
  try {
    // The format record, at least as large as a PCM record so that a short
    // one reads as zeros beyond what the source wrote. A size of 0 gives no
    // memory, and one of 65536 or more is refused rather than cut to its low
    // 16 bits, which would leave the source writing past the block.
    const uint32_t formatSize = source.GetFormatSize();
    if (formatSize == 0 || formatSize > 0xFFFF) ThrowOutOfMemory(__LINE__);
    std::vector<uint8_t> formatBlock(std::max<size_t>(formatSize, sizeof(platform::WaveFormatEx)));
    source.GetFormat(formatBlock.data(), formatSize);
    platform::WaveFormatEx format;
    std::copy_n(formatBlock.data(), sizeof format, reinterpret_cast<uint8_t*>(&format));

    if (platform::QueryWaveFormat(format) != platform::kWaveNoError) {
      ThrowPlayFailure(u"Unable to map format to device.", __LINE__);
    }

    m_window = platform::CreateWindowEx(0, u"Static", u"Audio Closer", 0, 0, 0, 0, 0,
                                        platform::kNoWindow, 0, 0, nullptr);
    if (m_window == platform::kNoWindow) ThrowPlayFailure(u"Unable to open device.", __LINE__);
    platform::SetWindowLongPtr(m_window, platform::kGwlpWndProc,
                               reinterpret_cast<intptr_t>(&CWaveOutDevice::WindowProcedure));

    // The report names the buffer header, which names the device.
    m_header = std::make_unique<SBufferHeader>();
    m_header->device = this;
    const platform::WindowHandle window = m_window;
    const platform::LParam header = reinterpret_cast<platform::LParam>(m_header.get());
    uint32_t error = platform::kWaveNoError;
    m_device = platform::WaveOut::Open(
        format,
        [window, header] { platform::PostMessage(window, platform::kMmWomDone, 0, header); },
        error);
    if (!m_device) ThrowPlayFailure(u"Unable to open device.", __LINE__);

    const uint32_t dataSize = source.GetDataSize();
    if (dataSize == 0) ThrowOutOfMemory(__LINE__);
    try {
      m_samples.resize(dataSize);
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemory(__LINE__);
    }
    source.GetData(m_samples.data(), dataSize);
    m_header->data = m_samples.data();
    m_header->length = dataSize;

    if (m_device->Write(m_samples.data(), m_samples.size()) != platform::kWaveNoError) {
      ThrowPlayFailure(u"Unable to write data to device.", __LINE__);
    }
    return true;
  } catch (...) {
    if (m_device) m_device->Reset();
    Close();
    throw;
  }
}

}  // namespace sgmmutil
