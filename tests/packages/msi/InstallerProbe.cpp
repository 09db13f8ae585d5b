// What Windows knows of an installed program, for the installer's end-to-end test under
// Wine, which sees the prefix's files from outside but not its special folders, its
// shortcuts or its registry:
//
//   installer_probe.exe hold              prints "held", then waits until released
//   installer_probe.exe release           releases the one holding, in the same prefix
//   installer_probe.exe folders           "program-files: ", "programs: " (the Start menu's
//                                         programs for everyone) and "user-programs: " (the
//                                         user's own)
//   installer_probe.exe shortcut FILE     "target: ", "folder: " (where it starts the
//                                         target) and "icon: " of the shortcut FILE
//   installer_probe.exe entries NAME      "entries: " and how many programs named NAME Apps
//                                         & features lists, then for each "code: ",
//                                         "version: ", "publisher: ", "location: ",
//                                         "size: " (the package's own figure, which Wine's
//                                         installer keeps as Size) and "icon: "
//   installer_probe.exe start FILE        starts what the shortcut FILE names, as the Start
//                                         menu does, and ends with the program's exit code
//
// A prefix lasts while a program runs in it, so the test keeps its prefix with "hold"
// while it takes its other steps. Exit code 1 when something asked for is missing.
#include <windows.h>
#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <ComInterface.hpp>

#include <cstdio>
#include <string>

