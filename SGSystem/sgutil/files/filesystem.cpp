/*
 * Carries out file and folder operations by turning paths into their long form with MakeLongPath
 * and handing them to the platform layer. Existence and access questions answer false on failure,
 * while copying, moving, deleting and reading times or stamps throw CFileSystemLogicException.
 * GetPathAttributes lies beneath the existence tests, which in turn steer CreateDirectoryPath and
 * MoveFilePath. Nothing is kept between calls, so an answer about a path may be out of date by the
 * time it is used.
 */
#include "sgutil/files/filesystem.h"

#include <initializer_list>

#include "platform/files/fileoperations.h"
#include "platform/files/locations.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

constexpr std::size_t kMaxModulePath = 32767;

std::u16string ErrorText(uint32_t error) { return u"GetLastError = " + UIntToWString(error, 10); }

// A failed platform call: its Windows number in the text, the system's own
// words as the native cause.
#define SG_THROW_FILE_SYSTEM_ERROR(error) \
  SG_THROW_PLATFORM_FAILURE(CFileSystemLogicException, ErrorText(error))

bool IsOneOf(uint32_t error, std::initializer_list<uint32_t> errors) {
  for (uint32_t e : errors) {
    if (error == e) return true;
  }
  return false;
}

// A kind other than the three listed matches nothing, so a listing with it walks the whole folder
// and yields no items instead of failing.
bool IsOfKind(const platform::FindData& data, int kind) {
  const bool isDirectory = (data.attributes & platform::kAttributeDirectory) != 0;
  switch (kind) {
    case kDirectoryItemFiles:
      return !isDirectory;
    case kDirectoryItemDirectories:
      return isDirectory;
    case kDirectoryItemAll:
      return true;
    default:
      return false;
  }
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

// The platform call's own result is ignored, so failure shows only as kInvalidFileAttributes;
// callers must test for that value before they read any attribute bit.
uint32_t GetPathAttributes(const std::u16string& path) {
  if (path.empty()) return platform::kInvalidFileAttributes;
  uint32_t attributes = platform::kInvalidFileAttributes;
  platform::GetFileAttributes(MakeLongPath(path), attributes);
  return attributes;
}

uint32_t CreateFileHandle(const std::u16string& path, const platform::FileOpenOptions& options,
                          platform::File& file) {
  if (path.empty()) {
    // Closed so that a File object used before does not go on holding its earlier file after this
    // failure.
    file.Close();
    return platform::SetLastError(platform::kErrorPathNotFound);
  }
  return platform::File::Open(MakeLongPath(path), options, file);
}

uint32_t FindFirstItem(const std::u16string& path, platform::DirectorySearch& search,
                       platform::FindData& data) {
  if (path.empty()) {
    search.Close();
    // GetDirectoryItemNames takes this code as an empty listing; the path-not-found code that
    // CreateFileHandle uses would make it throw.
    return platform::SetLastError(platform::kErrorFileNotFound);
  }
  return search.Start(MakeLongPath(path), data);
}

bool CreateSingleDirectory(const std::u16string& path) {
  if (path.empty()) return false;
  return platform::CreateDirectory(MakeLongPath(path)) == platform::kErrorSuccess;
}

bool FileExists(const std::u16string& path) {
  const uint32_t attributes = GetPathAttributes(path);
  return attributes != platform::kInvalidFileAttributes &&
         (attributes & platform::kAttributeDirectory) == 0;
}

bool DirectoryExists(const std::u16string& path) {
  const uint32_t attributes = GetPathAttributes(path);
  return attributes != platform::kInvalidFileAttributes &&
         (attributes & platform::kAttributeDirectory) != 0;
}

// Looser than DirectoryExists: a path that is not found as a directory still counts when its
// universal form is a network path, so true does not prove that the folder can be reached.
bool FolderExists(const std::u16string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  return CPath::IsNetworkPath(CPath::GetUniversalPath(path));
}

// Finds out by really opening the file, since attributes alone do not show sharing conflicts or
// missing rights. Only an existing file is opened, so the check creates nothing.
bool IsFileAccessible(const std::u16string& path, bool forWriting) {
  if (path.empty()) return false;
  platform::FileOpenOptions options;
  options.access = platform::kFileRead | (forWriting ? platform::kFileWrite : 0);
  // Writing is shared only when writing is asked for. Under Windows sharing rules, a read check
  // therefore fails while another handle has the file open for writing.
  options.share =
      platform::kFileRead | platform::kFileDelete | (forWriting ? platform::kFileWrite : 0);
  options.creation = platform::FileCreation::kOpenExisting;
  platform::File file;
  return CreateFileHandle(path, options, file) == platform::kErrorSuccess;
}

// Makes each missing folder from the root down and stops at the first that fails, leaving those
// already made in place. A path that is no more than a root gives true without a check that the
// root exists.
bool CreateDirectoryPath(const std::u16string& path) {
  const std::u16string root = CPath::GetRoot(path);
  const std::u16string rest = path.substr(root.size());
  if (rest.empty() || (rest.size() == 1 && IsSeparator(rest[0]))) return true;

  const auto ensure = [&root](const std::u16string& prefix) {
    const std::u16string folder = CPath::Combine(root, prefix);
    return DirectoryExists(folder) || CreateSingleDirectory(folder);
  };
  // For a rest of a\b\c the loop ensures a and then a\b, and the final call ensures a\b\c. A
  // leading separator is skipped, as it would otherwise give an empty first prefix.
  for (std::size_t i = IsSeparator(rest[0]) ? 1 : 0; i < rest.size(); ++i) {
    if (IsSeparator(rest[i]) && !ensure(rest.substr(0, i))) return false;
  }
  return ensure(rest);
}

// A missing or access-denied folder counts as empty here. EnumerationFinished is called in that
// case too, and after the processor stops early, but not when an exception leaves the function.
void EnumerateDirectoryItems(const std::u16string& folder, IDirectoryItemProcessor& processor,
                             const std::u16string& pattern, int kind) {
  const std::u16string searchName = MakeLongPath(CPath::Combine(folder, pattern));
  platform::DirectorySearch search;
  platform::FindData data;
  const uint32_t error =
      searchName.empty() ? platform::kErrorFileNotFound : search.Start(searchName, data);
  if (error == platform::kErrorSuccess) {
    do {
      // In a do-while loop, continue goes to the condition, so the search still moves on to the
      // next item.
      if (!IsOfKind(data, kind)) continue;
      const CSystemDirectoryItemInfo item(&data, folder);
      if (!processor.ProcessItem(item)) break;
    } while (search.Next(data) == platform::kErrorSuccess);
  } else if (!IsOneOf(error, {platform::kErrorFileNotFound, platform::kErrorPathNotFound,
                              platform::kErrorAccessDenied, platform::kErrorNoMoreFiles})) {
    SG_THROW_FILE_SYSTEM_ERROR(error);
  }
  processor.EnumerationFinished();
}

// Appends to names without clearing it. Stricter than EnumerateDirectoryItems: a folder path that
// is not found or is denied throws, while an invalid name counts as no match.
void GetDirectoryItemNames(const std::u16string& folder, std::vector<std::u16string>& names,
                           const std::u16string& pattern, int kind) {
  platform::DirectorySearch search;
  platform::FindData data;
  const uint32_t error = FindFirstItem(CPath::Combine(folder, pattern), search, data);
  if (error != platform::kErrorSuccess) {
    if (IsOneOf(error, {platform::kErrorFileNotFound, platform::kErrorNoMoreFiles,
                        platform::kErrorInvalidName})) {
      return;
    }
    SG_THROW_FILE_SYSTEM_ERROR(error);
  }
  do {
    if (!IsOfKind(data, kind)) continue;
    const bool isDirectory = (data.attributes & platform::kAttributeDirectory) != 0;
    // EnumerateDirectoryItems has no such filter, so its processors must be ready for these two
    // entries.
    if (isDirectory && (data.name == u"." || data.name == u"..")) continue;
    names.push_back(data.name);
  } while (search.Next(data) == platform::kErrorSuccess);
}

void CopyFilePath(const std::u16string& source, const std::u16string& destination, bool overwrite) {
  const uint32_t error =
      platform::CopyFile(MakeLongPath(source), MakeLongPath(destination), !overwrite);
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
}

void MoveFilePath(const std::u16string& source, const std::u16string& destination) {
  // Turns away folders as well as missing sources, both with the same message, before anything is
  // moved.
  if (!FileExists(source)) {
    SG_THROW(CFileSystemLogicException, u"'" + source + u"' is not a file.");
  }
  const uint32_t error = platform::MoveFile(MakeLongPath(source), MakeLongPath(destination));
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
}

void DeleteFilePath(const std::u16string& path) {
  const uint32_t error = platform::DeleteFile(MakeLongPath(path));
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
}

// Picks creation (0), last access (1) or last write (2). The file is read before the choice is
// checked, so a missing file with a bad choice reports the file's error. File times count
// 100-nanosecond steps, and dividing by 10000 drops the part below a millisecond: 19999 steps
// become 1 ms.
CTimeStamp GetFileTimeStamp(const std::u16string& path, int which) {
  const std::u16string longPath = MakeLongPath(path);
  platform::FileTimes times;
  const uint32_t error = platform::GetFileTimes(longPath, times);
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
  // The times are read through a file handle, which a folder does not give.
  if ((GetPathAttributes(path) & platform::kAttributeDirectory) != 0) {
    SG_THROW(CFileSystemLogicException, ErrorText(platform::kErrorAccessDenied));
  }
  uint64_t fileTime = 0;
  switch (which) {
    case 0:
      fileTime = times.creation;
      break;
    case 1:
      fileTime = times.lastAccess;
      break;
    case 2:
      fileTime = times.lastWrite;
      break;
    default:
      SG_THROW(CFileSystemLogicException, ErrorText(platform::kErrorInvalidParameter));
  }
  // Whole milliseconds, counted in integers: a file time in seconds as a
  // double is off by up to a microsecond, enough to move a time ending in
  // .xxx999 to the next millisecond.
  return CTimeStamp(kEpochFileTime, 0, 0, 0, 0, static_cast<double>(fileTime / 10000));
}

CTimeStamp GetLastWriteTime(const std::u16string& path) { return GetFileTimeStamp(path, 2); }

// CFileChangeNotifier relies on a missing file coming back as a stamp with exists false; an
// exception from here ends its update.
platform::FileStamp GetFileStamp(const std::u16string& path) {
  platform::FileStamp stamp;
  const uint32_t error = platform::GetFileStamp(MakeLongPath(path), stamp);
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
  return stamp;
}

std::u16string GetCurrentDirectoryPath() {
  std::u16string folder;
  if (platform::CurrentFolder(folder) != platform::kErrorSuccess) return std::u16string();
  return folder;
}

// Gives an empty string on failure instead of throwing, and GetModuleFolder passes that on. A path
// of 32766 characters is still returned, while one of 32767 is treated as cut off.
std::u16string GetModulePath() {
  std::u16string path;
  if (platform::ProgramPath(path) != platform::kErrorSuccess) return std::u16string();
  // Windows reports a path that fills its whole buffer as cut off.
  if (path.size() >= kMaxModulePath) return std::u16string();
  return path;
}

std::u16string GetModuleFolder() {
  const std::u16string path = GetModulePath();
  if (path.empty()) return path;
  return CPath::GetFolder(path);
}

std::u16string GetTempDirectory() { return platform::TempFolder(); }

// An empty folder gives an empty string, while a platform failure throws. The result is built on
// the folder as the caller gave it, not on the long form used for the call.
std::u16string CreateTempFile(const std::u16string& folder) {
  if (folder.empty()) return std::u16string();
  std::u16string name;
  const uint32_t error = platform::CreateUniqueFile(MakeLongPath(folder), u"FENK", name);
  if (error != platform::kErrorSuccess) SG_THROW_FILE_SYSTEM_ERROR(error);
  return CPath::Combine(folder, name);
}

}  // namespace sgutil
