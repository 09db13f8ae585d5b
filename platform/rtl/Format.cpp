#include <SysUtils.hpp>

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A conversion without a precision shows two decimals, as the toolkit's run-time
// library has always done for money-like figures.
constexpr int DefaultPrecision = 2;

[[noreturn]] void InvalidFormat(const String& Fmt)
{
    throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

// Adds one unit in the last place of a string of decimal digits; true when the carry
// runs out of the front (as 99 + 1).
bool Increment(String& Digits)
{
    for (auto Digit = Digits.rbegin(); Digit != Digits.rend(); ++Digit) {
        if (*Digit != '9') {
            ++*Digit;
            return false;
        }
        *Digit = '0';
    }
    return true;
}

// Value with exactly Precision decimals. The digits rounded are those of the shortest
// decimal that reads back as Value, which is the number the user sees and means: 1.005
// is stored a hair below 1.005, yet it is 1.005 to everyone and rounds to 1.01.
String FixedText(double Value, int Precision, const String& Separator)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";

    // The longest shortest form is a subnormal: "0." and some 330 digits.
    char Buffer[512];
    const auto Converted = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value), std::chars_format::fixed);
    const std::string_view Shortest(Buffer, static_cast<std::size_t>(Converted.ptr - Buffer));

    const std::size_t Point = Shortest.find('.');
    String Whole(Shortest.substr(0, Point));
    String Fraction(Point == std::string_view::npos ? std::string_view() : Shortest.substr(Point + 1));

    const auto Places = static_cast<std::size_t>(Precision);
    if (Fraction.size() > Places) {
        // Half away from zero: the magnitude goes up whenever what is cut off is at
        // least one half of the last place kept.
        const bool RoundUp = Fraction[Places] >= '5';
        Fraction.resize(Places);
        if (RoundUp && Increment(Fraction) && Increment(Whole))
            Whole.insert(Whole.begin(), '1');
    } else {
        Fraction.append(Places - Fraction.size(), '0');
    }

    // A value that rounds to zero is shown without a sign.
    const bool Negative = std::signbit(Value) && (Whole.find_first_not_of('0') != String::npos ||
                                                  Fraction.find_first_not_of('0') != String::npos);
    String Text = Negative ? "-" + Whole : Whole;
    if (Places > 0)
        Text += Separator + Fraction;
    return Text;
}

// Reads a run of decimal digits at Position; -1 when there is none.
int ReadNumber(const String& Fmt, std::size_t& Position)
{
    // Beyond this a field or a precision is a typing error, not a wish.
    constexpr int Largest = 1000;
    int Number = -1;
    while (Position < Fmt.size() && Fmt[Position] >= '0' && Fmt[Position] <= '9') {
        Number = (Number < 0 ? 0 : Number * 10) + (Fmt[Position] - '0');
        if (Number > Largest)
            InvalidFormat(Fmt);
        ++Position;
    }
    return Number;
}

} // namespace

String DecimalSeparator()
{
    // Windows allows up to three characters; the buffer leaves room for a few in UTF-8.
    char Separator[16];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator, sizeof Separator) <= 1)
        return ".";
    return Separator;
}

String Format(const String& Fmt, double Value)
{
    String Result;
    bool ValueUsed = false;
    std::size_t Position = 0;
    while (Position < Fmt.size()) {
        const char Character = Fmt[Position++];
        if (Character != '%') {
            Result += Character;
            continue;
        }
        if (Position < Fmt.size() && Fmt[Position] == '%') {
            Result += '%';
            ++Position;
            continue;
        }

        const bool LeftAligned = Position < Fmt.size() && Fmt[Position] == '-';
        if (LeftAligned)
            ++Position;
        const int Width = ReadNumber(Fmt, Position);
        int Precision = DefaultPrecision;
        if (Position < Fmt.size() && Fmt[Position] == '.') {
            ++Position;
            Precision = std::max(ReadNumber(Fmt, Position), 0);
        }
        if (Position >= Fmt.size() || (Fmt[Position] != 'f' && Fmt[Position] != 'F') || ValueUsed)
            InvalidFormat(Fmt);
        ++Position;
        ValueUsed = true;

        const String Field = FixedText(Value, Precision, DecimalSeparator());
        const std::size_t Wanted = Width > 0 ? static_cast<std::size_t>(Width) : 0;
        const String Padding(Wanted > Field.size() ? Wanted - Field.size() : 0, ' ');
        Result += LeftAligned ? Field + Padding : Padding + Field;
    }
    return Result;
}
