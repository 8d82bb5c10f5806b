#pragma once
// CListFileFactory: what the factories of the collections filled from a
// research list file share: where the list file lies (an association key,
// the path below it and the folder its relative paths start from), whether
// it exists, its file storage, and the turning of a failed load into the
// factory's own exception.
#include <cstdint>
#include <string>

#include "sgdas/istreambuffercreator.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgdas {
class IFileStorage;
}

namespace sgutil {
class CSession;
}

namespace ure {

class CListFileFactory {
 public:
  // Whether the session's data access finds the list file.
  bool Exists() const;

 protected:
  // The list file of that name directly under "RESEARCH".
  CListFileFactory(sgutil::CSession* session, const std::u16string& listFile, uint32_t collectionId,
                   bool verifyEntries);
  // The list file by its full path; its folder is the path's drive and
  // directory.
  CListFileFactory(sgutil::CSession* session, const std::u16string& path, uint32_t collectionId,
                   bool verifyEntries, bool byPath);

  // The list file's storage; a failure of the data access becomes Failure
  // with the message.
  template <class Failure>
  sgutil::TMngPointer<sgdas::IFileStorage> Storage(const char16_t* message) const {
    try {
      return StorageOfList();
    } catch (const sgutil::CException&) {
      SG_THROW(Failure, message);
    }
  }
  // Opens the list file and has load read it; the list's format exception
  // and a file that cannot be opened become Failure with their own message,
  // any other failure of the system Failure with the message given
  // (followed by the failure's own message with withDetails).
  template <class Failure, class FormatFailure, class Load>
  void Fill(Load load, const char16_t* message, bool withDetails = false) const {
    try {
      load(OpenList());
    } catch (const FormatFailure& failure) {
      SG_THROW(Failure, failure.sgutil::CException::GetMessage());
    } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException& failure) {
      SG_THROW(Failure, failure.sgutil::CException::GetMessage());
    } catch (const sgutil::CException& failure) {
      SG_THROW(Failure, message + (withDetails ? failure.sgutil::CException::GetMessage()
                                               : std::u16string()));
    }
  }

  sgutil::CSession* m_session;
  uint32_t m_collectionId;
  bool m_verifyEntries;
  std::u16string m_associationKey;
  std::u16string m_path;
  std::u16string m_folder;

 private:
  sgutil::TMngPointer<sgdas::IFileStorage> StorageOfList() const;
  sgutil::TMngPointer<sgutil::IStreamBuffer> OpenList() const;
};

}  // namespace ure
