#pragma once
// The exception family. Every failure the system reports is a CException or
// derived from it: a message, the throwing source file and line, and a fixed
// header naming the kind. what() joins them into one narrow text in the
// thread's ANSI code page, built on first call and cached; an exception object
// is used by one thread at a time.
//
// Throw with SG_THROW(Kind, arguments before the source file), which adds the
// thrower's source file and line.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

// The thrower's source file as a UTF-16 literal (relative to the source tree;
// the build maps the prefix away).
#define SG_SOURCE_FILE u"" __FILE__

#define SG_THROW(Kind, ...) throw Kind(__VA_ARGS__ __VA_OPT__(, ) SG_SOURCE_FILE, __LINE__)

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

 private:
  std::u16string m_sourceFile;
  std::optional<std::u16string> m_message;
  mutable std::unique_ptr<char[]> m_narrowText;
  int32_t m_line;
};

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
  CResourceException(const std::u16string& message, const std::u16string& sourceFile,
                     int32_t line);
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

class CIteratorInvalidException : public CLogicException {
 public:
  CIteratorInvalidException(const std::u16string& message, const std::u16string& sourceFile,
                            int32_t line);
  // With the message "An iterator was invalid."
  CIteratorInvalidException(const std::u16string& sourceFile, int32_t line);
};

class CIteratorDereferenceException : public CIteratorInvalidException {
 public:
  CIteratorDereferenceException(const std::u16string& message, const std::u16string& sourceFile,
                                int32_t line);
};

// A named exception without a class of its own: Tag is an empty struct that
// carries the name, Base the kind whose constructors it takes.
template <class Tag, class Base>
class TException : public Tag, public Base {
 public:
  using Base::Base;
};

}  // namespace sgutil

// Every named exception of the family is declared in one line:
//
//   SG_DECLARE_EXCEPTION(CNameException, sgutil::CLogicException);
//
// It takes every constructor of its base. One with a fixed message also gets
// a (source file, line) constructor, defined in its .cpp file with
//
//   SG_DEFINE_EXCEPTION(CNameException, sgutil::CLogicException, u"The text.");
//
// and throwers that give their own text keep the base's constructors. Only a
// kind that shows a header of its own (the kinds above) is written out as a
// class.
#define SG_DECLARE_EXCEPTION(Name, Base)                   \
  class Name : public Base {                               \
    using BaseKind = Base;                                 \
                                                           \
   public:                                                 \
    using BaseKind::BaseKind;                              \
    Name(const std::u16string& sourceFile, int32_t line);  \
  }

// Defines the fixed-message constructor of a named exception (in a .cpp).
#define SG_DEFINE_EXCEPTION(Name, Base, FixedMessage) \
  Name::Name(const std::u16string& sourceFile, int32_t line) : Base(FixedMessage, sourceFile, line) {}