namespace {

constexpr char HoldEvent[] = "fishtank installer_probe hold";
constexpr char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

int Fail(const char* What)
{
    std::fprintf(stderr, "installer_probe: %s (error %lu)\n", What, GetLastError());
    return 1;
}

int Hold()
{
    HANDLE Event = CreateEventA(nullptr, TRUE, FALSE, HoldEvent);
    if (!Event)
        return Fail("CreateEventA");
    std::printf("held\n");
    std::fflush(stdout);
    const DWORD Waited = WaitForSingleObject(Event, INFINITE);
    CloseHandle(Event);
    return Waited == WAIT_OBJECT_0 ? 0 : Fail("WaitForSingleObject");
}

int Release()
{
    HANDLE Event = OpenEventA(EVENT_MODIFY_STATE, FALSE, HoldEvent);
    if (!Event)
        return Fail("nothing holds the prefix");
    const BOOL Set = SetEvent(Event);
    CloseHandle(Event);
    return Set ? 0 : Fail("SetEvent");
}

int Folders()
{
    const struct
    {
        const char* Name;
        int Folder;
    } Wanted[] = {
        {"program-files", CSIDL_PROGRAM_FILES},
        {"programs", CSIDL_COMMON_PROGRAMS},
        {"user-programs", CSIDL_PROGRAMS},
    };
    for (const auto& W : Wanted) {
        char Path[MAX_PATH];
        if (FAILED(SHGetFolderPathA(nullptr, W.Folder, nullptr, SHGFP_TYPE_CURRENT, Path)))
            return Fail(W.Name);
        std::printf("%s: %s\n", W.Name, Path);
    }
    return 0;
}

// What a shortcut holds, as the shell reads it.
struct TShortcut
{
    std::string Target;
    std::string Folder;
    std::string Icon;
    int ShowCommand = SW_SHOWNORMAL;
};

bool Read(const char* File, TShortcut& Into)
{
    TComInterface<IShellLinkA> Link;
    TComInterface<IPersistFile> Stored;
    wchar_t WideFile[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, File, -1, WideFile, MAX_PATH) ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(Link.Out()))) ||
        FAILED(Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(Stored.Out()))) ||
        FAILED(Stored->Load(WideFile, STGM_READ)))
        return false;
    char Target[MAX_PATH] = "";
    char Folder[MAX_PATH] = "";
    char Icon[MAX_PATH] = "";
    int IconIndex = 0;
    if (FAILED(Link->GetPath(Target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
        FAILED(Link->GetWorkingDirectory(Folder, MAX_PATH)) ||
        FAILED(Link->GetIconLocation(Icon, MAX_PATH, &IconIndex)) || FAILED(Link->GetShowCmd(&Into.ShowCommand)))
        return false;
    Into.Target = Target;
    Into.Folder = Folder;
    Into.Icon = std::string(Icon) + "," + std::to_string(IconIndex);
    return true;
}

int Shortcut(const char* File)
{
    TShortcut Link;
    if (!Read(File, Link))
        return Fail("no shortcut to read");
    std::printf("target: %s\nfolder: %s\nicon: %s\n", Link.Target.c_str(), Link.Folder.c_str(), Link.Icon.c_str());
    return 0;
}

// Starts the shortcut's target in the shortcut's folder, as the Start menu does, and
// waits for it to end.
int Start(const char* File)
{
    TShortcut Link;
    if (!Read(File, Link))
        return Fail("no shortcut to read");
    std::string CommandLine = "\"" + Link.Target + "\"";
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESHOWWINDOW;
    Startup.wShowWindow = static_cast<WORD>(Link.ShowCommand);
    PROCESS_INFORMATION Started{};
    if (!CreateProcessA(Link.Target.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Link.Folder.empty() ? nullptr : Link.Folder.c_str(), &Startup, &Started))
        return Fail("CreateProcessA");
    CloseHandle(Started.hThread);
    DWORD Code = 1;
    const bool Ended = WaitForSingleObject(Started.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(Started.hProcess, &Code);
    CloseHandle(Started.hProcess);
    return Ended ? static_cast<int>(Code) : Fail("the program's end was not seen");
}

std::string Text(HKEY Key, const char* Entry, const char* Name)
{
    char Value[1024] = "";
    DWORD Size = sizeof Value;
    if (RegGetValueA(Key, Entry, Name, RRF_RT_REG_SZ, nullptr, Value, &Size) != ERROR_SUCCESS)
        return "(none)";
    return Value;
}

// Windows Installer's own record of a product's icon.
std::string ProductIcon(const char* Code)
{
    char Icon[MAX_PATH];
    DWORD Length = MAX_PATH;
    return MsiGetProductInfoA(Code, INSTALLPROPERTY_PRODUCTICON, Icon, &Length) == ERROR_SUCCESS ? Icon : "(none)";
}

// Apps & features lists what the machine's uninstall key holds, in its 64-bit view, and
// takes the icon of a program that Windows Installer installed from the installer's own
// record of the product.
int Entries(const char* DisplayName)
{
    HKEY Uninstall;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &Uninstall) != ERROR_SUCCESS)
        return Fail("RegOpenKeyExA");
    std::string Found;
    int Count = 0;
    char Entry[256];
    for (DWORD Index = 0;; ++Index) {
        DWORD Length = sizeof Entry;
        if (RegEnumKeyExA(Uninstall, Index, Entry, &Length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (Text(Uninstall, Entry, "DisplayName") != DisplayName)
            continue;
        ++Count;
        Found += "code: " + std::string(Entry) + "\nversion: " + Text(Uninstall, Entry, "DisplayVersion") +
                 "\npublisher: " + Text(Uninstall, Entry, "Publisher") +
                 "\nlocation: " + Text(Uninstall, Entry, "InstallLocation") +
                 "\nsize: " + Text(Uninstall, Entry, "Size") + "\nicon: " + ProductIcon(Entry) + "\n";
    }
    RegCloseKey(Uninstall);
    std::printf("entries: %d\n%s", Count, Found.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string Command = argc > 1 ? argv[1] : "";
    if (argc == 2 && Command == "hold")
        return Hold();
    if (argc == 2 && Command == "release")
        return Release();
    if (argc == 2 && Command == "folders")
        return Folders();
    if (argc == 3 && Command == "entries")
        return Entries(argv[2]);
    if (argc == 3 && (Command == "shortcut" || Command == "start")) {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return Fail("CoInitializeEx");
        const int Code = Command == "shortcut" ? Shortcut(argv[2]) : Start(argv[2]);
        CoUninitialize();
        return Code;
    }
    std::fprintf(stderr, "usage: installer_probe.exe hold | release | folders | shortcut FILE | entries NAME | "
                         "start FILE\n");
    return 2;
}
