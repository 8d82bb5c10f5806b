#pragma once
// The maker of an action's drop-down menu (actions of style 4). The
// drop-down actions that use it define what it builds.

namespace appframework {

class IMenuCreator {
 public:
  virtual ~IMenuCreator() = default;
};

}  // namespace appframework
