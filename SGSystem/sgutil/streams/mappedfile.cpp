#include "sgutil/streams/mappedfile.h"

#include <exception>

#include "platform/files/file.h"
#include "platform/system/errors.h"
#include "sgutil/core/exception.h"

namespace sgutil {

CMappedFile::CMappedFile(const std::u16string& path, bool readOnly) {
  if (!readOnly) SG_THROW(CNotSupportedException, u"CMappedFile for writing");
  platform::File file;
  platform::FileOpenOptions options;
  options.share = platform::kFileRead;
  if (platform::File::Open(path, options, file) != platform::kErrorSuccess) {
    throw std::exception();
  }
  uint64_t size = 0;
  if (file.GetSize(size) != platform::kErrorSuccess || size == 0 || size > 0xFFFFFFFFu) {
    throw std::exception();
  }
  // The mapping keeps its own hold on the file, and the view its own on the
  // mapping, so both handles can go once the view exists.
  platform::FileMapping mapping;
  if (platform::FileMapping::Create(file, size, mapping) != platform::kErrorSuccess ||
      platform::MappedView::Map(mapping, 0, static_cast<std::size_t>(size), m_view) !=
          platform::kErrorSuccess) {
    throw std::exception();
  }
}

CMappedFile::~CMappedFile() = default;

}  // namespace sgutil
