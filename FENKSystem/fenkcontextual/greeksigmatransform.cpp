/*
 * Walks back from the last character of a stretch to the nearest sigma and returns a copy of the
 * stretch with that sigma in its final form. The copy lives in m_buffer, so the returned pointer
 * is good only until the next replacement or the transform's end. A null result means that nothing
 * is replaced.
 */
#include "fenkcontextual/greeksigmatransform.h"

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace fenkcontextual {

namespace {

constexpr char16_t kSigma = 0x0711;
constexpr char16_t kFinalSigma = 0x0730;
// Codes that no class of the character information names.
constexpr uint32_t kUnclassifiedProperty = 0x80000;

}  // namespace

const char16_t* CGreekSigmaTransform::Transform(DataSource& source, uint32_t position,
                                                uint32_t length, uint32_t& end, uint32_t& count) {
  end = position;
  count = 0;
  // length is the index just past the stretch, not a count from position.
  if (source.GetLength() == 0 || length <= position || length > source.GetLength()) {
    return nullptr;
  }
  uint32_t start = source.FindCharacterBoundary(length - 1, false);
  while (start > position && start < length) {
    const char16_t first = source.GetAt(start);
    if (first == kSigma) {
      m_buffer.clear();
      for (uint32_t index = position; index < length; ++index)
        m_buffer.push_back(source.GetAt(index));
      // With position 0, length 3 and the codes 0x070A 0x070E 0x0711, start is 2: the copy ends in
      // 0x0730, count is 3 and end stays 0.
      m_buffer[start - position] = kFinalSigma;
      count = length - position;
      return m_buffer.data();
    }
    const uint16_t language = source.GetLanguage(start);
    if (!fenk::IsLanguageAvailable(language, m_session)) return nullptr;
    if (fenk::GetLanguageCharacterInfo(language, m_session)
            ->HasCharacterProperty(first, kUnclassifiedProperty)) {
      return nullptr;
    }
    const uint32_t previous = source.FindCharacterBoundary(start - 1, false);
    // A boundary that does not move back would keep the loop running for ever.
    if (previous >= start) break;
    start = previous;
  }
  return nullptr;
}

}  // namespace fenkcontextual
