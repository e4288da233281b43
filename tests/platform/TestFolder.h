/*
 * Gives a test a scratch directory that lasts as long as one object, and reads back what was left
 * in it. Paths are built with the slash operator, and the listing and file bytes are then compared
 * with what the test expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace varnel::testing {

// A fresh folder under the system's temporary folder, removed with what it holds.
class Folder {
public:
    Folder()
    {
        std::string pattern = ::testing::TempDir() + "varnel-output-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so `pattern` is copied only after
        // the call.
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~Folder()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the test run.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the directory while the other object still used it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Lists direct entries only, dot files included, so a hidden temporary shows up too.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        if (DIR* directory = opendir(path_.c_str())) {
            while (const dirent* entry = readdir(directory))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.insert(entry->d_name);
            closedir(directory);
        }
        return names;
    }

private:
    std::string path_;
};

// The bytes of a file; none where it cannot be read.
inline std::string Contents(const std::string& path)
{
    // An empty file and an unreadable one both give an empty string; Names() tells whether the
    // file exists.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace varnel::testing
