#include "ure/publication/publicationdocumentfilestorage.h"

#include "platform/files/fileoperations.h"
#include "platform/system/errors.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/streams/filestream.h"
#include "ureformats/publication/publicationfile.h"

namespace ure {

namespace {

// Removes a file that extraction made; a file already gone, or one that
// cannot be removed, is left to the temporary folder's own cleaning.
void RemoveQuietly(const std::u16string& path) {
  if (!path.empty()) platform::DeleteFile(path);
}

}  // namespace

CPublicationDocumentFileStorage::CPublicationDocumentFileStorage(
    const sgutil::TMngPointer<CPublicationFile>& file, uint32_t document,
    const std::u16string& fileName)
    : m_file(file), m_document(document), m_fileName(fileName) {}

CPublicationDocumentFileStorage::~CPublicationDocumentFileStorage() { RemoveQuietly(m_path); }

std::u16string CPublicationDocumentFileStorage::GetPath() const {
  if (m_path.empty()) Extract();
  return m_path;
}

void CPublicationDocumentFileStorage::Extract() const {
  std::u16string target;
  std::u16string partial;
  try {
    // The target's name is taken first, exclusively; the document is then
    // written under a second exclusive name and renamed over it whole.
    const std::u16string folder = sgutil::GetTempDirectory();
    target = sgutil::CreateTempFile(folder);
    partial = sgutil::CreateTempFile(folder);
    bool written = false;
    {
      sgutil::TFileStream<char> stream(partial, sgutil::kFileStreamRead | sgutil::kFileStreamWrite);
      written = m_file->ReadDocument(m_document, stream, true);
      if (written) stream.Flush();
    }
    if (written && platform::MoveFileReplacing(partial, target) == platform::kErrorSuccess) {
      m_path = target;
      return;
    }
  } catch (const sgutil::CException&) {
    // An extraction that fails answers an empty path; nothing is left.
  }
  RemoveQuietly(partial);
  RemoveQuietly(target);
}

}  // namespace ure
