/*
 * Checks that a file can be mapped into memory and read through views at different offsets, with
 * expected errors for bad ranges. The tests follow one path: a patterned file is written to a
 * temporary folder and opened, a FileMapping is created from it, and a MappedView is mapped from
 * that. Bytes are taken out with CopyFromMappedView, which returns false when a page can't be
 * read. Two tests also shorten the file behind the mapping to see where the loss is noticed.
 */
#include "platform/files/filemapping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/file.h"
#include "platform/system/errors.h"
#include "platform/system/systeminfo.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;
using platform::File;
using platform::FileMapping;
using platform::MappedView;

class FileMappingTest : public ::testing::Test {
 protected:
  // View offsets have to be multiples of this value, so the tests build sizes and offsets from it
  // instead of fixed numbers.
  void SetUp() override { m_granularity = platform::AllocationGranularity(); }

  // A file of size bytes, byte i being i % 251, opened for reading.
  File OpenPatternFile(std::size_t size) {
    // 251 is a prime just below 256, so the pattern doesn't line up with pages: byte 4096 is 4096
    // % 251 = 80, not 0. A view that starts at the wrong page therefore shows wrong bytes.
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i % 251);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before it is opened below.
    std::ofstream(m_root / "data", std::ios::binary) << content;
    File file;
    EXPECT_EQ(File::Open(platform::FromUtf8((m_root / "data").string()), {}, file), 0u);
    return file;
  }
  static char PatternAt(std::size_t i) { return static_cast<char>(i % 251); }

  // Must stay above m_root, which is initialised from it in declaration order.
  testenvironment::CTemporaryFolder m_folder;
  const fs::path m_root = m_folder.Root();
  std::size_t m_granularity = 0;
};

TEST_F(FileMappingTest, ViewsShowTheFileAtTheirOffsets) {
  // Gives two full views and a last one of 100 bytes, the minimum taken below at offset 2 *
  // m_granularity.
  const std::size_t size = 2 * m_granularity + 100;
  File file = OpenPatternFile(size);
  FileMapping mapping;
  ASSERT_EQ(FileMapping::Create(file, size, mapping), 0u);
  // The mapping keeps its own hold on the file.
  file.Close();
  for (const uint64_t offset :
       {uint64_t{0}, uint64_t{m_granularity}, 2 * uint64_t{m_granularity}}) {
    SCOPED_TRACE(offset);
    MappedView view;
    const std::size_t length = std::min<std::size_t>(m_granularity, size - offset);
    ASSERT_EQ(MappedView::Map(mapping, offset, length, view), 0u);
    ASSERT_EQ(view.Size(), length);
    std::string bytes(length, '\0');
    EXPECT_TRUE(platform::CopyFromMappedView(bytes.data(), view.Data(), length));
    for (std::size_t i = 0; i < length; i += 997) EXPECT_EQ(bytes[i], PatternAt(offset + i));
    EXPECT_EQ(bytes.back(), PatternAt(offset + length - 1));
  }
}

// The share mode belongs to the open handle, not to the mapping made from it. While
// refusingWriters is open a writer is turned away; once it is closed the same open succeeds,
// although mapping and view are still alive.
TEST_F(FileMappingTest, AMappingDoesNotKeepTheShareModesOfItsClosedHandle) {
  OpenPatternFile(100);
  File refusingWriters;
  platform::FileOpenOptions options;
  options.share = platform::kFileRead;
  ASSERT_EQ(File::Open(platform::FromUtf8((m_root / "data").string()), options, refusingWriters),
            0u);
  FileMapping mapping;
  ASSERT_EQ(FileMapping::Create(refusingWriters, 100, mapping), 0u);
  MappedView view;
  ASSERT_EQ(MappedView::Map(mapping, 0, 100, view), 0u);
  platform::FileOpenOptions writing;
  writing.access = platform::kFileWrite;
  File writer;
  EXPECT_EQ(File::Open(platform::FromUtf8((m_root / "data").string()), writing, writer),
            platform::kErrorSharingViolation);
  refusingWriters.Close();
  EXPECT_EQ(File::Open(platform::FromUtf8((m_root / "data").string()), writing, writer), 0u);
}

