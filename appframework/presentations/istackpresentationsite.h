#pragma once
// The site a part stack gives its presentation. Presentations only keep it
// and hand it back; its operations come with the stacks.

namespace appframework {

class IStackPresentationSite {
 public:
  virtual ~IStackPresentationSite() = default;
};

}  // namespace appframework
