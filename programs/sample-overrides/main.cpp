// sample-overrides PCI_IDS OUT: writes the sample of .\evalPerformance.ini made from the PCI
// ID database PCI_IDS to OUT and says how many devices each section lists. Lines of the
// database that cannot be read are reported as FILE:LINE on standard error; the sample is
// still made from the rest, and the exit status is then 1. Usage errors and files that cannot
// be opened or written: 2. An OUT that exists is replaced only when it is a regular file: a
// symbolic link, a FIFO, a device or a folder is refused. sample-overrides --help and --version
// print its usage and version.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "folder_files.h"
#include "pci_ids.h"
#include "sample_ini.h"
#include "standard_options.h"

namespace {

const char kUsage[] =
    "usage: sample-overrides PCI_IDS OUT\n"
    "       sample-overrides --version\n";

// What a file that exists at `path` is when it is not a regular file, as the refusal names it;
// "" when it is a regular file or there is none.
std::string NotARegularFile(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) != 0 ? "" : KindOfFile(status.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("sample-overrides", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("sample-overrides");
    const char* option = nullptr;
    for (int i = 1; i < argc && option == nullptr; ++i)
        if (argv[i][0] == '-' && argv[i][1] != 0) option = argv[i];
    if (argc != 3 || option != nullptr) {
        std::string wrong = option != nullptr ? "unknown option " + std::string(option)
                            : argc > 3        ? "PCI_IDS and OUT only"
                                              : "PCI_IDS and OUT are needed";
        std::cerr << "sample-overrides: " << wrong << "\n" << kUsage;
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::ifstream database(input, std::ios::binary);
    if (!database) {
        std::cerr << input << ": cannot open\n";
        return 2;
    }
    // Renaming the sample over OUT would put a regular file in place of what is there.
    const std::string partial = output + ".partial";
    for (const std::string& path : {output, partial}) {
        std::string kind = NotARegularFile(path);
        if (!kind.empty()) {
            std::cerr << path << ": " << kind << ", not replaced by a sample\n";
            return 2;
        }
    }
    std::vector<std::string> problems;
    PciDatabase read = ReadPciIds(database, input, &problems);
    if (database.bad()) problems.push_back(input + ": cannot be read to its end");
    for (const std::string& problem : problems) std::cerr << problem << "\n";

    SampleCounts counts;
    std::string sample = MakeSampleIni(read, &counts);
    // Written beside the output and renamed over it, so that no reader sees half a sample.
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << sample;
        if (!out.flush()) {
            std::cerr << partial << ": cannot write\n";
            std::remove(partial.c_str());
            return 2;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot write\n";
        std::remove(partial.c_str());
        return 2;
    }
    std::cout << output << " from pci.ids " << (read.Version.empty() ? "without a version" : read.Version) << ": "
              << "[legacyNV] " << counts.LegacyNv << ", [10de] " << counts.Nvidia << ", [1002] " << counts.Amd
              << ", [8086] " << counts.Intel << " devices\n";
    if (!std::cout.flush()) {
        std::cerr << "sample-overrides: cannot write to standard output\n";
        return 2;
    }
    return problems.empty() ? 0 : 1;
}
