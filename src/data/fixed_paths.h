#pragma once
// The program's fixed places outside its own folder. On Windows they are the literal
// paths under "C:\"; on systems without drive letters the user's home folder stands for
// "C:\", "/" is the only drive root, and folder paths end with "/".
#include <filesystem>
#include <string>

namespace quelt::paths {

// The folder that stands for "C:\" (ends with the separator).
std::filesystem::path driveRoot();
// Default backup folder: C:\BAK_QUELT_200A\ or ~/BAK_QUELT_200A/.
std::filesystem::path defaultBackupFolder();
// Second and third places of the help file.
std::filesystem::path helpSecondPlace();
std::filesystem::path helpThirdPlace();

// A folder path written the program's way: with its closing separator.
std::string folderText(const std::filesystem::path& folder);
// A folder path split into drive and folder part, as messages show them.
struct DriveAndFolder {
    std::string drive;
    std::string folder;
};
DriveAndFolder splitDrive(const std::filesystem::path& folder);

}  // namespace quelt::paths
