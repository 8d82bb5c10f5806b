/*
 * Gives the tests a creator whose answers are made from its arguments, and two helpers that turn
 * buffers and UTF-16 text into strings for comparison. The creator keeps no state and touches no
 * files, so a result depends only on the key, path and flag that reached it.
 */
#include "sgdas/tests/modules/testcreators.h"

#include "sgdas/filesystemfilestorage.h"
#include "sgutil/streams/memstreambuffer.h"

namespace sgdas::tests {

namespace {

std::u16string Echo(const std::u16string& key, const std::u16string& path) {
  return key + u"|" + path;
}

}  // namespace

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Reads with a single call and cuts the string to the count returned, so a buffer that delivers
// less than its length gives a shorter text and fails the comparison. The buffer's position is
// moved.
std::string ReadAll(sgutil::IRStreamBuffer& buffer) {
  buffer.Seek(0, sgutil::kSeekFromBegin);
  std::string bytes(buffer.GetLength(), '\0');
  bytes.resize(buffer.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

sgutil::TMngPointer<sgutil::IStreamBuffer> CEchoCreator::CreateStreamBuffer(
    const std::u16string& key, const std::u16string& path, uint32_t) {
  const std::string text = Narrow(Echo(key, path));
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer);
  buffer->WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
  // Writing leaves the position at the end; a reader would get nothing without this.
  buffer->Seek(0, sgutil::kSeekFromBegin);
  return buffer;
}

bool CEchoCreator::Exists(const std::u16string&, const std::u16string& path) {
  return path == u"present";
}

bool CEchoCreator::StoreStream(sgutil::IRStreamBuffer&, const std::u16string&,
                               const std::u16string& path) {
  return path == u"storable";
}

sgutil::TMngPointer<IFileStorage> CEchoCreator::GetFileStorage(const std::u16string& key,
                                                               const std::u16string& path,
                                                               bool mustBePersistable) {
  // The flag is handed on to the storage so that a test can see which value arrived.
  return sgutil::TMngPointer<IFileStorage>(
      new CFileSystemFileStorage(Echo(key, path), u"title", mustBePersistable));
}

bool CEchoCreator::IsWritable(const std::u16string&, const std::u16string&) { return true; }

void CEchoCreator::MakeRelativePath(const std::u16string& key, const std::u16string& path,
                                    std::u16string& relativeKey, std::u16string& relativePath) {
  relativeKey = u"relative " + key;
  relativePath = u"relative " + path;
}

void CEchoCreator::EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                                        ISubKeyNameProcessor& processor) {
  // The processor's answer is ignored, so EnumerationFinished follows even after a request to
  // stop.
  processor.ProcessSubKeyName(Echo(key, path));
  processor.EnumerationFinished();
}

bool CEchoCreator::IsPersistable(const std::u16string&, const std::u16string&) { return true; }

bool CEchoCreator::GetCriticalFile(const std::u16string&, const std::u16string& path,
                                   IFilePathAdder& adder) {
  adder.AddFilePath(u"critical:" + path);
  // The blank second path lets a test see what the caller's adder does with one.
  adder.AddFilePath(u"");
  return true;
}

}  // namespace sgdas::tests
