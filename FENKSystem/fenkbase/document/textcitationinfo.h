#pragma once
// CTextCitationInfo: where a cited text starts and ends, as two positions of
// four 32-bit values each (their meaning is the deriving layer's: the
// research engine's document text citation uses three and leaves the
// fourth -1). -1 is unknown; a citation without an end has -1 as the first
// value of its end position. A plain value; derived classes add their own
// reading of the values.

#include <array>
#include <cstdint>

namespace fenk {

class CTextCitationInfo {
 public:
  static constexpr int32_t kUnknown = -1;
  using Position = std::array<int32_t, 4>;

  // Start and end unknown.
  CTextCitationInfo();
  // The start given, the end unknown.
  CTextCitationInfo(int32_t start0, int32_t start1, int32_t start2, int32_t start3);
  CTextCitationInfo(int32_t start0, int32_t start1, int32_t start2, int32_t start3, int32_t end0,
                    int32_t end1, int32_t end2, int32_t end3);
  CTextCitationInfo(const CTextCitationInfo& other) = default;
  CTextCitationInfo& operator=(const CTextCitationInfo& other) = default;
  virtual ~CTextCitationInfo() = default;

  // Whether an end is known (its first value is not -1).
  virtual bool HasEnd() const;

  const Position& GetStart() const { return m_start; }
  const Position& GetEnd() const { return m_end; }

 protected:
  Position m_start;
  Position m_end;
};

}  // namespace fenk
