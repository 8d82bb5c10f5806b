/*
 * Redirects file operations into a folder tree under one root by rewriting the path and leaving
 * the real work to the base class. Each method joins root, association key and path with Full,
 * then calls the base method of the same name with the key unchanged. Nothing is cached or changed
 * here, so the calls may come in any order.
 */
#include "fenkunit/foldercreator.h"

#include "sgdas/ifilestorage.h"

namespace fenkunit {

sgutil::TMngPointer<sgutil::IStreamBuffer> CFolderCreator::CreateStreamBuffer(
    const std::u16string& key, const std::u16string& path, uint32_t flags) {
  // The key is passed on as itself and also becomes a folder in the path. Every override has to
  // use Full: if one passed the bare path, Exists and CreateStreamBuffer, for instance, would look
  // at different files for the same key and path.
  return CFileStreamBufferCreator::CreateStreamBuffer(key, Full(key, path), flags);
}

bool CFolderCreator::Exists(const std::u16string& key, const std::u16string& path) {
  return CFileStreamBufferCreator::Exists(key, Full(key, path));
}

bool CFolderCreator::StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                                 const std::u16string& path) {
  return CFileStreamBufferCreator::StoreStream(source, key, Full(key, path));
}

sgutil::TMngPointer<sgdas::IFileStorage> CFolderCreator::GetFileStorage(const std::u16string& key,
                                                                        const std::u16string& path,
                                                                        bool mustBePersistable) {
  return CFileStreamBufferCreator::GetFileStorage(key, Full(key, path), mustBePersistable);
}

bool CFolderCreator::IsWritable(const std::u16string& key, const std::u16string& path) {
  return CFileStreamBufferCreator::IsWritable(key, Full(key, path));
}

void CFolderCreator::EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                                          sgdas::ISubKeyNameProcessor& processor) {
  // With an empty path the base receives the key's own folder, ending in a backslash.
  CFileStreamBufferCreator::EnumerateSubKeyNames(key, Full(key, path), processor);
}

bool CFolderCreator::GetCriticalFile(const std::u16string& key, const std::u16string& path,
                                     sgdas::IFilePathAdder& adder) {
  return CFileStreamBufferCreator::GetCriticalFile(key, Full(key, path), adder);
}

}  // namespace fenkunit
