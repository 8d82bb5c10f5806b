#pragma once
// A creator class that makes players for two interfaces (video and audio, or
// link and stream) derives from two creator interfaces whose CreatePlayer
// differ only in their result. Each facet forwards its CreatePlayer to an
// overload of Make that the creator class writes, told apart by the player
// interface's tag.

#include <type_traits>

#include "sgutil/core/mngpointer.h"

namespace sgmmswin::internal {

template <class Creator, class Player>
class TCreatorFacet : public Creator {
 public:
  sgutil::TMngPointer<Player> CreatePlayer() final { return Make(std::type_identity<Player>{}); }

 protected:
  virtual sgutil::TMngPointer<Player> Make(std::type_identity<Player> tag) = 0;
};

}  // namespace sgmmswin::internal
