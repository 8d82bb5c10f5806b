#pragma once
// Player creators, one interface per kind of medium and access: each makes
// fresh, unopened players for the extension it was made for. Multimedia
// modules hand their creators to the conductor's loaders through the
// enumeration callbacks.

#include <string>

#include "sgmms/iaudioplayer.h"
#include "sgmms/iimageplayer.h"
#include "sgmms/ivideoplayer.h"
#include "sgutil/core/mngpointer.h"

namespace sgmms {

template <class Player>
class TPlayerCreator {
 public:
  virtual ~TPlayerCreator() = default;
  virtual std::u16string GetExtension() = 0;
  virtual sgutil::TMngPointer<Player> CreatePlayer() = 0;
};

class IVideoLinkPlayerCreator : public TPlayerCreator<IVideoLinkPlayer> {};
class IVideoStreamPlayerCreator : public TPlayerCreator<IVideoStreamPlayer> {};
class IAudioLinkPlayerCreator : public TPlayerCreator<IAudioLinkPlayer> {};
class IAudioStreamPlayerCreator : public TPlayerCreator<IAudioStreamPlayer> {};
class IImageLinkPlayerCreator : public TPlayerCreator<IImageLinkPlayer> {};
class IImageStreamPlayerCreator : public TPlayerCreator<IImageStreamPlayer> {};

template <class Creator>
class TEnumerateCreatorCallback {
 public:
  virtual ~TEnumerateCreatorCallback() = default;
  virtual void AddCreator(const std::u16string& extension,
                          sgutil::TMngPointer<Creator> creator) = 0;
};

class IEnumerateVideoLinkPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IVideoLinkPlayerCreator> {};
class IEnumerateVideoStreamPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IVideoStreamPlayerCreator> {};
class IEnumerateAudioLinkPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IAudioLinkPlayerCreator> {};
class IEnumerateAudioStreamPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IAudioStreamPlayerCreator> {};
class IEnumerateImageLinkPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IImageLinkPlayerCreator> {};
class IEnumerateImageStreamPlayerCreatorCallback
    : public TEnumerateCreatorCallback<IImageStreamPlayerCreator> {};

}  // namespace sgmms
