/*
 * Supplies picture tests with a multimedia session, an in-memory item store and JPEGs paired with
 * the pixels a decoder gives for them. A googletest environment, registered during static
 * initialisation, makes the session the default before a test body runs. Calls that read an item's
 * content go through one bounds-checked lookup, which throws past the end. MakeJpeg passes a
 * generated picture through the command-line encoder and decoder and parses the result. For image
 * maps, entries are built first and then joined into one block.
 */
#include "urectls/tests/picturefixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "librarywriter/bytes.h"
#include "librarywriter/contentblockwriter.h"
#include "sgmms/sgmms.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/temporaryfolder.h"
#include "ureformats/multimedia/multimediaexceptions.h"

namespace urectls::tests {

namespace {

class CPictureSessionEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
    sgutil::CSession* session = sessions.GetSession(u"urectls pictures");
    // A failure returns from SetUp at once, so the session becomes the default only after its
    // services are up.
    ASSERT_TRUE(sgmms::InitializeMultimediaServices(u"", session));
    sessions.SetDefaultSession(session);
  }
  void TearDown() override {
    sgmms::ReleaseMultimediaServices(
        sgutil::CSessionManager::GetInstance().GetSession(u"urectls pictures"));
  }
};

// googletest takes ownership of the environment and deletes it; the variable exists only to make
// the registration run before main.
[[maybe_unused]] testing::Environment* const s_pictureSession =
    testing::AddGlobalTestEnvironment(new CPictureSessionEnvironment);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const SFakeItem& CFakeMultimediaData::Item(uint32_t index) const {
  if (index >= items.size()) {
    SG_THROW(ure::CMultimediaInvalidIndexException, u"The multimedia index is invalid.");
  }
  return items[index];
}

void CFakeMultimediaData::GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType,
                                        uint8_t& minorType, uint8_t& thirdType,
                                        std::u16string& firstText, std::u16string& secondText,
                                        uint32_t& id) {
  const SFakeItem& item = Item(index);
  storageKind = item.storageKind;
  majorType = item.majorType;
  minorType = item.minorType;
  thirdType = 0;
  firstText.clear();
  secondText.clear();
  // The id is the index itself, which is what lets FindItemById return an id unchanged as an
  // index.
  id = index;
}

uint32_t CFakeMultimediaData::ReadItemData(uint32_t index, uint32_t offset, uint32_t count,
                                           void* buffer) {
  const std::string& media = Item(index).media;
  // A larger offset must stop here, as the unsigned subtraction below would wrap. With 4 bytes of
  // media, offset 2 and count 10 copy 2 bytes; offset 4 copies none.
  if (offset > media.size()) return 0;
  const uint32_t n = std::min<uint32_t>(count, uint32_t(media.size()) - offset);
  std::copy_n(media.data() + offset, n, static_cast<char*>(buffer));
  return n;
}

uint32_t CFakeMultimediaData::ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                                                 void* buffer) {
  const std::string& tagged = Item(index).tagged;
  if (offset > tagged.size()) return 0;
  const uint32_t n = std::min<uint32_t>(count, uint32_t(tagged.size()) - offset);
  std::copy_n(tagged.data() + offset, n, static_cast<char*>(buffer));
  return n;
}

bool CFakeMultimediaData::GetFirstItem(uint32_t& index) {
  index = 0;
  return !items.empty();
}

bool CFakeMultimediaData::GetNextItem(uint32_t index, uint32_t& next) {
  // The output is written even when the result is false, so callers must test the result before
  // using it.
  next = index + 1;
  return next < items.size();
}

SJpeg MakeJpeg(int32_t width, int32_t height) {
  testenvironment::CTemporaryFolder folder;
  std::ostringstream ppm;
  ppm << "P6\n" << width << " " << height << "\n255\n";
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Red rises with x and green with y, staying below 255: at width 60 the last column gives 59
      // * 255 / 60 = 250. Blue alternates between 40 and 200 in squares of 10 pixels.
      ppm.put(char(x * 255 / width));
      ppm.put(char(y * 255 / height));
      ppm.put(char((x / 10 + y / 10) % 2 ? 200 : 40));
    }
  }
  std::ofstream(folder.Native("in.ppm"), std::ios::binary) << ppm.str();
  const std::string encode = "cjpeg -quality 90 -outfile '" + folder.Native("out.jpg").string() +
                             "' '" + folder.Native("in.ppm").string() + "'";
  const std::string decode = "djpeg -pnm -outfile '" + folder.Native("back.ppm").string() + "' '" +
                             folder.Native("out.jpg").string() + "'";
  SJpeg jpeg;
  // The encoder must finish first, because the decoder reads its output file. On failure the
  // caller gets empty bytes and the test is marked failed.
  if (std::system(encode.c_str()) != 0 || std::system(decode.c_str()) != 0) {
    ADD_FAILURE() << "cjpeg or djpeg failed";
    return jpeg;
  }
  jpeg.bytes = ReadFile(folder.Native("out.jpg"));
  const std::string back = ReadFile(folder.Native("back.ppm"));
  // "P6\nW H\n255\n" then the pixels.
  size_t at = 0;
  for (int fields = 0; fields < 4; ++fields) {
    while (at < back.size() && std::isspace(static_cast<unsigned char>(back[at]))) ++at;
    while (at < back.size() && !std::isspace(static_cast<unsigned char>(back[at]))) ++at;
  }
  // Exactly one whitespace byte ends the header; skipping more could swallow pixel bytes that look
  // like spaces. For 60 × 60 the pixels start at offset 13.
  ++at;
  jpeg.decoded = {uint32_t(width), uint32_t(height), std::vector<uint32_t>(size_t(width) * height)};
  // The second condition stops at truncated decoder output and leaves the remaining pixels zero.
  for (size_t i = 0; i < jpeg.decoded.pixels.size() && at + 3 * i + 2 < back.size(); ++i) {
    const auto c = [&](size_t k) {
      return uint32_t(static_cast<unsigned char>(back[at + 3 * i + k]));
    };
    jpeg.decoded.pixels[i] = 0xFF000000 | c(0) << 16 | c(1) << 8 | c(2);
  }
  return jpeg;
}

std::string MapEntry(const std::u16string& text, const std::u16string& tip, uint8_t shape,
                     const std::vector<uint16_t>& coordinates, uint32_t targetItem) {
  return librarywriter::MultipleLinkItem(text, tip, shape, coordinates,
                                         librarywriter::NumberTarget(targetItem));
}

std::string MapBlock(const std::vector<std::string>& entries) {
  return librarywriter::ContentBlock(1, {{0, librarywriter::ItemList(entries)}});
}

}  // namespace urectls::tests
