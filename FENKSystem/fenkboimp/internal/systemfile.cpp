#include "fenkboimp/internal/systemfile.h"

#include <vector>

#include "fenkbase/fenkheader.h"
#include "sgdas/sgdas.h"

namespace fenk::internal {

CSystemStringFile::CSystemStringFile(sgutil::CSession* session, const std::u16string& key,
                                     const std::u16string& path, uint32_t openFlags)
    : m_buffer(sgdas::GetRedirector(session)->CreateStreamBuffer(key, path, openFlags)),
      m_stream(m_buffer.Get()),
      m_document(std::make_unique<TDocumentStream<IDocumentStream>>(
          m_stream, CFENKHeader::kSize, true, 0)) {}

CSystemStringFile::~CSystemStringFile() = default;

std::u16string ReadEntryCodes(IDocumentStringData& strings, uint32_t entry) {
  const uint32_t bytes = strings.GetEntryLength(entry);
  if (bytes == 0) return {};
  std::u16string codes(bytes / 2, u'\0');
  strings.ReadEntry(entry, codes.data(), bytes);
  return codes;
}

void RegisterCriticalFile(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path) {
  // The FENK state notifier, the registrar of critical files, is not part
  // of the system yet; until it is, nothing watches system files and there
  // is nobody to hand them to.
  (void)session;
  (void)key;
  (void)path;
}

}  // namespace fenk::internal
