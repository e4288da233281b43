// Runs a fuzz target once over every file of the given corpus folders (or over the given
// files), in the order of their names, for builds without libFuzzer. A broken promise or an
// escaping exception ends the process abnormally, which fails the test; an empty or missing
// corpus fails it too, so that a lost corpus does not pass unnoticed.

#include "FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(const fs::path& argument)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (fs::is_directory(argument, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(argument, error))
            if (entry.is_regular_file(error))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(argument, error)) {
        files.push_back(argument);
    }
    return files;
}

bool ReadFile(const fs::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    for (int k = 1; k < argc; ++k) {
        const std::vector<fs::path> files = InputFiles(argv[k]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no input files\n", argv[k]);
            return 1;
        }
        std::chrono::duration<double, std::milli> slowest{0};
        fs::path slowestFile;
        std::string bytes;
        for (const fs::path& file : files) {
            if (!ReadFile(file, bytes)) {
                std::fprintf(stderr, "%s: cannot read\n", file.c_str());
                return 1;
            }
            std::fprintf(stderr, "Running %s\n", file.c_str());
            const auto start = std::chrono::steady_clock::now();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            const auto took = std::chrono::steady_clock::now() - start;
            if (took > slowest) {
                slowest = took;
                slowestFile = file;
            }
        }
        std::printf("%s: replayed %zu inputs; the slowest, %s, took %.1f ms\n", argv[k], files.size(),
                    slowestFile.filename().c_str(), slowest.count());
    }
    return 0;
}
