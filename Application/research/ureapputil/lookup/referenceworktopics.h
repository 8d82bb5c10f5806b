#pragma once
// LookupReferenceWorkTopics: what the reference works know of a word or a
// short text picked in a document, for the look-up menu. The topic of
// that name in every reference work (kind 0 hits: the topic's documents),
// looked up as written and, when that finds nothing, in capitals; and when
// the text is a Bible citation, the entries of the Bible-verse reference
// works that cite its verses (kind 1 hits). One thread at a time.

#include "fenkbase/strings/fenkstring.h"
#include "ureapputil/lookup/lookupitems.h"

namespace ureapputil {

class IResearchObjectsProvider;

// Appends the groups of hits (topics first, then verse entries) and sets
// the text the hits were found for. False, outputs untouched, when nothing
// was found. A reference work, keyword file or verse index that cannot be
// read counts as knowing nothing: no exception of the library passes.
bool LookupReferenceWorkTopics(IResearchObjectsProvider& provider, const fenk::CFENKString& text,
                               CLookupItemList& groups, fenk::CFENKString& cleanedText);

}  // namespace ureapputil
