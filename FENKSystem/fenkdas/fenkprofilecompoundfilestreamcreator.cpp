/*
 * Serves the files of a session's keys out of compound files, read-only. An operation first
 * resolves the key to a compound file through CDASKeyLocations, built anew for each call, and then
 * looks up the entry named by key and path. FindCompoundFile does the first step for both stream
 * buffers and file storages, so the two agree on which file serves an entry and on the message
 * when there is none. Failures in these two reach the caller as the exception type of the
 * operation, while queries answer false.
 */
#include "fenkdas/fenkprofilecompoundfilestreamcreator.h"

#include <exception>

#include "fenkbase/document/compoundfileentries.h"
#include "fenkbase/system/keylocations.h"
#include "fenkdas/fenkprofilecompoundfilestreamfilestorage.h"
#include "fenkdas/internal/daskeylocations.h"
#include "sgdas/redirector.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace fenkdas {

namespace {

using internal::CDASKeyLocations;
using sgutil::CPath;

// The compound file that serves an entry: the key's own (single and backup
// modes), or the first that holds the entry (merge mode); with the message
// for its absence.
struct SCompoundFile {
  // Empty when no compound file can serve the entry. The caller then throws with the text in
  // missing.
  std::optional<std::u16string> path;
  std::u16string missing;
};

// Only merge mode looks into the files here. In the other modes the returned file may still lack
// the entry, which the caller finds out when it opens the file.
SCompoundFile FindCompoundFile(CDASKeyLocations& locations, int32_t mode, const std::u16string& key,
                               const std::u16string& path) {
  SCompoundFile compound;
  if (mode == internal::kMergeMode) {
    const std::string entry = fenk::CompoundEntryName(key, path);
    compound.path =
        locations
            .Find(mode, fenk::IsReadableFile,
                  [&](const std::u16string& file) { return fenk::HasCompoundEntry(file, entry); })
            .location;
    // The same wording as CreateStreamBuffer uses for an entry that is not in the opened file. For
    // key K and path a.txt it reads "K\a.txt was not found in the compound file."
    compound.missing = CPath::Combine(key, path) + u" was not found in the compound file.";
  } else {
    // The test is whether a file is readable, not whether it holds the entry. In backup mode an
    // alternate therefore steps in for an unreadable file, but not for a missing entry.
    compound.path = locations.GetLocation(mode, fenk::IsReadableFile);
    compound.missing = key + u": Path for compound file is unavailable.";
  }
  return compound;
}

}  // namespace

CFENKProfileCompoundFileStreamBufferCreator::CFENKProfileCompoundFileStreamBufferCreator(
    const sgutil::CSession& session, int32_t mode)
    : m_session(session), m_mode(mode) {}

bool CFENKProfileCompoundFileStreamBufferCreator::GetLocation(const std::u16string& key,
                                                              std::u16string& location) {
  return internal::GetKeyLocation(m_session, key, m_mode, fenk::IsReadableFile, location);
}

sgutil::TMngPointer<sgutil::IStreamBuffer>
CFENKProfileCompoundFileStreamBufferCreator::CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) {
  CDASKeyLocations locations(m_session, key);
  const SCompoundFile compound = FindCompoundFile(locations, m_mode, key, path);
  if (!compound.path)
    SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException, compound.missing);
  sgutil::TMngPointer<sgutil::IStreamBuffer> entry;
  // Failures to open, search or wrap the file all become the one exception type that callers
  // expect. The check for a missing entry stands after the handlers, so its own message does not
  // pass through them.
  try {
    entry = fenk::FindCompoundEntry(fenk::OpenCompoundFile(*compound.path),
                                    fenk::CompoundEntryName(key, path));
    // A null entry must skip the wrapping, so that it reaches the check below and is reported as
    // not found.
    if (entry.Get() != nullptr && (flags & sgdas::OpenCached) != 0) {
      entry = OpenStreamBuffer(entry, flags);
    }
  } catch (const sgutil::CException& error) {
    // Passes the failure's text on. The qualified call takes the base class's message, even where
    // a derived exception has a GetMessage of its own.
    SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException,
             error.sgutil::CException::GetMessage());
  } catch (const std::exception&) {
    // Other standard exceptions keep the type promised to the caller, but their text is not passed
    // on.
    SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException);
  }
  if (entry.Get() == nullptr) {
    SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException,
             CPath::Combine(key, path) + u" was not found in the compound file.");
  }
  return entry;
}

bool CFENKProfileCompoundFileStreamBufferCreator::Exists(const std::u16string& key,
                                                         const std::u16string& path) {
  CDASKeyLocations locations(m_session, key);
  const std::string entry = fenk::CompoundEntryName(key, path);
  // Looks for the entry itself in every mode, with the same two tests that FindCompoundFile uses
  // in merge mode. A readable file without the entry does not count.
  return locations
      .Find(m_mode, fenk::IsReadableFile,
            [&](const std::u16string& file) { return fenk::HasCompoundEntry(file, entry); })
      .holds;
}

