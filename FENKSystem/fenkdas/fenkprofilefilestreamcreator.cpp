/*
 * Serves, stores and lists files in the folders that a session's key names. An operation builds a
 * new CDASKeyLocations from the key, lets it choose a folder by the creator's mode, joins that
 * folder with the relative path and then opens, stores or describes the file. Lookups that need a
 * file share Find with HoldsFile, while StoreStream tries the folders itself because its target
 * need not exist yet. A failed lookup becomes false in the queries and a data-access exception in
 * CreateStreamBuffer and GetFileStorage. Nothing is cached between calls, so two calls can pick
 * different folders.
 */
#include "fenkdas/fenkprofilefilestreamcreator.h"

#include <exception>
#include <optional>

#include "fenkbase/system/keylocations.h"
#include "fenkdas/fenkprofilefilestreamfilestorage.h"
#include "fenkdas/fileprocessor.h"
#include "fenkdas/internal/daskeylocations.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/filestreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/text/stringutil.h"

namespace fenkdas {

namespace {

using internal::CDASKeyLocations;
using sgutil::CPath;

// Whether the folder holds the file, readable now.
auto HoldsFile(const std::u16string& path) {
  // Captures the caller's string by reference, so the test must not outlive it; the callers here
  // hand it straight to Find.
  return [&path](const std::u16string& folder) {
    return fenk::IsReadableFile(CPath::Combine(folder, path));
  };
}

// Probes by opening and closing the file; a failure of either counts as not writable. IsWritable
// runs it after the file was found, so a missing file is not probed.
bool OpensForWriting(const std::u16string& file) {
  try {
    sgutil::CFileStreamBuffer(file, sgutil::kFileStreamWrite).Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Writes the whole source as the file, making its folders; the way the
// file-system creator stores, which never leaves a half-written file.
bool Store(sgutil::IRStreamBuffer& source, const std::u16string& file) {
  return sgdas::CFileStreamBufferCreator().StoreStream(source, sgdas::kFileSystemAssociationKey,
                                                       file);
}

// The failure of a key that has no folder for the file; where the key names
// a folder of its own that cannot serve (missing, a file in its place, out
// of reach), that folder and why follow, so that the unit can be mended.
std::u16string NoRootPath(const std::u16string& key, const CDASKeyLocations& locations) {
  std::u16string text = key + u": Root path for stream buffer is unavailable.";
  const std::optional<std::u16string>& folder = locations.GetValue();
  // The addition is made for a folder that the key names but that does not exist. In merge mode, a
  // key whose own folder exists while no location holds the file gets the first sentence alone.
  if (folder && !folder->empty() && !fenk::IsExistingFolder(*folder)) {
    text += u" (" + platform::FromUtf8(platform::ToNativePath(*folder)) + u" " +
            fenk::DescribeUnusableFolder(*folder) + u")";
  }
  return text;
}

}  // namespace

CFENKProfileFileStreamBufferCreator::CFENKProfileFileStreamBufferCreator(
    const sgutil::CSession& session, int32_t mode)
    : m_session(session), m_mode(mode) {}

bool CFENKProfileFileStreamBufferCreator::GetLocation(const std::u16string& key,
                                                      std::u16string& location) {
  // Tests folders and not files: in merge mode an existing own folder is the answer even where an
  // alternate holds the file being looked for.
  return internal::GetKeyLocation(m_session, key, m_mode, fenk::IsExistingFolder, location);
}

sgutil::TMngPointer<sgutil::IStreamBuffer> CFENKProfileFileStreamBufferCreator::CreateStreamBuffer(
    const std::u16string& key, const std::u16string& path, uint32_t flags) {
  CDASKeyLocations locations(m_session, key);
  const CDASKeyLocations::SFound found =
      locations.Find(m_mode, fenk::IsExistingFolder, HoldsFile(path));
  if (found.holds) {
    try {
      // The file can still vanish between the test and this open, so a failure here is turned into
      // the same exception type as a failed lookup.
      return OpenStreamBuffer(CPath::Combine(*found.location, path), flags);
    } catch (const sgutil::CException& error) {
      // The qualified call takes the base class's message even if the thrown type has its own
      // GetMessage.
      SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException,
               error.sgutil::CException::GetMessage());
    } catch (const std::exception&) {
      SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException);
    }
  }
  // A location without the file comes from single and backup modes; merge mode sets both results
  // or neither, and so falls through to NoRootPath.
  if (found.location) {
    // The folder serves but the file in it cannot be read: the file as the
    // system names it, and why (missing, a folder in its place, no
    // permission …), so that the unit can be mended.
    const std::u16string file = CPath::Combine(*found.location, path);
    SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException,
             platform::FromUtf8(platform::ToNativePath(file)) + u" " +
                 fenk::DescribeUnreadableFile(file) + u".");
  }
  SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException, NoRootPath(key, locations));
}

bool CFENKProfileFileStreamBufferCreator::Exists(const std::u16string& key,
                                                 const std::u16string& path) {
  CDASKeyLocations locations(m_session, key);
  return locations.Find(m_mode, fenk::IsExistingFolder, HoldsFile(path)).holds;
}

