/*
 * Draws a grid as a PPM, has cjpeg encode it in a scratch folder and reads the JPEG back;
 * separately, turns hot spots into link items of one content block. The scratch folder lives as
 * long as the call that draws, so its files go on every return path. A folder that cannot be made
 * or a failed encoding gives an empty string rather than an exception.
 */
#include "librarywriter/picturewriter.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "librarywriter/contentblockwriter.h"

namespace librarywriter {

namespace {

// A folder of its own under the temporary folder, gone with the object.
class CScratchFolder {
 public:
  CScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "picturewriter-XXXXXX").string();
    // mkdtemp fills in the X's of pattern in place. On failure m_path stays empty, which the
    // destructor and GreyGridJpeg both test.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~CScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps file system errors from being thrown out of the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Regions are rectangles in the map's shape codes.
constexpr uint8_t kRectangleShape = 1;

}  // namespace

std::string GreyGridJpeg(int32_t width, int32_t height) {
  CScratchFolder folder;
  if (folder.Path().empty() || width <= 0 || height <= 0) return {};
  std::ostringstream ppm;
  ppm << "P6\n" << width << " " << height << "\n255\n";
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // A width of 50 gets dark columns at x = 0, 20 and 40.
      const char value = (x % 20 == 0 || y % 20 == 0) ? char(90) : char(170);
      ppm.put(value).put(value).put(value);
    }
  }
  const std::filesystem::path in = folder.Path() / "in.ppm";
  const std::filesystem::path out = folder.Path() / "out.jpg";
  // The temporary stream closes at the end of this statement, so the file is complete before cjpeg
  // opens it.
  std::ofstream(in, std::ios::binary) << ppm.str();
  const std::string encode =
      "cjpeg -quality 95 -outfile '" + out.string() + "' '" + in.string() + "' 2>/dev/null";
  if (std::system(encode.c_str()) != 0) return {};
  std::ifstream jpeg(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(jpeg), {});
}

std::string PictureMap(const std::vector<CMapRegion>& regions) {
  std::vector<std::string> entries;
  for (const CMapRegion& region : regions) {
    entries.push_back(MultipleLinkItem(region.text, region.tip, kRectangleShape,
                                       {region.left, region.top, region.right, region.bottom},
                                       NumberTarget(region.targetItem)));
  }
  return ContentBlock(1, {{0, ItemList(entries)}});
}

}  // namespace librarywriter
