#pragma once
// A path as a text, as scope contexts report their location. Operations that
// give a path return a new one; the receiver never changes.

#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPath {
 public:
  virtual ~IPath() = default;
  // The text, a dot and the extension (no test for an extension already there).
  virtual sgutil::TMngPointer<IPath> AddFileExtension(const std::u16string& extension) = 0;
  virtual sgutil::TMngPointer<IPath> AddTrailingSeparator() = 0;
  // The two joined by one backslash.
  virtual sgutil::TMngPointer<IPath> Append(const std::u16string& tail) = 0;
  virtual sgutil::TMngPointer<IPath> Append(const IPath& tail) = 0;
  virtual sgutil::TMngPointer<IPath> Clone() = 0;
  // Exact, case-sensitive comparison of the texts.
  virtual bool Equals(const IPath& other) = 0;
  // A drive such as "C:" or the host part of a UNC path; empty when none.
  virtual std::u16string GetDevice() = 0;
  // The extension with its dot.
  virtual std::u16string GetFileExtension() = 0;
  // The text ends with "/".
  virtual bool HasTrailingSeparator() = 0;
  virtual bool IsAbsolute() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsRoot() = 0;
  virtual bool IsUnc() = 0;
  // Tests the argument, not this path.
  virtual bool IsValidPath(const std::u16string& path) = 0;
  // Not empty, and none of "/", "\" and ":".
  virtual bool IsValidSegment(const std::u16string& segment) = 0;
  // The part after the last backslash, trailing backslashes ignored.
  virtual std::u16string LastSegment() = 0;
  virtual sgutil::TMngPointer<IPath> RemoveTrailingSeparator() = 0;
  virtual std::u16string ToString() const = 0;
};

class CPath : public IPath {
 public:
  explicit CPath(std::u16string text) : m_text(std::move(text)) {}
  // The device, one backslash when the device does not end in one, and the
  // path without a leading backslash; the path alone for an empty device.
  CPath(const std::u16string& device, const std::u16string& path);

  sgutil::TMngPointer<IPath> AddFileExtension(const std::u16string& extension) override;
  sgutil::TMngPointer<IPath> AddTrailingSeparator() override;
  sgutil::TMngPointer<IPath> Append(const std::u16string& tail) override;
  sgutil::TMngPointer<IPath> Append(const IPath& tail) override;
  sgutil::TMngPointer<IPath> Clone() override;
  bool Equals(const IPath& other) override;
  std::u16string GetDevice() override;
  std::u16string GetFileExtension() override;
  bool HasTrailingSeparator() override;
  bool IsAbsolute() override;
  bool IsEmpty() override { return m_text.empty(); }
  bool IsRoot() override;
  bool IsUnc() override;
  bool IsValidPath(const std::u16string& path) override;
  bool IsValidSegment(const std::u16string& segment) override;
  std::u16string LastSegment() override;
  sgutil::TMngPointer<IPath> RemoveTrailingSeparator() override;
  std::u16string ToString() const override { return m_text; }

 private:
  std::u16string m_text;
};

}  // namespace appframework
