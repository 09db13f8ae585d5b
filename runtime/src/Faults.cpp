/*
 * Makes chosen Direct3D calls fail on demand. A plan is text made of Call=When[:Code] entries
 * separated by semicolons; parsing turns it into one rule for each call, and NextFault counts the
 * calls and decides by the rule what to return. ParseFaultPlan and NextFault work on whatever plan
 * they are given. When FISHTANK_D3D8_FAULTS is defined, SetFaultPlan and InjectedFault share one
 * plan for the process, first read from the environment variable of that name.
 */
#include "Faults.h"

#include <d3d8.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace d3d8 {
namespace {

// Indexed by FaultCall, and ParseCall turns a position back into the enumerator, so the names must
// stay in the order of the enumerators.
constexpr std::array<const char*, static_cast<std::size_t>(FaultCall::Count)> CallNames = {
#define D3D8_FAULT_CALL_NAME(Enumerator, Name) Name,
    D3D8_FAULT_CALLS(D3D8_FAULT_CALL_NAME)
#undef D3D8_FAULT_CALL_NAME
};

struct NamedCode
{
    const char* Name;
    HRESULT Code;
};

// The spellings ParseCode accepts, matched exactly and with case; other codes can be given in
// hexadecimal. D3D_OK is allowed, and callers that test with FAILED then carry on as usual.
constexpr NamedCode CodeNames[] = {
    {"D3D_OK", D3D_OK},
    {"E_FAIL", E_FAIL},
    {"E_OUTOFMEMORY", E_OUTOFMEMORY},
    {"E_INVALIDARG", E_INVALIDARG},
    {"E_NOTIMPL", E_NOTIMPL},
    {"E_NOINTERFACE", E_NOINTERFACE},
    {"E_POINTER", E_POINTER},
    {"D3DERR_WRONGTEXTUREFORMAT", D3DERR_WRONGTEXTUREFORMAT},
    {"D3DERR_UNSUPPORTEDCOLOROPERATION", D3DERR_UNSUPPORTEDCOLOROPERATION},
    {"D3DERR_UNSUPPORTEDCOLORARG", D3DERR_UNSUPPORTEDCOLORARG},
    {"D3DERR_UNSUPPORTEDALPHAOPERATION", D3DERR_UNSUPPORTEDALPHAOPERATION},
    {"D3DERR_UNSUPPORTEDALPHAARG", D3DERR_UNSUPPORTEDALPHAARG},
    {"D3DERR_TOOMANYOPERATIONS", D3DERR_TOOMANYOPERATIONS},
    {"D3DERR_CONFLICTINGTEXTUREFILTER", D3DERR_CONFLICTINGTEXTUREFILTER},
    {"D3DERR_UNSUPPORTEDFACTORVALUE", D3DERR_UNSUPPORTEDFACTORVALUE},
    {"D3DERR_CONFLICTINGRENDERSTATE", D3DERR_CONFLICTINGRENDERSTATE},
    {"D3DERR_UNSUPPORTEDTEXTUREFILTER", D3DERR_UNSUPPORTEDTEXTUREFILTER},
    {"D3DERR_CONFLICTINGTEXTUREPALETTE", D3DERR_CONFLICTINGTEXTUREPALETTE},
    {"D3DERR_DRIVERINTERNALERROR", D3DERR_DRIVERINTERNALERROR},
    {"D3DERR_NOTFOUND", D3DERR_NOTFOUND},
    {"D3DERR_MOREDATA", D3DERR_MOREDATA},
    {"D3DERR_DEVICELOST", D3DERR_DEVICELOST},
    {"D3DERR_DEVICENOTRESET", D3DERR_DEVICENOTRESET},
    {"D3DERR_NOTAVAILABLE", D3DERR_NOTAVAILABLE},
    {"D3DERR_OUTOFVIDEOMEMORY", D3DERR_OUTOFVIDEOMEMORY},
    {"D3DERR_INVALIDDEVICE", D3DERR_INVALIDDEVICE},
    {"D3DERR_INVALIDCALL", D3DERR_INVALIDCALL},
};

// Returns a view into the same characters, so it is valid only as long as they are. Text of
// nothing but blanks becomes empty.
std::string_view Trim(std::string_view Text)
{
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; };
    while (!Text.empty() && Blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && Blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

bool ParseCall(std::string_view Name, FaultCall& Call)
{
    for (std::size_t I = 0; I < CallNames.size(); ++I)
        if (Name == CallNames[I]) {
            Call = static_cast<FaultCall>(I);
            return true;
        }
    return false;
}

// Reads when a call fails: "always" for each call, "3" for the third only, "3+" for the third and
// all later ones.
bool ParseWhen(std::string_view Text, FaultRule& Rule)
{
    if (Text == "always") {
        Rule.When = FaultRule::Kind::Always;
        return true;
    }
    Rule.When = FaultRule::Kind::Once;
    if (!Text.empty() && Text.back() == '+') {
        Rule.When = FaultRule::Kind::From;
        Text.remove_suffix(1);
    }
    const char* End = Text.data() + Text.size();
    auto [Stop, Status] = std::from_chars(Text.data(), End, Rule.Nth);
    // The number has to use up the whole text, so "3x" is refused, and so is a lone "+", which
    // leaves no digits. Calls are counted from 1, so "0" would match none and is refused too.
    return Status == std::errc() && Stop == End && Rule.Nth >= 1;
}

bool ParseCode(std::string_view Text, HRESULT& Code)
{
    // A bare "0x" is too short for this branch and fails as an unknown name. The digits are read
    // as unsigned because failure codes such as 0x80004005 do not fit a positive HRESULT.
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        std::uint32_t Value = 0;
        const char* End = Text.data() + Text.size();
        auto [Stop, Status] = std::from_chars(Text.data() + 2, End, Value, 16);
        Code = static_cast<HRESULT>(Value);
        return Status == std::errc() && Stop == End;
    }
    for (const NamedCode& Named : CodeNames)
        if (Text == Named.Name) {
            Code = Named.Code;
            return true;
        }
    return false;
}

// Parses one entry into a local rule and stores it only when every part is good. Otherwise Error
// names the offending text.
bool ParseEntry(std::string_view Entry, FaultPlan& Plan, std::string& Error)
{
    const std::size_t Equals = Entry.find('=');
    if (Equals == std::string_view::npos) {
        Error = "expected Call=When[:Code] in \"" + std::string(Entry) + "\"";
        return false;
    }
    FaultCall Call;
    const std::string_view Name = Trim(Entry.substr(0, Equals));
    if (!ParseCall(Name, Call)) {
        Error = "unknown call \"" + std::string(Name) + "\"";
        return false;
    }
    std::string_view Rest = Entry.substr(Equals + 1);
    const std::size_t Colon = Rest.find(':');
    FaultRule Rule;
    // Without a colon the position is npos, and substr then takes all the rest.
    const std::string_view When = Trim(Rest.substr(0, Colon));
    if (!ParseWhen(When, Rule)) {
        Error = "bad count \"" + std::string(When) + "\" for " + std::string(Name);
        return false;
    }
    // An entry without a code keeps the one a new FaultRule starts with.
    if (Colon != std::string_view::npos) {
        const std::string_view CodeText = Trim(Rest.substr(Colon + 1));
        if (!ParseCode(CodeText, Rule.Code)) {
            Error = "bad result code \"" + std::string(CodeText) + "\" for " + std::string(Name);
            return false;
        }
    }
    // A later entry for the same call replaces an earlier one.
    Plan.Rules[static_cast<std::size_t>(Call)] = Rule;
    return true;
}

} // namespace

