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

// Formats Value by a format of the C family that holds exactly one conversion
// "%[width][.precision]f" (and "%%" for a percent sign). Unlike the C library it rounds
// the shortest decimal that reads back as Value, half away from zero, so 15.625 gives
// "15.63" and 1.005 gives "1.01"; the decimal separator is the user's (the
// LC_ALL / LC_NUMERIC / LANG locale), "." where that cannot be told; no thousands
// separator; the field is padded on the left to width and never cut.
String Format(const String& Fmt, double Value);

// The decimal separator of the user's regional settings.
char DecimalSeparator();
