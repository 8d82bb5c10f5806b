/*
 * Answers the parser's questions with fixed results that depend on the strict flag at most,
 * whatever the query text or position.
 */
#include "ure/search/defaultparserassistant.h"

namespace ure {

bool CDefaultParserAssistant::AcceptUnindexedCitation(
    const fenk::CFENKString& /*query*/, int32_t /*position*/, int32_t /*length*/,
    const std::vector<fenk::CBibleCitation>& /*citations*/, int32_t& value) {
  // Written on refusal too, so the caller's variable does not keep an older answer.
  value = 0;
  return false;
}

bool CDefaultParserAssistant::AcceptUnknownWord(const fenk::CFENKString& /*query*/,
                                                int32_t /*position*/, int32_t /*length*/,
                                                int32_t& value) {
  value = 0;
  return false;
}

bool CDefaultParserAssistant::Decide(const fenk::CFENKString& /*query*/, int32_t /*position*/,
                                     int32_t /*length*/, int32_t& value) {
  value = m_strict ? 0 : 2;
  return !m_strict;
}

}  // namespace ure
