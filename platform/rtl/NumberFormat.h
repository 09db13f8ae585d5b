// The pieces of number formatting that depend on the user's regional settings, open
// to tests that name a locale instead of changing the environment.
#pragma once

#include <System.hpp>

namespace platform {

// The locale the user chose for numbers: the first of LC_ALL, LC_NUMERIC and LANG
// that is set and not empty; "C" when none is.
String NumericLocaleName();

// The decimal separator of the named locale; "." when it is not installed or not
// known.
String DecimalSeparatorFor(const String& LocaleName);

} // namespace platform
