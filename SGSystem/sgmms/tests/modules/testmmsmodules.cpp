// Multimedia modules of the tests, found by the services through the module
// table only:
//   "sgtestmms"         version 1.0: a video link creator for "avi" (and a
//                       second one when g_offerDuplicate is set), audio
//                       stream creators for "wav" and "wma", an image link
//                       creator for "bmp";
//   "sgtestmmsnewer"    version 1.3: a video link creator for "ogv";
//   "sgtestmmsforeign"  version 1.0, not compatible: the same for "mkv".

#include "sgmms/tests/modules/testmmsmodules.h"

#include <cstdint>

#include "sgmms/iplayercreator.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

using sgutil::TMngPointer;

// A creator that makes no player, only counts the requests.
template <class Creator>
class TCountingCreator : public Creator {
 public:
  explicit TCountingCreator(std::u16string extension) : m_extension(std::move(extension)) {}
  std::u16string GetExtension() override { return m_extension; }
  // The return type is taken from the interface, so this one template can override CreatePlayer
  // for any creator kind. The result is an empty pointer; tests can compare g_playersMade but must
  // not use the player.
  auto CreatePlayer() -> decltype(std::declval<Creator&>().CreatePlayer()) override {
    ++sgmms::tests::g_playersMade;
    return {};
  }

 private:
  std::u16string m_extension;
};

// Makes a new creator on each call, so offering an extension twice hands over two distinct objects
// under one key.
template <class Callback, class Creator>
void Offer(Callback* callback, const char16_t* extension) {
  callback->AddCreator(extension, TMngPointer<Creator>(new TCountingCreator<Creator>(extension)));
}

// The extension is a template argument because the export receives only the callback: each
// instantiation is a plain function with its extension built in.
template <const char16_t* kExtension>
void EnumerateVideoLinks(sgmms::IEnumerateVideoLinkPlayerCreatorCallback* callback) {
  Offer<sgmms::IEnumerateVideoLinkPlayerCreatorCallback, sgmms::IVideoLinkPlayerCreator>(
      callback, kExtension);
  // The first letter limits the duplicate to "avi"; "ogv" and "mkv" fail the test. The second
  // offer reaches the conductor's Register, which throws because the first is already stored.
  if (sgmms::tests::g_offerDuplicate && kExtension[0] == u'a') {
    Offer<sgmms::IEnumerateVideoLinkPlayerCreatorCallback, sgmms::IVideoLinkPlayerCreator>(
        callback, kExtension);
  }
}

// Two extensions from one enumeration, which gives the audio stream table two entries.
void EnumerateAudioStreams(sgmms::IEnumerateAudioStreamPlayerCreatorCallback* callback) {
  Offer<sgmms::IEnumerateAudioStreamPlayerCreatorCallback, sgmms::IAudioStreamPlayerCreator>(
      callback, u"wav");
  Offer<sgmms::IEnumerateAudioStreamPlayerCreatorCallback, sgmms::IAudioStreamPlayerCreator>(
      callback, u"wma");
}

void EnumerateImageLinks(sgmms::IEnumerateImageLinkPlayerCreatorCallback* callback) {
  Offer<sgmms::IEnumerateImageLinkPlayerCreatorCallback, sgmms::IImageLinkPlayerCreator>(callback,
                                                                                         u"bmp");
}

void GetVersion10(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 0;
}

// The major version matches but the minor does not, so the module is refused before its
// enumeration and "ogv" is never registered.
void GetVersion13(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 3;
}

// Answers 0 whatever platform version is passed, which makes the module count as incompatible.
int32_t NeverCompatible(int32_t, int32_t) { return 0; }

// Named arrays are needed here, since a string literal cannot be a template argument.
constexpr char16_t kAvi[] = u"avi";
constexpr char16_t kOgv[] = u"ogv";
constexpr char16_t kMkv[] = u"mkv";

// The export names must match the constants in sgmms.h exactly: a misspelt enumeration would
// simply not be found and be skipped without an error. The function behind each name must also
// take that kind's callback, as the loader casts it by name alone.
const sgutil::CBuiltInModuleRegistrar s_current(
    u"sgtestmms", {
                      {u"GetMMSVersion", &GetVersion10},
                      {u"EnumerateVideoLinkPlayerCreators", &EnumerateVideoLinks<kAvi>},
                      {u"EnumerateAudioStreamPlayerCreators", &EnumerateAudioStreams},
                      {u"EnumerateImageLinkPlayerCreators", &EnumerateImageLinks},
                  });

const sgutil::CBuiltInModuleRegistrar s_newer(u"sgtestmmsnewer",
                                              {
                                                  {u"GetMMSVersion", &GetVersion13},
                                                  {u"EnumerateVideoLinkPlayerCreators",
                                                   &EnumerateVideoLinks<kOgv>},
                                              });

// The version is 1.0 here, so that the refusal comes from the compatibility check alone and "mkv"
// stays unregistered for that reason.
const sgutil::CBuiltInModuleRegistrar s_foreign(u"sgtestmmsforeign",
                                                {
                                                    {u"GetMMSVersion", &GetVersion10},
                                                    {u"IsSystemCompatible", &NeverCompatible},
                                                    {u"EnumerateVideoLinkPlayerCreators",
                                                     &EnumerateVideoLinks<kMkv>},
                                                });

}  // namespace
