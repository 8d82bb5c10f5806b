/*
 * Keeps the creators of one session in six separate maps, one per medium and access, and makes
 * players from them. The public methods only pick the map and a line number for the exception; the
 * shared templates Register and Create do the work and throw on a duplicate or a missing
 * extension. Creators must be registered before players of their extension can be created. No lock
 * guards the maps, so filling or clearing them must not overlap with lookups.
 */
#include "sgmms/mmconductor.h"

#include "sgmms/mmexceptions.h"

namespace sgmms {

namespace {

constexpr char16_t kSource[] = u"mmconductor";

// The error text starts with the extension: a second creator for "avi" in one table gives "avi
// multimedia player creator already exists." The line argument is only handed on to the exception.
template <class Creator>
void Register(std::map<std::u16string, sgutil::TMngPointer<Creator>>& table,
              const std::u16string& extension, sgutil::TMngPointer<Creator> creator, int line) {
  // emplace never overwrites: when the key is taken, second is false and the earlier creator stays
  // in place. Assigning through operator[] would silently replace it.
  if (!table.emplace(extension, std::move(creator)).second) {
    throw CMMConductorCreatorExistsException(
        extension + u" multimedia player creator already exists.", kSource, line);
  }
}

// The return type is deduced from the creator's CreatePlayer, which lets one template serve the
// six player types.
template <class Creator>
auto Create(const std::map<std::u16string, sgutil::TMngPointer<Creator>>& table,
            const std::u16string& extension, int line) {
  // find leaves the table untouched, and the match is exact: "AVI" does not find a creator stored
  // under "avi".
  const auto found = table.find(extension);
  if (found == table.end()) {
    throw CMMConductorCreatorNotFoundException(
        extension + u" multimedia player creator was not found.", kSource, line);
  }
  // The creator's answer is passed on as it is, including an empty pointer if the creator returns
  // one.
  return found->second->CreatePlayer();
}

}  // namespace

// The session is only stored as a plain pointer; the conductor does not own it and never deletes
// it.
CMMConductor::CMMConductor(sgutil::CSession* session) : m_session(session) {}
CMMConductor::~CMMConductor() = default;

// Duplicates are judged per table, so the same extension may have both a link creator and a stream
// creator, or appear under several media.
void CMMConductor::RegisterVideoLinkPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IVideoLinkPlayerCreator> creator) {
  Register(m_videoLink, extension, std::move(creator), 433);
}
void CMMConductor::RegisterVideoStreamPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IVideoStreamPlayerCreator> creator) {
  Register(m_videoStream, extension, std::move(creator), 452);
}
void CMMConductor::RegisterAudioLinkPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IAudioLinkPlayerCreator> creator) {
  Register(m_audioLink, extension, std::move(creator), 471);
}
void CMMConductor::RegisterAudioStreamPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IAudioStreamPlayerCreator> creator) {
  Register(m_audioStream, extension, std::move(creator), 490);
}
void CMMConductor::RegisterImageLinkPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IImageLinkPlayerCreator> creator) {
  Register(m_imageLink, extension, std::move(creator), 509);
}
void CMMConductor::RegisterImageStreamPlayerCreator(
    const std::u16string& extension, sgutil::TMngPointer<IImageStreamPlayerCreator> creator) {
  Register(m_imageStream, extension, std::move(creator), 528);
}

// The Has methods neither throw nor insert, so a caller can use them to test an extension before a
// Create call that would throw.
bool CMMConductor::HasVideoLinkPlayerCreator(const std::u16string& extension) const {
  return m_videoLink.contains(extension);
}
bool CMMConductor::HasVideoStreamPlayerCreator(const std::u16string& extension) const {
  return m_videoStream.contains(extension);
}
bool CMMConductor::HasAudioLinkPlayerCreator(const std::u16string& extension) const {
  return m_audioLink.contains(extension);
}
bool CMMConductor::HasAudioStreamPlayerCreator(const std::u16string& extension) const {
  return m_audioStream.contains(extension);
}
bool CMMConductor::HasImageLinkPlayerCreator(const std::u16string& extension) const {
  return m_imageLink.contains(extension);
}
bool CMMConductor::HasImageStreamPlayerCreator(const std::u16string& extension) const {
  return m_imageStream.contains(extension);
}

// Each call asks the stored creator again; the conductor keeps no reference to the players it
// hands out.
sgutil::TMngPointer<IVideoLinkPlayer> CMMConductor::CreateVideoLinkPlayer(
    const std::u16string& extension) {
  return Create(m_videoLink, extension, 546);
}
sgutil::TMngPointer<IVideoStreamPlayer> CMMConductor::CreateVideoStreamPlayer(
    const std::u16string& extension) {
  return Create(m_videoStream, extension, 567);
}
sgutil::TMngPointer<IAudioLinkPlayer> CMMConductor::CreateAudioLinkPlayer(
    const std::u16string& extension) {
  return Create(m_audioLink, extension, 587);
}
sgutil::TMngPointer<IAudioStreamPlayer> CMMConductor::CreateAudioStreamPlayer(
    const std::u16string& extension) {
  return Create(m_audioStream, extension, 607);
}
sgutil::TMngPointer<IImageLinkPlayer> CMMConductor::CreateImageLinkPlayer(
    const std::u16string& extension) {
  return Create(m_imageLink, extension, 627);
}
sgutil::TMngPointer<IImageStreamPlayer> CMMConductor::CreateImageStreamPlayer(
    const std::u16string& extension) {
  return Create(m_imageStream, extension, 647);
}

// Only the tables are emptied; m_session stays, and the same extensions can then be registered
// again without a duplicate error.
void CMMConductor::Clear() {
  m_videoLink.clear();
  m_videoStream.clear();
  m_audioLink.clear();
  m_audioStream.clear();
  m_imageLink.clear();
  m_imageStream.clear();
}

}  // namespace sgmms
