#pragma once
// IMultimediaManagerCollection: the multimedia managers of the Multimedia
// list. Its operations come with the multimedia collections.

namespace ure {

class IMultimediaManagerCollection {
 public:
  virtual ~IMultimediaManagerCollection() = default;
};

}  // namespace ure
