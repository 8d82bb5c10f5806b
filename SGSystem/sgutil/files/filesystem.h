#pragma once
// Files and folders: existence and access tests, folder chains, directory
// walks, copy, move and delete, file times, the program's own location and
// temporary files. Paths are in Windows form (Linux paths work too) and are
// matched to the disk as platform/files/filesystem.h describes; a path of more
// than 260 characters is handed on through MakeLongPath, which throws
// CPathTooLongException beyond 32767 characters. Otherwise the tests and the
// location getters never throw: they answer false or an empty string.
// Everything else throws CFileSystemLogicException with "GetLastError = "
// and the Windows error number. No state is kept; any thread may call.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/directory.h"
#include "platform/files/file.h"
#include "platform/files/fileoperations.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/systemdirectoryiteminfo.h"
#include "sgutil/time/timestamp.h"

namespace sgutil {

SG_DECLARE_EXCEPTION(CFileSystemLogicException, CLogicException);

// Which entries a directory walk hands on.
enum EDirectoryItemKind : int {
  kDirectoryItemFiles = 0,        // entries that are not folders
  kDirectoryItemDirectories = 1,  // folders, "." and ".." included
  kDirectoryItemAll = 2,
};

// --- Long-path aware wrappers ----------------------------------------------

// The Windows attributes of the path (platform/files/directory.h);
// platform::kInvalidFileAttributes for an empty or missing path.
uint32_t GetPathAttributes(const std::u16string& path);
// Opens the file into file (platform::File::Open); the Windows error number,
// 0 on success. An empty path leaves file invalid.
uint32_t CreateFileHandle(const std::u16string& path, const platform::FileOpenOptions& options,
                          platform::File& file);
// Starts a search for a folder and pattern (platform::DirectorySearch::Start)
// with the first entry in data; the Windows error number, 0 on success. An
// empty path finds nothing (kErrorFileNotFound).
uint32_t FindFirstItem(const std::u16string& path, platform::DirectorySearch& search,
                       platform::FindData& data);
// Makes one folder; false for an empty path and when it cannot be made.
bool CreateSingleDirectory(const std::u16string& path);

// --- Tests -------------------------------------------------------------------

// The path names something that is not a folder.
bool FileExists(const std::u16string& path);
bool DirectoryExists(const std::u16string& path);
// A folder that exists, or any path on a network file system (where a
// folder that cannot be reached now is taken to be there); false for an
// empty path.
bool FolderExists(const std::u16string& path);
// Whether the file can be opened now for reading (and writing when asked),
// sharing reading and deletion (and writing when asked) with other handles:
// a read test fails while another handle holds the file open for writing.
// False for an empty path and for a folder.
bool IsFileAccessible(const std::u16string& path, bool forWriting);

// --- Folders -----------------------------------------------------------------

// Makes every missing folder of the path after its root, from the top down
// (backslashes and slashes both separate folders). True when all exist
// afterwards; false at the first one that cannot be made, as when a file has
// its name.
bool CreateDirectoryPath(const std::u16string& path);

// Walks the entries of the folder that match the pattern (wildcards as in
// platform/files/directory.h) in the order the search gives them, "." and ".."
// included, and hands those of the kind to the processor until it answers
// false; then calls EnumerationFinished. A missing, unreadable or empty
// folder is a walk without entries. Other failures throw before
// EnumerationFinished; so does whatever the processor throws.
void EnumerateDirectoryItems(const std::u16string& folder, IDirectoryItemProcessor& processor,
                             const std::u16string& pattern, int kind);

// Appends the names of the entries of the folder that match the pattern and
// the kind to names, never "." or "..". Finding nothing or an invalid name
// is no failure; a missing folder is (kErrorPathNotFound).
void GetDirectoryItemNames(const std::u16string& folder, std::vector<std::u16string>& names,
                           const std::u16string& pattern, int kind);

// --- Files -------------------------------------------------------------------

// Copies a file, replacing an existing destination only with overwrite (else
// "GetLastError = 80").
void CopyFilePath(const std::u16string& source, const std::u16string& destination, bool overwrite);
// Renames a file, never over an existing one. A source that is no file
// throws "'" + source + "' is not a file.".
void MoveFilePath(const std::u16string& source, const std::u16string& destination);
void DeleteFilePath(const std::u16string& path);

// The file's creation (0), last access (1) or last write (2) time, to the
// millisecond. A folder cannot be opened as a file ("GetLastError = 5"); any
// other which gives "GetLastError = 87".
CTimeStamp GetFileTimeStamp(const std::u16string& path, int which);
CTimeStamp GetLastWriteTime(const std::u16string& path);
// The file's stamp (platform/files/fileoperations.h): a missing file or a folder
// gives one with exists false; any other failure throws
// CFileSystemLogicException.
platform::FileStamp GetFileStamp(const std::u16string& path);

// --- Locations ---------------------------------------------------------------

// The process's current folder.
std::u16string GetCurrentDirectoryPath();
// The program file's full path; empty when it cannot be found or has 32767
// characters or more.
std::u16string GetModulePath();
// The folder of GetModulePath, with its trailing backslash.
std::u16string GetModuleFolder();
// The user's temporary folder with a trailing backslash: $TMPDIR, else /tmp.
std::u16string GetTempDirectory();
// Creates a new, empty file with a unique name beginning with "FENK" in the
// folder and returns its full name (the folder combined with the name);
// empty for an empty folder.
std::u16string CreateTempFile(const std::u16string& folder);

}  // namespace sgutil
