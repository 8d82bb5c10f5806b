#pragma once
// The exception family. Every failure the system reports is a CException or
// derived from it: a message, the throwing source file and line, and a fixed
// header naming the kind. what() joins them into one narrow text in the
// thread's ANSI code page, built on first call and cached; an exception object
// is used by one thread at a time.
//
// Throw with SG_THROW(Kind, arguments before the source file), which adds the
// thrower's source file and line; a thrower whose line is fixed passes both
// itself. Catch by reference to CException, to a kind or to the named class.
//
// Declaring an exception: there is one way, for every component.
//
// - A named exception is one line in the header of the component that
//   throws it, after a comment that says when it is thrown and its text:
//
//     SG_DECLARE_EXCEPTION(CNameException, sgutil::CLogicException);
//
//   Its base is a kind (below) or another named exception. It takes every
//   constructor of its base and adds nothing: its text is its base's text
//   with the thrower's message, so a named exception never shows a header of
//   its own.
// - One with a fixed message gets a (source file, line) constructor that
//   supplies it, defined once in the component's .cpp file:
//
//     SG_DEFINE_EXCEPTION(CNameException, sgutil::CLogicException, u"The text.");
//
//   One that is thrown without any message gets the same constructor
//   without a text: SG_DEFINE_EXCEPTION(CNameException, sgutil::CException).
//   Without either, the (source file, line) constructor is declared but not
//   defined, so that throwing such an exception without its text fails to
//   link.
// - A text that depends on the throw (a key, a path, an error number) is
//   composed by the thrower and passed as the message; a named exception has
//   no constructor of its own for it.
// - An exception thrown because a platform call failed is thrown with
//   SG_THROW_PLATFORM_FAILURE: its text shows the Windows error number as
//   before, and GetNativeCause the system's own words for the failure.
//
// Written out as classes are only the kinds, each of which shows a header of
// its own in GetMessage (and some a field, such as CFileException's file
// name), and the few named exceptions whose callers read a value besides the
// text (CPathTooLongException's path, the module loader's module and
// procedure names); such a class derives from its base, forwards to the
// base's constructor and adds only its getters.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

// The thrower's source file as a UTF-16 literal (relative to the source tree;
// the build maps the prefix away).
#define SG_SOURCE_FILE u"" __FILE__

#define SG_THROW(Kind, ...) throw Kind(__VA_ARGS__ __VA_OPT__(, ) SG_SOURCE_FILE, __LINE__)

// Throws like SG_THROW right after a failed platform call, with that call's
// native cause (the thread's last error) attached; nothing may call the
// platform between the failure and the throw.
#define SG_THROW_PLATFORM_FAILURE(Kind, ...) \
  throw ::sgutil::WithPlatformCause(Kind(__VA_ARGS__ __VA_OPT__(, ) SG_SOURCE_FILE, __LINE__))

// Declares a named exception (see above). The base's constructors are named
// through an alias, since Base::Base does not name them when the base is
// given qualified (sgutil::CLogicException).
#define SG_DECLARE_EXCEPTION(Name, Base)                  \
  class Name : public Base {                              \
    using BaseKind = Base;                                \
                                                          \
   public:                                                \
    using BaseKind::BaseKind;                             \
    Name(const std::u16string& sourceFile, int32_t line); \
  }

// Defines the (source file, line) constructor of a named exception, in a
// .cpp file: with the fixed message, or without message when none is given.
#define SG_DEFINE_EXCEPTION(Name, Base, ...)                 \
  Name::Name(const std::u16string& sourceFile, int32_t line) \
      : Base(__VA_ARGS__ __VA_OPT__(, ) sourceFile, line) {}

namespace sgutil {

class CException : public std::exception {
 public:
  // The message is stored with "\r\n" appended unless it is empty or already
  // ends with a line feed.
  CException(const std::u16string& message, const std::u16string& sourceFile, int32_t line);
  // An exception without message.
  CException(const std::u16string& sourceFile, int32_t line);
  // Copies location and message; the copy builds its own narrow text.
  CException(const CException& other);
  CException& operator=(const CException&) = delete;
  ~CException() override;

  // GetMessage() + source file + ": " + line + "\r\n", in the thread's ANSI
  // code page. The pointer stays valid for the life of the exception.
  const char* what() const noexcept override;

  virtual std::u16string GetSourceFile() const;
  virtual int32_t GetLine() const;
  // The stored message; every kind puts its header in front.
  virtual std::u16string GetMessage() const;

  // What the operating system or a library said of the failure behind the
  // exception ("No such file or directory (errno 2)", the dynamic linker's
  // message), when a platform call failed; empty otherwise. Kept apart from
  // GetMessage and what(), whose texts are fixed, for traces and error boxes
  // to show beside them. Copied with the exception.
  const std::u16string& GetNativeCause() const { return m_nativeCause; }
  // Set by the thrower, before the throw (see WithPlatformCause).
  void SetNativeCause(const std::u16string& cause) { m_nativeCause = cause; }

 private:
  std::u16string m_sourceFile;
  std::optional<std::u16string> m_message;
  mutable std::unique_ptr<char[]> m_narrowText;
  int32_t m_line;
  std::u16string m_nativeCause;
};

// The native cause of the platform call that failed last on this thread
// (platform::GetLastErrorCause).
std::u16string LastPlatformFailureCause();

// The exception with the native cause of the platform call that just failed.
template <class Kind>
Kind WithPlatformCause(Kind exception) {
  exception.SetNativeCause(LastPlatformFailureCause());
  return exception;
}

class CMemException : public CException {
 public:
  CMemException(const std::u16string& message, const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
};

class CFileException : public CException {
 public:
  CFileException(const std::u16string& message, const std::u16string& fileName,
                 const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
  const std::u16string& GetFileName() const { return m_fileName; }

 private:
  std::u16string m_fileName;
};

class CNotSupportedException : public CException {
 public:
  CNotSupportedException(const std::u16string& operation, const std::u16string& sourceFile,
                         int32_t line);
  std::u16string GetMessage() const override;

 private:
  std::u16string m_operation;
};

class CLogicException : public CException {
 public:
  CLogicException(const std::u16string& message, const std::u16string& sourceFile, int32_t line);
  CLogicException(const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
};

class CResourceException : public CException {
 public:
  CResourceException(const std::u16string& message, const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
};

class CFormatException : public CException {
 public:
  CFormatException(const std::u16string& message, const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
};

// Shows both headers: its own, then the logic exception's.
class CUnexpectedEndOfDataException : public CLogicException {
 public:
  CUnexpectedEndOfDataException(const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
};

class COperatingSystemException : public CException {
 public:
  COperatingSystemException(uint32_t errorNumber, const std::u16string& description,
                            const std::u16string& sourceFile, int32_t line);
  std::u16string GetMessage() const override;
  uint32_t GetErrorNumber() const { return m_errorNumber; }

 private:
  uint32_t m_errorNumber;
  std::u16string m_description;
};

// An iterator used past its end or after its collection changed. Fixed text
// "An iterator was invalid."
SG_DECLARE_EXCEPTION(CIteratorInvalidException, CLogicException);

// An iterator dereferenced where it points at nothing; always thrown with a
// text of its own.
SG_DECLARE_EXCEPTION(CIteratorDereferenceException, CIteratorInvalidException);

}  // namespace sgutil
