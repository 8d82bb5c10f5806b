/*
 * Reads entries of compound files and copies streams to temporary files. Each lookup builds its
 * own directory over the opened buffer, and a found entry comes back as a window, given by offset
 * and length, over that same buffer. Searches need the name in the narrow form that key and path
 * are joined into here.
 */
#include "fenkbase/document/compoundfileentries.h"

#include <algorithm>
#include <exception>

#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/compoundstreamdirectory.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/windowstreambuffer.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

// The most bytes held in memory while copying.
constexpr uint32_t kCopyPiece = 1u << 20;

uint32_t Length(const std::string& text) { return static_cast<uint32_t>(text.size()); }

}  // namespace

std::string CompoundEntryName(const std::u16string& key, const std::u16string& path) {
  return sgutil::WideToNarrow(sgutil::CPath::Combine(key, path), 0);
}

sgutil::TMngPointer<sgutil::IStreamBuffer> OpenCompoundFile(const std::u16string& path) {
  return sgutil::TMngPointer<sgutil::IStreamBuffer>(
      new sgutil::CFileStreamBuffer(path, sgutil::kFileStreamRead));
}

sgutil::TMngPointer<sgutil::IStreamBuffer> FindCompoundEntry(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, const std::string& entryName) {
  sgutil::TStream<char> stream(file.Get());
  sgutil::CCompoundStreamDirectory directory(&stream);
  uint32_t offset = 0;
  uint32_t length = 0;
  if (!directory.Find(entryName.data(), Length(entryName), offset, length)) {
    return sgutil::TMngPointer<sgutil::IStreamBuffer>();
  }
  return sgutil::TMngPointer<sgutil::IStreamBuffer>(
      new sgutil::CWindowStreamBuffer(file, offset, length));
}

bool HasCompoundEntry(const std::u16string& path, const std::string& entryName) {
  try {
    const sgutil::TMngPointer<sgutil::IStreamBuffer> file = OpenCompoundFile(path);
    sgutil::TStream<char> stream(file.Get());
    sgutil::CCompoundStreamDirectory directory(&stream);
    return directory.Exists(entryName.data(), Length(entryName));
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> CompoundEntryNames(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& file) {
  sgutil::TStream<char> stream(file.Get());
  sgutil::CCompoundStreamDirectory directory(&stream);
  std::vector<std::string> names;
  // One buffer serves all names and only ever grows.
  std::string name(256, '\0');
  for (uint32_t index = 0; index < directory.GetEntryCount(); ++index) {
    // Goes in as the buffer's size and comes back as the name's length. For a name of 300 bytes
    // the first call fails with 300, the buffer grows from 256 to 300 and the second call reads
    // it.
    uint32_t length = Length(name);
    if (!directory.GetEntryName(index, name.data(), length)) {
      // The name is longer than the buffer: ask again with its length,
      // which the directory has checked against the file.
      if (length == 0) break;
      name.resize(length);
      if (!directory.GetEntryName(index, name.data(), length)) break;
    }
    // The length is needed because the buffer may still hold the tail of a longer name read
    // before.
    names.emplace_back(name.data(), length);
  }
  return names;
}

std::u16string CopyToTemporaryFile(sgutil::IRStreamBuffer& source) {
  const std::u16string path = sgutil::CreateTempFile(sgutil::GetTempDirectory());
  if (path.empty()) SG_THROW(sgutil::CResourceException, u"No temporary file could be made.");
  try {
    sgutil::CFileStreamBuffer copy(path, sgutil::kFileStreamWrite | sgutil::kFileStreamCreate |
                                             sgutil::kFileStreamNoReadSharing |
                                             sgutil::kFileStreamNoWriteSharing);
    const uint32_t length = source.GetLength();
    // The source may have been read already; its position is not put back afterwards.
    source.Seek(0, sgutil::kSeekFromBegin);
    // An empty source gives an empty buffer, skips the loop and leaves an empty file. A source of
    // 2,621,440 bytes is copied in two pieces of 1,048,576 and one of 524,288 if every read is
    // full; shorter reads only add rounds, since the count advances by what was read.
    std::vector<char> piece(std::min(length, kCopyPiece));
    for (uint32_t copied = 0; copied < length;) {
      const uint32_t read = source.ReadBytes(
          piece.data(), std::min(length - copied, static_cast<uint32_t>(piece.size())));
      // A source that ends before its length would leave a short copy.
      if (read == 0) SG_THROW(sgutil::CUnexpectedEndOfDataException);
      copy.WriteBytes(piece.data(), read);
      copied += read;
    }
    // Closed inside the try, so that an error thrown here also removes the file.
    copy.Close();
  } catch (...) {
    // Unwinding has destroyed the copy object by now, so the file is deleted after its writer is
    // gone. The quiet form keeps a failed deletion from replacing the exception rethrown below.
    DeleteFileQuietly(path);
    throw;
  }
  return path;
}

void DeleteFileQuietly(const std::u16string& path) {
  try {
    sgutil::DeleteFilePath(path);
  } catch (const std::exception&) {
    // The file is gone already, or someone holds it: nothing to do.
  }
}

}  // namespace fenk
