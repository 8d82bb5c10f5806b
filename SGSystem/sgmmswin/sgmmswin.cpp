// The built-in multimedia module "sgmmswin": the file-link and memory-stream
// players for video and audio, and the image player for pictures, each
// offered per extension to the conductor of every session.

#include <cstdint>

#include "sgmms/iplayercreator.h"
#include "sgmms/mediaextensions.h"
#include "sgmmswin/directshowfilelinkplayer.h"
#include "sgmmswin/directshowmemorystreamplayer.h"
#include "sgmmswin/imageplayer.h"
#include "sgutil/messages/moduleprotocol.h"

namespace sgmmswin {

namespace {

using sgutil::TMngPointer;

// Each list serves both the link and the stream enumerator of its kind, so an extension added here
// is offered for both.
constexpr const char16_t* kVideoExtensions[] = {sgmms::kExtensionMpg, sgmms::kExtensionAvi,
                                                sgmms::kExtensionWmv, sgmms::kExtensionMp4,
                                                sgmms::kExtensionM4v};
constexpr const char16_t* kAudioExtensions[] = {sgmms::kExtensionMp3, sgmms::kExtensionWav,
                                                sgmms::kExtensionWma, sgmms::kExtensionAtc};
constexpr const char16_t* kImageExtensions[] = {sgmms::kExtensionJpg, sgmms::kExtensionBmp};

// The built-in image creators hand this value to their players.
constexpr int32_t kImageCreatorValue = 1;

// Adds a new creator for each extension to the callback. The caller names Creator and Interface,
// since one creator class implements two creator interfaces and the pointer type picks the one to
// register; the callback type and the array length are deduced. The five video extensions thus
// lead to five AddCreator calls, in list order.
template <class Creator, class Interface, class Callback, size_t kCount>
void Offer(Callback* callback, const char16_t* const (&extensions)[kCount]) {
  for (const char16_t* extension : extensions) {
    callback->AddCreator(extension, TMngPointer<Interface>(new Creator(extension)));
  }
}

// Both pointers must be valid; the version reported is 1.0.
void GetMMSVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 0;
}

void EnumerateVideoLinkPlayerCreators(sgmms::IEnumerateVideoLinkPlayerCreatorCallback* callback) {
  Offer<CDirectShowFileLinkPlayerCreator, sgmms::IVideoLinkPlayerCreator>(callback,
                                                                          kVideoExtensions);
}

void EnumerateVideoStreamPlayerCreators(
    sgmms::IEnumerateVideoStreamPlayerCreatorCallback* callback) {
  Offer<CDirectShowMemoryStreamPlayerCreator, sgmms::IVideoStreamPlayerCreator>(callback,
                                                                                kVideoExtensions);
}

// The creator class is the one used for video; the interface argument alone makes it serve audio
// here.
void EnumerateAudioLinkPlayerCreators(sgmms::IEnumerateAudioLinkPlayerCreatorCallback* callback) {
  Offer<CDirectShowFileLinkPlayerCreator, sgmms::IAudioLinkPlayerCreator>(callback,
                                                                          kAudioExtensions);
}

void EnumerateAudioStreamPlayerCreators(
    sgmms::IEnumerateAudioStreamPlayerCreatorCallback* callback) {
  Offer<CDirectShowMemoryStreamPlayerCreator, sgmms::IAudioStreamPlayerCreator>(callback,
                                                                                kAudioExtensions);
}

// Loops by itself instead of calling Offer, because the image creator takes a second constructor
// argument that Offer does not pass.
void EnumerateImageLinkPlayerCreators(sgmms::IEnumerateImageLinkPlayerCreatorCallback* callback) {
  for (const char16_t* extension : kImageExtensions) {
    callback->AddCreator(extension,
                         TMngPointer<sgmms::IImageLinkPlayerCreator>(
                             new CCOMPictureImagePlayerCreator(extension, kImageCreatorValue)));
  }
}

// Makes creators of its own rather than sharing those of the link enumerator, though the class is
// the same and implements both interfaces.
void EnumerateImageStreamPlayerCreators(
    sgmms::IEnumerateImageStreamPlayerCreatorCallback* callback) {
  for (const char16_t* extension : kImageExtensions) {
    callback->AddCreator(extension,
                         TMngPointer<sgmms::IImageStreamPlayerCreator>(
                             new CCOMPictureImagePlayerCreator(extension, kImageCreatorValue)));
  }
}

// Built during static initialisation. The functions above have internal linkage, so code elsewhere
// reaches them only through this table, and a new enumerator must be listed here under the exact
// name that callers ask for. The extension lists are compile-time constants and so do not depend
// on the order of initialisation.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"sgmmswin", {
                     {u"GetMMSVersion", &GetMMSVersion},
                     {u"EnumerateVideoLinkPlayerCreators", &EnumerateVideoLinkPlayerCreators},
                     {u"EnumerateVideoStreamPlayerCreators", &EnumerateVideoStreamPlayerCreators},
                     {u"EnumerateAudioLinkPlayerCreators", &EnumerateAudioLinkPlayerCreators},
                     {u"EnumerateAudioStreamPlayerCreators", &EnumerateAudioStreamPlayerCreators},
                     {u"EnumerateImageLinkPlayerCreators", &EnumerateImageLinkPlayerCreators},
                     {u"EnumerateImageStreamPlayerCreators", &EnumerateImageStreamPlayerCreators},
                 });

}  // namespace

}  // namespace sgmmswin
