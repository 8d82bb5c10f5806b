/*
 * Derives new paths and facts from one stored text, leaving devices, extensions, UNC forms and
 * joining to sgutil::CPath, a different class from the CPath here. The trailing separator methods
 * know the forward slash only, so a text ending in a backslash counts as having none.
 */
#include "appframework/preferences/path.h"

#include "sgutil/files/path.h"

namespace appframework {

namespace {

sgutil::TMngPointer<IPath> NewPath(std::u16string text) {
  return sgutil::TMngPointer<IPath>(new CPath(std::move(text)));
}

}  // namespace

CPath::CPath(const std::u16string& device, const std::u16string& path)
    : m_text(sgutil::CPath::Combine(device, path)) {}

sgutil::TMngPointer<IPath> CPath::AddFileExtension(const std::u16string& extension) {
  return NewPath(m_text + u"." + extension);
}

// "a" becomes "a/", "a/" is merely cloned, and an empty text becomes "/".
sgutil::TMngPointer<IPath> CPath::AddTrailingSeparator() {
  return HasTrailingSeparator() ? Clone() : NewPath(m_text + u"/");
}

sgutil::TMngPointer<IPath> CPath::Append(const std::u16string& tail) {
  return NewPath(sgutil::CPath::Combine(m_text, tail));
}

sgutil::TMngPointer<IPath> CPath::Append(const IPath& tail) { return Append(tail.ToString()); }

sgutil::TMngPointer<IPath> CPath::Clone() { return NewPath(m_text); }

bool CPath::Equals(const IPath& other) { return m_text == other.ToString(); }

std::u16string CPath::GetDevice() { return sgutil::CPath::GetRoot(m_text); }

std::u16string CPath::GetFileExtension() { return sgutil::CPath::GetExtension(m_text); }

bool CPath::HasTrailingSeparator() { return !m_text.empty() && m_text.back() == u'/'; }

bool CPath::IsAbsolute() { return !sgutil::CPath::IsRelative(m_text); }

// The single slash is accepted by its own test, and a UNC root is deliberately not counted as a
// root.
bool CPath::IsRoot() { return m_text == u"/" || (sgutil::CPath::IsRoot(m_text) && !IsUnc()); }

bool CPath::IsUnc() { return sgutil::CPath::IsUNC(m_text); }

bool CPath::IsValidPath(const std::u16string& path) { return sgutil::CPath::IsValidPath(path); }

bool CPath::IsValidSegment(const std::u16string& segment) {
  return !segment.empty() && segment.find_first_of(u"/\\:") == std::u16string::npos;
}

std::u16string CPath::LastSegment() { return sgutil::CPath::GetLastSegment(m_text); }

// Takes off one slash at most: "a//" becomes "a/", and "/" becomes empty.
sgutil::TMngPointer<IPath> CPath::RemoveTrailingSeparator() {
  return HasTrailingSeparator() ? NewPath(m_text.substr(0, m_text.size() - 1)) : Clone();
}

}  // namespace appframework
