#pragma once
// File storages for a publication's documents, for code that wants a file
// path rather than a stream.
//
// CPublicationDocumentFileStorage extracts a document stored inside the
// publication file into a file of the temporary folder on the first path
// query: the document is written into a second temporary file, which is
// renamed over the first only once it is whole, so that nobody ever finds
// a partial document under the path. Both names are created exclusively.
// The extracted file is removed when the storage goes. A failed extraction
// leaves no file and answers an empty path; the next query tries again.
// Used by one thread at a time, with the publication file's other users.
//
// CFileStorageNotPersistableAdapter hands on another storage's answers,
// except that it is never writable.

#include <cstdint>
#include <string>

#include "sgdas/ifilestorage.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class CPublicationFile;

class CPublicationDocumentFileStorage : public sgdas::IFileStorage {
 public:
  CPublicationDocumentFileStorage(const sgutil::TMngPointer<CPublicationFile>& file,
                                  uint32_t document, const std::u16string& fileName);
  ~CPublicationDocumentFileStorage() override;
  CPublicationDocumentFileStorage(const CPublicationDocumentFileStorage&) = delete;
  CPublicationDocumentFileStorage& operator=(const CPublicationDocumentFileStorage&) = delete;

  // The extracted file's path; empty when the document could not be
  // extracted.
  std::u16string GetPath() const override;
  // The document's file name.
  std::u16string GetTitle() const override { return m_fileName; }
  bool IsPersistable() const override { return false; }
  bool IsWritable() const override { return false; }
  void NoOperation() override {}

 private:
  void Extract() const;

  sgutil::TMngPointer<CPublicationFile> m_file;
  uint32_t m_document;
  mutable std::u16string m_path;
  std::u16string m_fileName;
};

class CFileStorageNotPersistableAdapter : public sgdas::IFileStorage {
 public:
  explicit CFileStorageNotPersistableAdapter(
      const sgutil::TMngPointer<sgdas::IFileStorage>& storage)
      : m_storage(storage) {}

  std::u16string GetPath() const override { return m_storage->GetPath(); }
  std::u16string GetTitle() const override { return m_storage->GetTitle(); }
  bool IsPersistable() const override { return m_storage->IsPersistable(); }
  bool IsWritable() const override { return false; }
  void NoOperation() override { m_storage->NoOperation(); }

 private:
  sgutil::TMngPointer<sgdas::IFileStorage> m_storage;
};

}  // namespace ure