bool CFENKProfileCompoundFileStreamBufferCreator::StoreStream(sgutil::IRStreamBuffer&,
                                                              const std::u16string&,
                                                              const std::u16string&) {
  return false;
}

sgutil::TMngPointer<sgdas::IFileStorage>
CFENKProfileCompoundFileStreamBufferCreator::GetFileStorage(const std::u16string& key,
                                                            const std::u16string& path,
                                                            bool mustBePersistable) {
  // Refused before any key is read: what this method makes is a temporary copy, which cannot
  // persist. IsPersistable answers false to match.
  if (mustBePersistable) SG_THROW(sgdas::CFileStorageNotPersistableException);
  CDASKeyLocations locations(m_session, key);
  const SCompoundFile compound = FindCompoundFile(locations, m_mode, key, path);
  if (!compound.path) SG_THROW(sgdas::CFileStorageNotAvailableException, compound.missing);
  std::u16string copy;
  try {
    const sgutil::TMngPointer<sgutil::IStreamBuffer> entry = fenk::FindCompoundEntry(
        fenk::OpenCompoundFile(*compound.path), fenk::CompoundEntryName(key, path));
    // Unlike a missing compound file, which is reported with compound.missing, a missing entry is
    // reported here without a text from this class.
    if (entry.Get() == nullptr) SG_THROW(sgdas::CFileStorageNotAvailableException);
    // The entry exists only inside the compound file, so it is copied out to give the storage a
    // real file. The storage gets the copy's path together with the path that was asked for.
    copy = fenk::CopyToTemporaryFile(*entry);
  } catch (const std::exception&) {
    SG_THROW(sgdas::CFileStorageNotAvailableException);
  }
  return sgutil::TMngPointer<sgdas::IFileStorage>(
      new CFENKProfileCompoundFileStreamFileStorage(copy, path));
}

bool CFENKProfileCompoundFileStreamBufferCreator::IsWritable(const std::u16string&,
                                                             const std::u16string&) {
  return false;
}

void CFENKProfileCompoundFileStreamBufferCreator::MakeRelativePath(const std::u16string&,
                                                                   const std::u16string& path,
                                                                   std::u16string& relativeKey,
                                                                   std::u16string& relativePath) {
  // The incoming key is dropped and the path is returned unchanged under the file system's key.
  relativeKey = sgdas::kFileSystemAssociationKey;
  relativePath = path;
}

void CFENKProfileCompoundFileStreamBufferCreator::EnumerateSubKeyNames(
    const std::u16string& key, const std::u16string& path, sgdas::ISubKeyNameProcessor& processor) {
  try {
    // The closing backslash keeps the match to whole path parts. With key K and path notes, the
    // prefix is K\NOTES\, so k\notes\a.txt is listed as a.txt, while k\notes2\b.txt is not listed.
    const std::u16string prefix = sgutil::ToUpperSubstring(CPath::Combine(key, path), 0) + u'\\';
    // Lists one file's matching entries; false when none matched.
    CDASKeyLocations(m_session, key)
        .ListEach(m_mode, fenk::IsReadableFile, [&](const std::u16string& compound) {
          bool matched = false;
          for (const std::string& narrow :
               fenk::CompoundEntryNames(fenk::OpenCompoundFile(compound))) {
            const std::u16string name = sgutil::NarrowToWide(narrow, 0);
            if (!sgutil::ToUpperSubstring(name, 0).starts_with(prefix)) continue;
            matched = true;
            // The rest is cut from the name as stored, so its case is kept. This relies on
            // uppercasing not changing the length of the text. When the processor returns false
            // the loop ends with matched already true, so the file counts as one that had entries.
            if (!processor.ProcessSubKeyName(name.substr(prefix.size()))) break;
          }
          return matched;
        });
  } catch (const sgutil::CException&) {
    // A file that cannot be read ends the enumeration.
  }
  // Reached after a full listing, an early stop and a caught CException alike, so the processor
  // gets its closing call in each of these cases.
  processor.EnumerationFinished();
}

bool CFENKProfileCompoundFileStreamBufferCreator::IsPersistable(const std::u16string&,
                                                                const std::u16string&) {
  return false;
}

bool CFENKProfileCompoundFileStreamBufferCreator::GetCriticalFile(const std::u16string& key,
                                                                  const std::u16string&,
                                                                  sgdas::IFilePathAdder& adder) {
  std::u16string file;
  // Without a readable compound file nothing is added to the adder.
  if (!GetLocation(key, file)) return false;
  adder.AddFilePath(file);
  return true;
}

}  // namespace fenkdas