const char* FaultCallName(FaultCall Call)
{
    // There is no bounds check, so Call must be a real call and not Count.
    return CallNames[static_cast<std::size_t>(Call)];
}

bool ParseFaultPlan(std::string_view Text, FaultPlan& Plan, std::string& Error)
{
    // Parsing fills a separate plan, so a bad entry leaves Plan as it was. Success replaces the
    // call counts along with the rules.
    FaultPlan Parsed;
    while (!Text.empty()) {
        const std::size_t Semicolon = Text.find(';');
        const std::string_view Entry = Trim(Text.substr(0, Semicolon));
        // Empty entries are skipped, which allows a trailing semicolon. An empty text is valid and
        // names no faults.
        if (!Entry.empty() && !ParseEntry(Entry, Parsed, Error))
            return false;
        Text = Semicolon == std::string_view::npos ? std::string_view() : Text.substr(Semicolon + 1);
    }
    Plan = Parsed;
    return true;
}

HRESULT NextFault(FaultPlan& Plan, FaultCall Call)
{
    const auto Index = static_cast<std::size_t>(Call);
    // The count goes up before the rule is looked at, so the first call is number 1, and calls
    // that do not fail count as well.
    const std::uint32_t Nth = ++Plan.Calls[Index];
    const FaultRule& Rule = Plan.Rules[Index];
    switch (Rule.When) {
    case FaultRule::Kind::Never:
        return S_OK;
    case FaultRule::Kind::Once:
        return Nth == Rule.Nth ? Rule.Code : S_OK;
    case FaultRule::Kind::From:
        return Nth >= Rule.Nth ? Rule.Code : S_OK;
    case FaultRule::Kind::Always:
        return Rule.Code;
    }
    return S_OK;
}

#ifdef FISHTANK_D3D8_FAULTS

namespace {

// The plan of the process, read from the environment at first use. A malformed plan
// stops the process: a test whose faults silently did not happen would pass for the
// wrong reason. Trivially destructible, like the registry, so unloading leaves nothing.
struct ProcessFaults
{
    std::once_flag Read;
    FaultPlan Plan;
};

// Initialized at compile time, so a call made while other static objects are still being
// constructed finds it ready.
constinit ProcessFaults Faults;

FaultPlan& ProcessPlan()
{
    // Reads the environment once; threads that arrive during the first use wait until the plan is
    // complete.
    std::call_once(Faults.Read, [] {
        const char* Text = std::getenv("FISHTANK_D3D8_FAULTS");
        std::string Error;
        if (Text != nullptr && !ParseFaultPlan(Text, Faults.Plan, Error)) {
            std::fprintf(stderr, "D3d8: FISHTANK_D3D8_FAULTS: %s\n", Error.c_str());
            std::abort();
        }
    });
    return Faults.Plan;
}

} // namespace

bool SetFaultPlan(std::string_view Text, std::string& Error)
{
    // ProcessPlan reads the environment before Text is applied, so a later first use cannot
    // overwrite this plan. A malformed environment plan therefore stops the process here too,
    // while a malformed Text only returns false.
    return ParseFaultPlan(Text, ProcessPlan(), Error);
}

HRESULT InjectedFault(FaultCall Call)
{
    return NextFault(ProcessPlan(), Call);
}

#endif

} // namespace d3d8
