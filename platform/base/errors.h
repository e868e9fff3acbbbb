/*
 * Declares a tree of exception classes under Exception, itself a std::runtime_error, so a handler
 * can catch a single failure or a whole family. A macro stamps out the subclasses and is undefined
 * at the end so that it does not leak into including files. A parent has to be declared above its
 * children, and a handler for a child must come before one for its parent.
 */
#pragma once
// Exception classes of the class library. Each carries the message text the
// system's code gives it; `what()` returns that text unchanged.
#include <stdexcept>
#include <string>

namespace base {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // Short class name, e.g. "IOException"; used where a type name is shown.
    virtual const char* TypeName() const noexcept { return "Exception"; }
};

// Name() passes DefaultText to the parent's message constructor, so the child's text is used and
// not the parent's default. TypeName is virtual and gives the thrown class even through an
// Exception reference.
#define QORV_BASE_EXCEPTION(Name, Parent, DefaultText)                          \
    class Name : public Parent {                                                \
    public:                                                                     \
        Name() : Parent(DefaultText) {}                                         \
        explicit Name(const std::string& message) : Parent(message) {}          \
        const char* TypeName() const noexcept override { return #Name; }        \
    };

// The second argument decides which handlers match: a FileNotFoundException is also caught as
// IOException, SystemException and Exception. Changing a parent changes which existing catch
// blocks fire.
QORV_BASE_EXCEPTION(SystemException, Exception, "System error.")
QORV_BASE_EXCEPTION(IOException, SystemException, "I/O error occurred.")
QORV_BASE_EXCEPTION(FileNotFoundException, IOException, "Unable to find the specified file.")
QORV_BASE_EXCEPTION(DirectoryNotFoundException, IOException, "Could not find a part of the path.")
QORV_BASE_EXCEPTION(ArgumentException, SystemException, "Value does not fall within the expected range.")
QORV_BASE_EXCEPTION(ArgumentNullException, ArgumentException, "Value cannot be null.")
QORV_BASE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException, "Specified argument was out of the range of valid values.")
QORV_BASE_EXCEPTION(InvalidOperationException, SystemException, "Operation is not valid due to the current state of the object.")
QORV_BASE_EXCEPTION(InvalidCastException, SystemException, "Specified cast is not valid.")
QORV_BASE_EXCEPTION(KeyNotFoundException, SystemException, "The given key was not present in the dictionary.")
QORV_BASE_EXCEPTION(DuplicateKeyException, ArgumentException, "An item with the same key has already been added.")
QORV_BASE_EXCEPTION(FormatException, SystemException, "Input string was not in a correct format.")
QORV_BASE_EXCEPTION(OverflowException, SystemException, "Arithmetic operation resulted in an overflow.")
QORV_BASE_EXCEPTION(NotImplementedException, SystemException, "The method or operation is not implemented.")
QORV_BASE_EXCEPTION(NotSupportedException, SystemException, "Specified method is not supported.")
QORV_BASE_EXCEPTION(NullReferenceException, SystemException, "Object reference not set to an instance of an object.")
QORV_BASE_EXCEPTION(ObjectDisposedException, InvalidOperationException, "Cannot access a disposed object.")
QORV_BASE_EXCEPTION(EndOfStreamException, IOException, "Unable to read beyond the end of the stream.")

#undef QORV_BASE_EXCEPTION

}  // namespace base
