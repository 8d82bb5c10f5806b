/*
 * Answers the finds through two helpers that overwrite the count, and the list where there is one,
 * before returning false, so the results of an earlier call do not linger in a caller's variables.
 * The output occurrence is not written, so after a find it still holds what the caller had in it.
 */
#include "uresearch/null.h"

#include "sgutil/core/exception.h"

namespace ure {

namespace {

bool Nothing(int32_t& count) {
  count = 0;
  return false;
}

bool Nothing(int32_t& count, COccurrenceList& list) {
  list.Clear();
  return Nothing(count);
}

}  // namespace

// The term has no member to keep an operand in, so a silent return would lose the expression
// unnoticed.
void CNull::AddExpression(const TExpressionPointer&) {
  throw sgutil::CNotSupportedException(u"CNull::AddExpression", u"null", 282);
}

bool CNull::FindFirstPublication(const COccurrence&, bool, COccurrence&, int32_t& count) {
  return Nothing(count);
}
bool CNull::FindNextPublication(COccurrence&, int32_t& count) { return Nothing(count); }
bool CNull::FindFirstDocumentOccurrences(const COccurrence&, bool, COccurrence&, int32_t& count,
                                         COccurrenceList& list) {
  return Nothing(count, list);
}
bool CNull::FindFirstDocument(const COccurrence&, bool, COccurrence&, int32_t& count) {
  return Nothing(count);
}
bool CNull::FindNextDocument(COccurrence&, int32_t& count) { return Nothing(count); }
bool CNull::FindFirstOccurrences(const COccurrence&, bool, COccurrence&, int32_t& count,
                                 COccurrenceList& list) {
  return Nothing(count, list);
}
bool CNull::FindFirst(const COccurrence&, bool, COccurrence&, int32_t& count) {
  return Nothing(count);
}
bool CNull::FindNextOccurrences(COccurrence&, int32_t& count, COccurrenceList& list) {
  return Nothing(count, list);
}
bool CNull::FindNext(COccurrence&, int32_t& count) { return Nothing(count); }
// Resets exact as well as returning false, so that a stale true cannot pass for a match.
bool CNull::ResolveWord(const COccurrence&, bool, bool& exact, COccurrence&) {
  exact = false;
  return false;
}

}  // namespace ure
