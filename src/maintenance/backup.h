#pragma once
// Backup and restore of the data set.
//
// A backup is one SQLite file, kBackupFileName, in the backup folder. It holds the tables
// that are backed up (their hidden columns included, `sume1e2` with both indexes) and
// nothing else. It is written under a temporary name beside, synced, and moved over the
// previous backup only when complete, so a failure or a kill leaves the previous backup
// whole; a note in the program folder names the temporary file until then, and the next
// start removes what a killed backup left. A restore first checks the backup as start-up
// checks the data set, then replaces the tables in one transaction, after saving the
// present data set as a backup of its own in the program folder's safety folder.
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

// Removes the temporary files of a backup that was killed on the way (the program
// folder's note names them) and settles the safety copy of a restore that was killed
// on the way: put in place when the data set holds the restored rows, else removed.
// Start-up runs it on the database just opened.
void removeBackupLeftovers(Database& db, const std::filesystem::path& programFolder);

// Writes a backup of the open database into the folder. Answers true when the new backup
// is in place; on any failure (reported through `fail`) the previous backup stays as it
// was and no temporary file is left.
bool writeBackup(Database& db, const std::filesystem::path& folder);

enum class Verdict { Restore, TooNew, TooOld };
// 2.00 to 2.99 restore; 3.00 or more is too new; below 2.00 too old.
Verdict judgeVersion(double version);

struct RestoreOutcome {
    // Why nothing was done, in Thai: a damaged or incomplete backup, or a data set that
    // cannot be written. Empty when the restore went on.
    std::string refused;
    Verdict verdict = Verdict::TooOld;
    double version = 0;
    // The data set now holds the backup's rows in every table the backup holds, decided
    // from the data set itself (also after a failure on the way).
    bool restored = false;
    bool already = false;           // they were the backup's before: nothing was copied
    bool safetySaved = false;       // the data in use before are in the safety folder
    std::vector<std::string> kept;  // tables missing from the backup, kept as they were
    bool open = true;               // the database is open at the end
};

// Checks the backup before anything changes (soundness; every field of each table it
// holds; the marker and the settings table with its record; a data set that can be
// written), then copies the backup's marker into `back_quelt`, judges its version and,
// for a version this program reads, replaces the tables in one transaction. A table
// missing from the backup is reported through `fail` before anything else changes:
// when the handler lets the restore go on the present table stays, else nothing is
// restored. The data in use are saved into `safety` only when they differ from the
// backup's, and the saved copy takes the place of the previous one only when the
// restore went ahead. Failures on the way are reported through `fail` and end the
// restore there; it never throws. The database is closed and opened again around the
// copying and at the end.
RestoreOutcome restoreBackup(Database& db, const std::filesystem::path& folder, const std::filesystem::path& safety);

}  // namespace quelt::maintenance
