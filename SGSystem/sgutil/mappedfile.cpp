/*
 * Maps a whole file for reading for the lifetime of the object, refusing sizes that do not fit in
 * 32 bits.
 */
#include "sgutil/mappedfile.h"

#include <exception>

#include "platform/mappedfile.h"
#include "sgutil/exception.h"

namespace sgutil {

CMappedFile::CMappedFile(const std::u16string& path, bool readOnly) {
  if (!readOnly) SG_THROW(CNotSupportedException, u"CMappedFile for writing");
  platform::MappedView view;
  if (platform::MapFileForReading(path, view) != 0) throw std::exception();
  if (view.size > 0xFFFFFFFFu) {
    // The destructor does not run when the constructor throws, so the view must be released here.
    platform::UnmapFile(view);
    throw std::exception();
  }
  m_view = view.data;
  m_size = static_cast<uint32_t>(view.size);
}

CMappedFile::~CMappedFile() { platform::UnmapFile({m_view, m_size}); }

}  // namespace sgutil
