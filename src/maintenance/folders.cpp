/*
 * Decides which backup folder to start from and whether a folder or a new sub-folder name is
 * acceptable. The comparisons with the default folder, the drive roots and the program folder go
 * through canonicalText, so two spellings of one folder compare equal. Only the write test changes
 * the disk, and it removes its probe file again.
 */
#include "maintenance/folders.h"

#include <fstream>
#include <random>

#include "data/fixed_paths.h"
#include "core/format.h"

namespace quelt::maintenance {
namespace fs = std::filesystem;

namespace {

// Absolute, canonical as far as the folder exists, with its closing separator.
std::string canonicalText(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec) p = folder;
    // Unlike canonical, this accepts a folder that does not exist yet; on an error the absolute
    // path is used instead.
    const fs::path c = fs::weakly_canonical(p, ec);
    return paths::folderText(ec ? p : c);
}

}  // namespace

fs::path toPath(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string toText(const fs::path& path) {
    const auto s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string defaultFolder() { return paths::folderText(paths::defaultBackupFolder()); }

std::string openingFolder(std::string_view bakrestore) {
    const std::string last = trimmed(bakrestore);
    if (!last.empty() && folderExists(last)) return paths::folderText(toPath(last));
    return defaultFolder();
}

bool folderExists(std::string_view folder) {
    const std::string f = trimmed(folder);
    std::error_code ec;
    return !f.empty() && fs::is_directory(toPath(f), ec);
}

bool isDefaultFolder(std::string_view folder) {
    return canonicalText(toPath(trimmed(folder))) == canonicalText(paths::defaultBackupFolder());
}

bool isDriveRoot(std::string_view folder) {
    const std::string f = canonicalText(toPath(trimmed(folder)));
    return f == "/" || f == canonicalText(paths::driveRoot());
}

bool holdsProgramFolder(std::string_view backupFolder, const fs::path& programFolder) {
    const std::string backup = canonicalText(toPath(trimmed(backupFolder)));
    const std::string program = canonicalText(programFolder);
    // A prefix test, kept honest by the closing separators: "/home/u/q/" is not a prefix of
    // "/home/u/quelt/", though "/home/u/q" would be.
    return program.compare(0, backup.size(), backup) == 0;
}

bool folderWritable(std::string_view folder) {
    std::random_device rd;
    const fs::path probe = toPath(trimmed(folder)) / (".quelt-write-test-" + std::to_string(rd()));
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary);
        ok = out.good() && (out << 'x').good();
        // Closing flushes the buffered byte, so a full disk may show only here; the state is
        // tested afterwards.
        out.close();
        ok = ok && !out.fail();
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return ok;
}

Subfolder subfolder(std::string_view shownFolder, std::string_view name) {
    const std::string n = trimmed(name);
    if (n.empty()) return {Subfolder::Blank, {}};
    if (n == "." || n == ".." || n.find('/') != std::string::npos || n.find('\\') != std::string::npos ||
        n.find('\0') != std::string::npos)
        return {Subfolder::BadName, {}};
    // Plain joining, so the shown folder must already end with "/": "/home/u/" and "may" give
    // "/home/u/may".
    const std::string path = trimmed(shownFolder) + n;
    if (textWidth(path) >= kFolderWidth) return {Subfolder::TooLong, path};
    return {Subfolder::Ok, path};
}

}  // namespace quelt::maintenance
