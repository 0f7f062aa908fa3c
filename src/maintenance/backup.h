#pragma once
// Backup and restore of the data set.
//
// A backup is one SQLite file, kBackupFileName, in the backup folder. It holds the tables
// that are backed up (their hidden columns included, `sume1e2` with both indexes) and
// nothing else. It is written under a temporary name beside, synced, and moved over the
// previous backup only when complete, so a failure or a kill leaves the previous backup
// whole. A restore replaces the tables in one transaction, after saving the present data
// set as a backup of its own in the program folder's safety folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"
#include "data/schema.h"

namespace quelt::maintenance {

inline constexpr std::string_view kBackupFileName = "quelt_backup.db";
// The sub-folder of the program folder that keeps the data set as it was before the
// last restore.
inline constexpr std::string_view kSafetyFolderName = "BAK_BEFORE_RESTORE";

std::filesystem::path backupFile(const std::filesystem::path& folder);
std::filesystem::path safetyFolder(const std::filesystem::path& programFolder);

// The tables of a backup, in the order they are copied; the restore copies all but the
// marker `open_quelt`.
std::vector<const TableDef*> backupTables();
std::vector<const TableDef*> restoreTables();

// Whether the folder holds a backup: the backup file, holding the marker table.
bool holdsBackup(const std::filesystem::path& folder);

// Writes a backup of the open database into the folder. Answers true when the new backup
// is in place; on any failure (reported through `fail`) the previous backup stays as it
// was and no temporary file is left.
bool writeBackup(Database& db, const std::filesystem::path& folder);

enum class Verdict { Restore, TooNew, TooOld };
// 2.00 to 2.99 restore; 3.00 or more is too new; below 2.00 too old.
Verdict judgeVersion(double version);

struct RestoreOutcome {
    Verdict verdict = Verdict::TooOld;
    double version = 0;
    bool restored = false;          // the tables were replaced
    std::vector<std::string> kept;  // tables missing from the backup, kept as they were
};

// Copies the backup's marker into `back_quelt`, judges its version and, for a version
// this program reads, saves the present data set into `safety`, then replaces the tables
// in one transaction. A table missing from the backup is reported through `fail`: when
// the handler lets the restore go on, the present table stays; any other failure
// restores nothing. The database is closed and opened again around the copying.
RestoreOutcome restoreBackup(Database& db, const std::filesystem::path& folder, const std::filesystem::path& safety);

}  // namespace quelt::maintenance
