#pragma once
// The rules for the backup folder that the backup and restore screens apply, written for
// a system without drive letters: the home folder stands for "C:\", "/" and the home
// folder itself are drive roots, and a folder path ends with "/".
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quelt::maintenance {

// A folder path at most this long fits the folder box and `bakrestore`.
inline constexpr int kFolderWidth = 100;

// UTF-8 text to a path and back.
std::filesystem::path toPath(std::string_view utf8);
std::string toText(const std::filesystem::path& path);

// The default backup folder, as the folder box shows it.
std::string defaultFolder();
// The folder both screens show on opening: the last one used while it exists, else the
// default folder.
std::string openingFolder(std::string_view bakrestore);

bool folderExists(std::string_view folder);
bool isDefaultFolder(std::string_view folder);
// "/" or the folder that stands for "C:\": a backup there asks for a sub-folder.
bool isDriveRoot(std::string_view folder);
// Whether the program folder is the backup folder or lies inside it (both made absolute
// and canonical, then compared as text).
bool holdsProgramFolder(std::string_view backupFolder, const std::filesystem::path& programFolder);
// Whether a file can be made in the folder.
bool folderWritable(std::string_view folder);

// A sub-folder of the shown folder.
struct Subfolder {
    enum Check { Blank, BadName, TooLong, Ok } check;
    std::string path;  // the shown folder followed by the name, without a closing "/"
};
// A name is one folder name: a path separator, "." and ".." are refused. The joined path
// may have at most kFolderWidth - 1 characters, so that with its closing "/" it fits.
Subfolder subfolder(std::string_view shownFolder, std::string_view name);

}  // namespace quelt::maintenance
