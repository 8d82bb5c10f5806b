#pragma once
// CMMConductor: the players of one session, by kind of medium (video, audio,
// image), access (a link: a file path; a stream: a byte range of a program
// stream) and extension. Each of the six tables maps an extension (lower
// case, no dot, compared exactly) to a creator that makes fresh players. The
// tables are filled while the session's multimedia services start (sgmms.h)
// and read afterwards; nothing is locked.

#include <map>
#include <string>

#include "sgmms/iplayercreator.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace sgmms {

class CMMConductor {
 public:
  explicit CMMConductor(sgutil::CSession* session);
  virtual ~CMMConductor();
  CMMConductor(const CMMConductor&) = delete;
  CMMConductor& operator=(const CMMConductor&) = delete;

  sgutil::CSession* GetSession() const { return m_session; }

  // Each throws CMMConductorCreatorExistsException, leaving the table as it
  // was, when the extension has a creator.
  void RegisterVideoLinkPlayerCreator(const std::u16string& extension,
                                      sgutil::TMngPointer<IVideoLinkPlayerCreator> creator);
  void RegisterVideoStreamPlayerCreator(const std::u16string& extension,
                                        sgutil::TMngPointer<IVideoStreamPlayerCreator> creator);
  void RegisterAudioLinkPlayerCreator(const std::u16string& extension,
                                      sgutil::TMngPointer<IAudioLinkPlayerCreator> creator);
  void RegisterAudioStreamPlayerCreator(const std::u16string& extension,
                                        sgutil::TMngPointer<IAudioStreamPlayerCreator> creator);
  void RegisterImageLinkPlayerCreator(const std::u16string& extension,
                                      sgutil::TMngPointer<IImageLinkPlayerCreator> creator);
  void RegisterImageStreamPlayerCreator(const std::u16string& extension,
                                        sgutil::TMngPointer<IImageStreamPlayerCreator> creator);

  bool HasVideoLinkPlayerCreator(const std::u16string& extension) const;
  bool HasVideoStreamPlayerCreator(const std::u16string& extension) const;
  bool HasAudioLinkPlayerCreator(const std::u16string& extension) const;
  bool HasAudioStreamPlayerCreator(const std::u16string& extension) const;
  bool HasImageLinkPlayerCreator(const std::u16string& extension) const;
  bool HasImageStreamPlayerCreator(const std::u16string& extension) const;

  // A new, unopened player; throws CMMConductorCreatorNotFoundException when
  // the extension has no creator.
  sgutil::TMngPointer<IVideoLinkPlayer> CreateVideoLinkPlayer(const std::u16string& extension);
  sgutil::TMngPointer<IVideoStreamPlayer> CreateVideoStreamPlayer(const std::u16string& extension);
  sgutil::TMngPointer<IAudioLinkPlayer> CreateAudioLinkPlayer(const std::u16string& extension);
  sgutil::TMngPointer<IAudioStreamPlayer> CreateAudioStreamPlayer(const std::u16string& extension);
  sgutil::TMngPointer<IImageLinkPlayer> CreateImageLinkPlayer(const std::u16string& extension);
  sgutil::TMngPointer<IImageStreamPlayer> CreateImageStreamPlayer(const std::u16string& extension);

  // Empties all six tables.
  void Clear();

 private:
  template <class Creator>
  using TTable = std::map<std::u16string, sgutil::TMngPointer<Creator>>;

  TTable<IVideoLinkPlayerCreator> m_videoLink;
  TTable<IVideoStreamPlayerCreator> m_videoStream;
  TTable<IAudioLinkPlayerCreator> m_audioLink;
  TTable<IAudioStreamPlayerCreator> m_audioStream;
  TTable<IImageLinkPlayerCreator> m_imageLink;
  TTable<IImageStreamPlayerCreator> m_imageStream;
  sgutil::CSession* m_session;
};

}  // namespace sgmms
