#pragma once
// Fills a conductor from one multimedia module through the module protocol.

#include <string>
#include <vector>

#include "sgmms/iplayercreator.h"
#include "sgmms/mmconductor.h"

namespace sgmms::internal {

// The enumeration callbacks the loader hands a module: each adds what the
// module offers to the conductor being filled.
template <class Callback, class Creator,
          void (CMMConductor::*Register)(const std::u16string&, sgutil::TMngPointer<Creator>)>
class TCreatorLoader : public Callback {
 public:
  using CallbackType = Callback;

  explicit TCreatorLoader(CMMConductor& conductor) : m_conductor(conductor) {}
  void AddCreator(const std::u16string& extension, sgutil::TMngPointer<Creator> creator) override {
    (m_conductor.*Register)(extension, std::move(creator));
  }

 private:
  CMMConductor& m_conductor;
};

// Runs the module's enumerations (video link, video stream, audio link,
// audio stream, image link, image stream) into the conductor when the
// module is a multimedia module of version 1.0 that is compatible with the
// platform; true when it ran any. The modules' exceptions propagate.
bool LoadPlayerCreators(CMMConductor& conductor, const std::u16string& moduleName);

// InitializeMultimediaServices over the given module names instead of the
// built-in ones.
bool InitializeMultimediaServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                  const std::vector<std::u16string>& moduleNames);

}  // namespace sgmms::internal
