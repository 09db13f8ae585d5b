// The run-time library's exceptions and number formatting.
#pragma once

#include "System.hpp"

class Exception : public std::exception
{
public:
    explicit Exception(String Msg) : Message(std::move(Msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    String Message;
};

// Memory that cannot be had. The toolkit shows a failed allocation of the language's
// own (std::bad_alloc) as this.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// A value or a format that cannot be converted.
class EConvertError : public Exception
{
    using Exception::Exception;
};

// Formats Value by a format of the C family that holds one conversion
// "%[-][width][.precision]f" (and "%%" for a percent sign); any other conversion, or a
// second one, raises EConvertError. Unlike the C library it rounds the shortest
// decimal that reads back as Value, half away from zero, so 15.625 gives "15.63" and
// 1.005 gives "1.01"; a precision left out means 2. The decimal separator is the
// user's (the LC_ALL / LC_NUMERIC / LANG locale), "." where that cannot be told; no
// thousands separator. The field is padded to width, on the left unless "-" is
// given, and never cut. A value that rounds to zero has no sign.
String Format(const String& Fmt, double Value);

// The decimal separator of the user's regional settings; more than one byte in the
// few locales whose separator is not ASCII.
String DecimalSeparator();