TEST_F(FileMappingTest, RefusesBadRequests) {
  const std::size_t size = m_granularity + 10;
  File file = OpenPatternFile(size);
  FileMapping mapping;
  EXPECT_EQ(FileMapping::Create(file, 0, mapping), platform::kErrorInvalidParameter);
  EXPECT_FALSE(mapping.IsValid());
  EXPECT_EQ(FileMapping::Create(File(), size, mapping), platform::kErrorInvalidHandle);
  ASSERT_EQ(FileMapping::Create(file, size, mapping), 0u);

  // The file ends 10 bytes into its second granule, so 10 bytes at m_granularity just fit and 11
  // run one past the end. The row at 4096 needs a granularity that does not divide 4096.
  const struct {
    uint64_t offset;
    std::size_t size;
    uint32_t error;
  } rows[] = {
      {0, 0, platform::kErrorInvalidParameter},
      {4096, 10, platform::kErrorInvalidParameter},  // not on the granularity
      {0, size + 1, platform::kErrorInvalidParameter},
      {m_granularity, 11, platform::kErrorInvalidParameter},
      {2 * uint64_t{m_granularity}, 1, platform::kErrorInvalidParameter},
      {m_granularity, 10, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.offset << " " << row.size);
    MappedView view;
    EXPECT_EQ(MappedView::Map(mapping, row.offset, row.size, view), row.error);
    EXPECT_EQ(view.IsValid(), row.error == 0);
  }
  MappedView view;
  EXPECT_EQ(MappedView::Map(FileMapping(), 0, 1, view), platform::kErrorInvalidHandle);
}

TEST_F(FileMappingTest, MappingPastTheEndOfAShortenedFileIsRefused) {
  const std::size_t size = 2 * m_granularity;
  File file = OpenPatternFile(size);
  FileMapping mapping;
  ASSERT_EQ(FileMapping::Create(file, size, mapping), 0u);
  // One byte of the second granule remains, so the mapping's recorded size still covers the
  // request but the file no longer does. The first granule is whole and can still be mapped
  // afterwards.
  fs::resize_file(m_root / "data", m_granularity + 1);
  MappedView view;
  EXPECT_EQ(MappedView::Map(mapping, m_granularity, m_granularity, view),
            platform::kErrorHandleEof);
  EXPECT_FALSE(view.IsValid());
  EXPECT_EQ(MappedView::Map(mapping, 0, m_granularity, view), 0u);
}

// The file is cut short after the view was made: the pages past the new end
// are gone, and copying from them reports it instead of ending the process.
TEST_F(FileMappingTest, CopyFromPagesCutAwayUnderTheViewFails) {
  const std::size_t size = m_granularity;
  File file = OpenPatternFile(size);
  FileMapping mapping;
  ASSERT_EQ(FileMapping::Create(file, size, mapping), 0u);
  MappedView view;
  ASSERT_EQ(MappedView::Map(mapping, 0, size, view), 0u);
  const std::size_t page = platform::PageSize();
  fs::resize_file(m_root / "data", page);

  std::string bytes(size, '\0');
  EXPECT_TRUE(platform::CopyFromMappedView(bytes.data(), view.Data(), page));
  EXPECT_EQ(bytes[page - 1], PatternAt(page - 1));
  // Repeating the failure shows that one failed copy does not spoil the handling of the next, both
  // when the range starts in a good page and when it lies wholly in a lost one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(platform::CopyFromMappedView(bytes.data(), view.Data(), size));
    EXPECT_FALSE(platform::CopyFromMappedView(bytes.data(), view.Data() + size - 1, 1));
  }
  // Growing the file back brings the pages back (as zeros).
  fs::resize_file(m_root / "data", size);
  EXPECT_TRUE(platform::CopyFromMappedView(bytes.data(), view.Data(), size));
  EXPECT_EQ(bytes[size - 1], '\0');
}

}  // namespace
