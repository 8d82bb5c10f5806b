/*
 * Holds a citation's start and end as four values each, with every value not given set to
 * kUnknown.
 */
#include "fenkbase/document/textcitationinfo.h"

namespace fenk {

CTextCitationInfo::CTextCitationInfo()
    : m_start{kUnknown, kUnknown, kUnknown, kUnknown},
      m_end{kUnknown, kUnknown, kUnknown, kUnknown} {}

CTextCitationInfo::CTextCitationInfo(int32_t start0, int32_t start1, int32_t start2, int32_t start3)
    : m_start{start0, start1, start2, start3}, m_end{kUnknown, kUnknown, kUnknown, kUnknown} {}

CTextCitationInfo::CTextCitationInfo(int32_t start0, int32_t start1, int32_t start2, int32_t start3,
                                     int32_t end0, int32_t end1, int32_t end2, int32_t end3)
    : m_start{start0, start1, start2, start3}, m_end{end0, end1, end2, end3} {}

// Only the first value decides: an end of -1, 5, 5, 5 counts as absent, and 3, -1, -1, -1 as
// known.
bool CTextCitationInfo::HasEnd() const { return m_end[0] != kUnknown; }

}  // namespace fenk
