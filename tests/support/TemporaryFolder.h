// Test support: a folder of a test's own in the system's temporary folder, on every
// platform. Its name is one nobody has: the folder is created under a random name, not
// looked up, so it is never one that another user laid out beforehand. It goes, with
// all it holds, when the object does, unless the test keeps it to be looked at.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& Prefix)
    {
        std::random_device Entropy;
        for (int Attempt = 0; Attempt < 100 && FPath.empty(); ++Attempt) {
            const std::filesystem::path Candidate =
                std::filesystem::temp_directory_path() / (Prefix + "-" + std::to_string(Entropy()));
            if (std::filesystem::create_directory(Candidate))
                FPath = Candidate;
        }
        if (FPath.empty())
            throw std::runtime_error("no folder of its own for the test in " +
                                     std::filesystem::temp_directory_path().string());
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
    }
    ~TemporaryFolder()
    {
        if (FKept) {
            std::printf("kept %s\n", FPath.string().c_str());
            return;
        }
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::filesystem::path& Name) const { return FPath / Name; }

    // Writes Size bytes to the file Name in the folder, and gives its path.
    std::string Write(const std::string& Name, const void* Bytes, std::size_t Size) const
    {
        const std::filesystem::path File = FPath / Name;
        std::ofstream(File, std::ios::binary).write(static_cast<const char*>(Bytes), std::streamsize(Size));
        return File.string();
    }

    // Leaves the folder in place, and says where, when the object goes: what a failed
    // test wrote is looked at there.
    void Keep() { FKept = true; }

private:
    std::filesystem::path FPath;
    bool FKept = false;
};

} // namespace testsupport
