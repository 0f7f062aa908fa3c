/*
 * Gives the fixed places for backups and help, all below one root, and turns folders into text
 * that ends in a separator.
 */
#include "data/fixed_paths.h"

#include <cstdlib>

namespace quelt::paths {
namespace fs = std::filesystem;

namespace {
std::string utf8(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}
}  // namespace

fs::path driveRoot() {
#ifdef _WIN32
    return fs::path("C:\\");
#else
    // An unset or empty HOME falls back to the current folder.
    const char* home = std::getenv("HOME");
    fs::path root = (home && *home) ? fs::path(home) : fs::current_path();
    return root / "";
#endif
}

fs::path defaultBackupFolder() { return driveRoot() / "BAK_QUELT_200A" / ""; }
fs::path helpSecondPlace() { return driveRoot() / "Quelthlp200" / "quelthelp.hlp"; }
fs::path helpThirdPlace() { return driveRoot() / "Quelt_200" / "Queltwin200" / "quelthelp.hlp"; }

std::string folderText(const fs::path& folder) {
    // Normalised as text only, without looking at the disk: /a/../b becomes /b/. An empty path
    // becomes a lone separator.
    std::string s = utf8(folder.lexically_normal());
    const char sep = static_cast<char>(fs::path::preferred_separator);
    if (s.empty() || s.back() != sep) s += sep;
    return s;
}

// Joined again, the two parts give folderText's result: /home/a splits into / and home/a/.
DriveAndFolder splitDrive(const fs::path& folder) {
    const std::string s = folderText(folder);
#ifdef _WIN32
    if (s.size() >= 2 && s[1] == ':') return {s.substr(0, 2), s.substr(2)};
    return {"", s};
#else
    if (!s.empty() && s.front() == '/') return {"/", s.substr(1)};
    return {"", s};
#endif
}

}  // namespace quelt::paths
