#pragma once
// IMultimediaManager: one set of multimedia files (data, index,
// dictionary). Its operations come with the multimedia manager.

namespace ure {

class IMultimediaManager {
 public:
  virtual ~IMultimediaManager() = default;
};

}  // namespace ure
