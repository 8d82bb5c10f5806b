#include "sgutil/text/sha1digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/internal/sha1blocks.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "testenvironment/temporaryfolder.h"

namespace sgutil {
namespace sha1digest_test {

using Digest = std::array<uint8_t, CSHA1Digest::kDigestSize>;

std::string Hex(const Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// The digest of data fed in pieces of the given size (0: all at once).
std::string Sha1(const std::string& data, std::size_t piece = 0) {
  CSHA1Digest sha1;
  if (piece == 0) {
    sha1.Update(data.data(), data.size());
  } else {
    for (std::size_t at = 0; at < data.size(); at += piece) {
      sha1.Update(data.data() + at, std::min(piece, data.size() - at));
    }
  }
  Digest digest;
  sha1.Final(digest);
  return Hex(digest);
}

std::string RandomBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(SHA1Digest, StandardVectors) {
  const struct {
    const char* name;
    std::string message;
    const char* digest;
  } cases[] = {
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {"one million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sha1(c.message), c.digest);
    EXPECT_EQ(Sha1(c.message, 1), c.digest);
    EXPECT_EQ(Sha1(c.message, 63), c.digest);
  }
}

TEST(SHA1Digest, PiecesDoNotChangeTheDigest) {
  // Lengths around the padding boundaries (55/56 and 119/120 bytes), fed in
  // pieces that straddle blocks in every way.
  const std::string data = RandomBytes(300, 1);
  for (std::size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 121, 128, 300}) {
    const std::string message = data.substr(0, length);
    const std::string whole = Sha1(message);
    for (std::size_t piece : {1, 2, 7, 55, 63, 64, 65, 129}) {
      ASSERT_EQ(Sha1(message, piece), whole) << length << " in pieces of " << piece;
    }
  }
}

// The digest uses the processor's SHA instructions where it has them, so the
// vectors above check only one of the two cores on a given machine; the
// cores must agree on every block, from every state.
TEST(SHA1Digest, HardwareAndPortableCoresAgree) {
  if (!internal::HasSha1Instructions()) GTEST_SKIP() << "no SHA instructions on this processor";
  const std::string data = RandomBytes(64 * 40, 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  for (std::size_t blocks : {1, 2, 3, 40}) {
    SCOPED_TRACE(blocks);
    uint32_t portable[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint32_t hardware[5];
    std::copy(std::begin(portable), std::end(portable), hardware);
    internal::Sha1BlocksPortable(portable, bytes, blocks);
    internal::Sha1BlocksHardware(hardware, bytes, blocks);
    EXPECT_TRUE(std::equal(std::begin(portable), std::end(portable), hardware));
    // Again from the state just reached, with other data.
    internal::Sha1BlocksPortable(portable, bytes + 64 * (40 - blocks), blocks);
    internal::Sha1BlocksHardware(hardware, bytes + 64 * (40 - blocks), blocks);
    EXPECT_TRUE(std::equal(std::begin(portable), std::end(portable), hardware));
  }
}

TEST(SHA1Digest, FinalWipesAndInitStartsAgain) {
  CSHA1Digest sha1;
  sha1.Update("abc", 3);
  Digest first;
  sha1.Final(first);
  sha1.Init();
  sha1.Update("a", 1);
  sha1.Update("bc", 2);
  Digest second;
  sha1.Final(second);
  EXPECT_EQ(first, second);
  sha1.Init();
  Digest empty;
  sha1.Final(empty);
  EXPECT_EQ(Hex(empty), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

std::string StreamSha1(std::string content) {
  TBasicStringStreamBuffer<char> buffer(content);
  TStream<char> stream(&buffer);
  const std::vector<uint8_t> digest = CSHA1Digest().DigestStream(stream);
  EXPECT_EQ(digest.size(), CSHA1Digest::kDigestSize);
  Digest fixed{};
  std::copy_n(digest.begin(), std::min(digest.size(), fixed.size()), fixed.begin());
  return Hex(fixed);
}

// A read-only stream that reports a length but holds only the bytes it was
// given, and hands out at most `piece` bytes per read: a file that shrank
// under its reader, or one read over a slow channel.
class CShortStream : public TIRStream<char> {
 public:
  CShortStream(std::string content, uint32_t reportedLength, uint32_t piece)
      : m_content(std::move(content)), m_length(reportedLength), m_piece(piece) {}

  uint32_t Seek(int32_t offset, int32_t /*origin*/) override {
    return m_position = static_cast<uint32_t>(offset);
  }
  uint32_t GetLength() const override { return m_length; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t Read(void* destination, uint32_t count) override {
    ++m_reads;
    const auto held = static_cast<uint32_t>(m_content.size());
    const uint32_t n = std::min({count, m_piece, held - std::min(m_position, held)});
    std::memcpy(destination, m_content.data() + m_position, n);
    m_position += n;
    return n;
  }
  int Reads() const { return m_reads; }

 private:
  std::string m_content;
  uint32_t m_length;
  uint32_t m_piece;
  uint32_t m_position = 0;
  int m_reads = 0;
};

TEST(SHA1Digest, DigestStreamIsTheDigestOfTheContent) {
  const std::string data = RandomBytes(200000, 5);
  for (std::size_t length : {0, 1, 63, 64, 65, 65535, 65536, 65537, 200000}) {
    SCOPED_TRACE(length);
    const std::string content = data.substr(0, length);
    EXPECT_EQ(StreamSha1(content), Sha1(content));
  }
  EXPECT_EQ(StreamSha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(StreamSha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(SHA1Digest, DigestStreamReadsEachChunkUntilFull) {
  const std::string content = RandomBytes(100000, 6);
  for (uint32_t piece : {1u, 7u, 64u, 4097u}) {
    SCOPED_TRACE(piece);
    CShortStream stream(content, static_cast<uint32_t>(content.size()), piece);
    const std::vector<uint8_t> digest = CSHA1Digest().DigestStream(stream);
    Digest fixed{};
    std::copy(digest.begin(), digest.end(), fixed.begin());
    EXPECT_EQ(Hex(fixed), Sha1(content));
  }
}

TEST(SHA1Digest, DigestStreamEndsWhenTheStreamEndsEarly) {
  // The content stops short of the reported length (at a chunk boundary, in
  // a chunk, before the first byte): an exception, not an endless loop.
  const std::string content = RandomBytes(70000, 7);
  for (uint32_t held : {0u, 1u, 65536u, 69999u}) {
    for (uint32_t piece : {3u, 100000u}) {
      SCOPED_TRACE(testing::Message() << held << " of 70000 in pieces of " << piece);
      CShortStream stream(content.substr(0, held), 70000, piece);
      CSHA1Digest sha1;
      EXPECT_THROW(sha1.DigestStream(stream), CUnexpectedEndOfDataException);
      EXPECT_LE(stream.Reads(), static_cast<int>(held / std::min(piece, 65536u)) + 3);
    }
  }
}

TEST(SHA1Digest, DigestStreamReadsTheLengthFromThePosition) {
  // The count is the stream's length, not what lies after the position, so a
  // stream that is not at its start runs short.
  std::string content = "abcdef";
  TBasicStringStreamBuffer<char> buffer(content);
  TStream<char> stream(&buffer);
  stream.Seek(2, kSeekFromBegin);
  CSHA1Digest sha1;
  EXPECT_THROW(sha1.DigestStream(stream), CUnexpectedEndOfDataException);
  // The same object digests the next stream from scratch.
  stream.Seek(0, kSeekFromBegin);
  const std::vector<uint8_t> digest = sha1.DigestStream(stream);
  Digest fixed{};
  std::copy(digest.begin(), digest.end(), fixed.begin());
  EXPECT_EQ(Hex(fixed), Sha1("abcdef"));
}

// Runs the system's sha1sum over files and returns its digests in order.
std::vector<std::string> SystemSha1(const std::vector<std::filesystem::path>& files) {
  std::string command = "sha1sum";
  for (const auto& file : files) command += " '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return {};
  std::string output;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0);
  std::vector<std::string> digests;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) digests.push_back(line.substr(0, 40));
  return digests;
}

TEST(SHA1Digest, MatchesSha1sumOnFiles) {
  const testenvironment::CTemporaryFolder folder;
  std::vector<std::filesystem::path> files;
  std::vector<std::string> contents;
  const std::size_t sizes[] = {0, 1, 55, 56, 64, 119, 120, 4096, 3 * 1024 * 1024 + 17};
  for (std::size_t size : sizes) {
    const std::string name = "data" + std::to_string(size);
    contents.push_back(RandomBytes(size, static_cast<uint32_t>(size) + 11));
    folder.Put(name, contents.back());
    files.push_back(folder.Native(name));
  }
  const std::vector<std::string> expected = SystemSha1(files);
  ASSERT_EQ(expected.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(contents[i].size());
    EXPECT_EQ(Sha1(contents[i]), expected[i]);
    EXPECT_EQ(Sha1(contents[i], 4093), expected[i]);
    EXPECT_EQ(StreamSha1(contents[i]), expected[i]);
  }
}

}  // namespace sha1digest_test
}  // namespace sgutil