bool CFENKProfileFileStreamBufferCreator::StoreStream(sgutil::IRStreamBuffer& source,
                                                      const std::u16string& key,
                                                      const std::u16string& path) {
  CDASKeyLocations locations(m_session, key);
  // Without a value there is nothing to try, since NextAlternate depends on it too.
  if (!locations.GetValue()) return false;
  // The own folder is not tested first because the store can create it; the alternates below must
  // already exist.
  if (Store(source, CPath::Combine(*locations.GetValue(), path))) return true;
  if (m_mode == internal::kSingleMode) return false;
  std::u16string alternate;
  while (locations.NextAlternate(fenk::IsExistingFolder, alternate)) {
    if (Store(source, CPath::Combine(alternate, path))) return true;
    // Backup mode falls back on one alternate only.
    if (m_mode == internal::kBackupMode) return false;
  }
  return false;
}

sgutil::TMngPointer<sgdas::IFileStorage> CFENKProfileFileStreamBufferCreator::GetFileStorage(
    const std::u16string& key, const std::u16string& path, bool mustBePersistable) {
  CDASKeyLocations locations(m_session, key);
  const CDASKeyLocations::SFound found =
      locations.Find(m_mode, fenk::IsExistingFolder, HoldsFile(path));
  if (!found.holds) {
    // The message names the file and why it cannot be used, so that a
    // reader of tables can say which file of the unit to mend.
    if (found.location) {
      const std::u16string file = CPath::Combine(*found.location, path);
      SG_THROW(sgdas::CFileStorageNotAvailableException,
               platform::FromUtf8(platform::ToNativePath(file)) + u" " +
                   fenk::DescribeUnreadableFile(file));
    }
    SG_THROW(sgdas::CFileStorageNotAvailableException, NoRootPath(key, locations));
  }
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
  try {
    storage = sgutil::TMngPointer<sgdas::IFileStorage>(
        new CFENKProfileFileStreamFileStorage(CPath::Combine(*found.location, path)));
  } catch (const std::exception&) {
    SG_THROW(sgdas::CFileStorageNotAvailableException);
  }
  // Asked of the storage once it is built; a read-only file is still served when the caller does
  // not need to write it back.
  if (mustBePersistable && !storage->IsWritable()) {
    SG_THROW(sgdas::CFileStorageNotPersistableException);
  }
  return storage;
}

bool CFENKProfileFileStreamBufferCreator::IsWritable(const std::u16string& key,
                                                     const std::u16string& path) {
  CDASKeyLocations locations(m_session, key);
  const CDASKeyLocations::SFound found =
      locations.Find(m_mode, fenk::IsExistingFolder, HoldsFile(path));
  return found.holds && OpensForWriting(CPath::Combine(*found.location, path));
}

void CFENKProfileFileStreamBufferCreator::MakeRelativePath(const std::u16string& key,
                                                           const std::u16string& path,
                                                           std::u16string& relativeKey,
                                                           std::u16string& relativePath) {
  std::u16string folder;
  // Only the folder from GetLocation is compared, so a path inside some other alternate stays a
  // full path.
  if (GetLocation(key, folder)) {
    folder = sgutil::ToUpperSubstring(folder, 0);
    if (!CPath::HasTrailingBackslash(folder)) folder += u'\\';
    if (sgutil::ToUpperSubstring(path, 0).starts_with(folder)) {
      relativeKey = key;
      relativePath = path.substr(folder.size());
      return;
    }
  }
  relativeKey = sgdas::kFileSystemAssociationKey;
  relativePath = path;
}

void CFENKProfileFileStreamBufferCreator::EnumerateSubKeyNames(
    const std::u16string& key, const std::u16string& path, sgdas::ISubKeyNameProcessor& processor) {
  try {
    CDASKeyLocations(m_session, key)
        .ListEach(m_mode, fenk::IsExistingFolder, [&](const std::u16string& root) {
          const std::u16string folder = path.empty() ? root : CPath::Combine(root, path);
          // False tells ListEach that nothing was found, which in merge mode sends it on to the
          // alternates.
          if (!fenk::IsExistingFolder(folder)) return false;
          CFileProcessor files(processor);
          sgutil::EnumerateDirectoryItems(folder, files, u"*.*", sgutil::kDirectoryItemAll);
          // An existing folder counts as found even when it is empty, so merge mode stops here if
          // this was the first location.
          return true;
        });
  } catch (const sgutil::CException&) {
    // A folder that cannot be listed ends the enumeration.
  }
  // Placed after the handler so that the processor hears the end once, even when a listing failed
  // with an sgutil exception.
  processor.EnumerationFinished();
}

bool CFENKProfileFileStreamBufferCreator::IsPersistable(const std::u16string& key,
                                                        const std::u16string& path) {
  return IsWritable(key, path);
}

bool CFENKProfileFileStreamBufferCreator::GetCriticalFile(const std::u16string& key,
                                                          const std::u16string& path,
                                                          sgdas::IFilePathAdder& adder) {
  CDASKeyLocations locations(m_session, key);
  const CDASKeyLocations::SFound found =
      locations.Find(m_mode, fenk::IsExistingFolder, HoldsFile(path));
  if (!found.holds) return false;
  adder.AddFilePath(CPath::Combine(*found.location, path));
  return true;
}

}  // namespace fenkdas
