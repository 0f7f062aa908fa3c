// The fault runs of backup and restore, repeated: kills (SIGKILL) during backup,
// restore, pack, resize and paste; full disks on a small tmpfs; damaged backups; a
// second copy of the program started at random moments. Prints a table of tries,
// failures (the program said something untrue, or ended without its data set open)
// and data lost (the data set, the previous backup or the way back from a restore held
// neither the old nor the new rows). Run by scripts/fault-runs.sh; the tmpfs runs need
// root and are left out without it.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/failure.h"
#include "data/opendata.h"
#include "maintenance/backup.h"
#include "maintenance/fault_support.h"
#include "maintenance/pack.h"
#include "maintenance/small_disk.h"
#include "data/test_db.h"

using namespace quelt;
using namespace quelt::maintenance;
using namespace quelt::test;
namespace fs = std::filesystem;
using std::chrono::microseconds;

namespace {

// Each run builds a data set and a copy of its starting files, then loops: put the files back,
// cause one fault, read the result into a `State` or a query, and hand two verdicts to a `Tally`.
// The kill runs first time the work in a child without a kill, then repeat it with a kill at a
// random point of that time. States are compared with those recorded at set-up, so a result counts
// as good only when it is wholly old or wholly new. `main` sets the failure handler before the
// runs, gives each its own table row and turns the totals into the exit code.
struct Tally {
    std::string kind;
    int tries = 0, failures = 0, lost = 0;
    void add(bool failed, bool lostData) {
        ++tries;
        // Lost data counts as a failure as well, so `failures` is never below `lost`: add(false,
        // true) raises both, add(true, false) only the first.
        failures += failed || lostData;
        lost += lostData;
    }
};

// The fixed seed repeats the same sequence of draws on each start; where a kill lands still
// depends on the speed of the machine.
std::mt19937 rng(20261226);
// Base size for the runs, which multiply or divide it: 6000 rows for pack, 120000 for resize, 9000
// for paste. Changing it also changes how long the children work.
int rows = 3000;

// Both ends are included, so a kill may come at once or only when the measured time is up. `whole`
// must not be negative.
microseconds randomUpTo(microseconds whole) {
    return microseconds(std::uniform_int_distribution<std::int64_t>(0, whole.count())(rng));
}

// The fingerprint of a data set or a backup file: rows of every table and the mark.
struct State {
    Counts counts;
    std::string mark;
    bool operator==(const State&) const = default;
};

// The state of a file, opened as the program opens it; `sound` false when it does not
// open or is not sound.
State stateOf(const fs::path& file, bool& sound) {
    Database db;
    sound = db.tryOpen(file) == Database::OpenStatus::Ok && db.integrityOk();
    // The empty state stands for "could not be read"; callers look at `sound`, or compare with a
    // state that has rows, before they rely on it.
    if (!sound) return {};
    return {countsOf(db), Settings(db).text("picture2")};
}

State stateOf(Database& db) { return {countsOf(db), Settings(db).text("picture2")}; }

void reset(const fs::path& from, const fs::path& to) {
    // SQLite would apply a journal or WAL left by a killed child to the fresh copy, so the side
    // files go first. `fs::path(to)` makes a temporary, because += would otherwise change the path
    // itself.
    for (const char* s : {"-wal", "-shm", "-journal"}) fs::remove(fs::path(to) += s);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A program folder with a data set in one state and a backup of another.
struct Setup {
    // `dir` stands first because the initialisers after it build their paths from it; members are
    // initialised in the order of declaration.
    TempFolder dir;
    fs::path file = dir / "quelt.db", backups = dir / "backups", safety = safetyFolder(dir.path());
    fs::path presentCopy = dir / "present.db", backupCopy = dir / "backup.db";
    State present, backedUp;
    explicit Setup(const fs::path& programFolder = {}) {
        // With a program folder given, only the data set and its safety folder move there. The
        // backups and the two reference copies stay in `dir`, off the small disk.
        if (!programFolder.empty()) file = programFolder / "quelt.db";
        if (!programFolder.empty()) safety = safetyFolder(programFolder);
        fs::create_directories(backups);
        createDataset(file);
        Database db;
        db.tryOpen(file);
        grow(db, rows, "backup");
        writeBackup(db, backups);
        backedUp = stateOf(db);
        fs::copy_file(backupFile(backups), backupCopy);
        // The connection is closed before the file is removed and made anew, so that nothing still
        // refers to the old one.
        db.close();
        fs::remove(file);
        createDataset(file);
        db.tryOpen(file);
        // A third of the rows, 1000 against 3000, keeps the present state apart from the backed-up
        // one; the checks could not tell old from new if the two were equal.
        grow(db, rows / 3, "present");
        present = stateOf(db);
        db.close();
        fs::copy_file(file, presentCopy);
    }
    void restart() {
        reset(presentCopy, file);
        // Without this, a safety backup from an earlier try could pass for the way back of the
        // present one.
        fs::remove_all(safety);
        reset(backupCopy, backupFile(backups));
    }
};

void killDuringBackup(Tally& t, int tries) {
    Setup s;
    // The backup of the backed-up state is "old"; the data set in use is "present".
    auto work = [&] {
        Database db;
        // _exit ends the child at once, without running the destructors of the objects it shares
        // in copy with the parent, such as the `Setup`.
        if (db.tryOpen(s.file) != Database::OpenStatus::Ok) _exit(3);
        opendata(db);
        writeBackup(db, s.backups);
        opendata(db);
    };
    s.restart();
    // This full run replaces the backup, which is why each try begins with its own restart.
    const microseconds whole = timeInChild(work);
    for (int i = 0; i < tries; ++i) {
        s.restart();
        killAfter(randomUpTo(whole), work);
        // Both files are read before the leftovers are cleared, so the verdict on the data rests
        // on what the kill itself left behind.
        bool sound = false, bakSound = false;
        const State now = stateOf(s.file, sound);
        const State bak = stateOf(backupFile(s.backups), bakSound);
        {
            Database db;
            db.tryOpen(s.file);
            removeBackupLeftovers(db, s.dir.path());
        }
        const bool left = fs::exists(fs::path(backupFile(s.backups)) += ".tmp");
        // A .tmp file that outlives the clean-up is a failure without loss. The data set must be
        // unchanged, while the backup may be either one: `backedUp` if the kill came before the
        // replacement, `present` if after.
        t.add(left, !sound || now != s.present || !bakSound || (bak != s.backedUp && bak != s.present));
    }
}

void killDuringRestore(Tally& t, int tries) {
    Setup s;
    auto work = [&] {
        Database db;
        if (db.tryOpen(s.file) != Database::OpenStatus::Ok) _exit(3);
        restoreBackup(db, s.backups, s.safety);
    };
    s.restart();
    const microseconds whole = timeInChild(work);
    for (int i = 0; i < tries; ++i) {
        s.restart();
        killAfter(randomUpTo(whole), work);
        {
            // Here the clean-up comes before the reading, unlike in the backup run: the state that
            // counts is the one found after the next start.
            Database db;  // the next start
            db.tryOpen(s.file);
            removeBackupLeftovers(db, s.file.parent_path());
        }
        bool sound = false, safeSound = false;
        const State now = stateOf(s.file, sound);
        // Restored: the data from before must be in the safety folder.
        const bool wayBack = now != s.backedUp || (fs::exists(backupFile(s.safety)) &&
                                                   stateOf(backupFile(s.safety), safeSound) == s.present);
        // If `now` is still the present state, no way back is needed and `wayBack` is true without
        // a look at the safety folder. An unreadable safety backup gives an empty state, which
        // differs from `present`, so `safeSound` needs no check of its own.
        t.add(false, !sound || (now != s.present && now != s.backedUp) || !wayBack);
    }
}

// Kills a child that changes the data set in one go; `check` tells the data set after it.
void killDuringChange(Tally& t, int tries, const std::function<void(Database&)>& prepare,
                      const std::function<void(Database&)>& change,
                      const std::function<bool(Database&)>& wholeOldOrNew) {
    // `prepare` runs once and its result is copied; each try starts from that copy. `change` runs
    // only in the children, `wholeOldOrNew` only in the parent and only on a data set that opened
    // and is sound.
    TempFolder dir;
    const fs::path file = test::freshDataset(dir), copy = dir / "copy.db";
    {
        Database db;
        db.tryOpen(file);
        prepare(db);
    }
    fs::copy_file(file, copy);
    auto work = [&] {
        Database db;
        if (db.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
        change(db);
    };
    const microseconds whole = timeInChild(work);
    for (int i = 0; i < tries; ++i) {
        reset(copy, file);
        killAfter(randomUpTo(whole), work);
        Database db;
        const bool sound = db.tryOpen(file) == Database::OpenStatus::Ok && db.integrityOk();
        t.add(false, !sound || !wholeOldOrNew(db));
    }
}

void killDuringPack(Tally& t, int tries) {
    // With 6000 rows numbered from 1, every third one is marked deleted, 2000 in all, and 4000
    // stay visible.
    const int n = rows * 2;
    killDuringChange(
        t, tries,
        [&](Database& db) {
            Table(db, "sume1e2").resize(n, "idno");
            db.exec("UPDATE sume1e2 SET _del=1 WHERE _rec % 3 = 0");
        },
        [](Database& db) {
            opendata(db);
            packSummary(db);
            opendata(db);
        },
        [&](Database& db) {
            // A comparison in SQLite yields 1 or 0, so the sum counts the rows not marked deleted.
            Statement st(db, "SELECT count(*), sum(_del=0) FROM sume1e2");
            if (!st.step()) return false;
            const std::int64_t all = st.integer(0), visible = st.integer(1), kept = n - n / 3;
            // The visible rows must be 4000 either way; the total is 6000 before the pack and 4000
            // after it. A total of 5000 would be a pack stopped halfway, and fails.
            return visible == kept && (all == n || all == kept);
        });
}

void killDuringResize(Tally& t, int tries) {
    const int big = rows * 40;
    killDuringChange(
        t, tries, [](Database&) {},
        [&](Database& db) {
            Table s(db, "stat1gr");
            s.resize(big, "idno");
        },
        [&](Database& db) {
            Table s(db, "stat1gr");
            const auto ids = s.readIntegers({"idno"})[0];
            // The numbers must run 1, 2, 3 without a gap or a repeat, so a right count with wrong
            // rows does not pass.
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] != static_cast<std::int64_t>(i + 1)) return false;
            // 30 rows is the old size, 120000 the new one; anything between is a resize cut short.
            return ids.size() == 30 || ids.size() == static_cast<size_t>(big);
        });
}

// A pasted block is stored as the grid stores it: one WholeWrite, a statement a line.
void killDuringPaste(Tally& t, int tries) {
    const int n = rows * 3;
    killDuringChange(
        t, tries,
        [&](Database& db) {
            Table(db, "stat1gr").resize(n, "idno");
            db.exec("UPDATE stat1gr SET pre=1, pos=2");
        },
        [&](Database& db) {
            Table s(db, "stat1gr");
            // The lines belong together until commit: a kill in the middle of the loop must leave
            // all the old values.
            WholeWrite all(db);
            for (std::int64_t key : s.visibleKeys())
                s.setByKey(key, {"pre", "pos"}, {Value{std::int64_t{7}}, Value{std::int64_t{9}}});
            all.commit();
        },
        [&](Database& db) {
            // One total and two sums rule out a mixture: 4000 lines with 7 and 9 beside 5000 with
            // 1 and 2 match neither sum to 9000.
            Statement st(db, "SELECT count(*), sum(pre=1 AND pos=2), sum(pre=7 AND pos=9) FROM stat1gr WHERE _del=0");
            return st.step() && st.integer(0) == n && (st.integer(1) == n || st.integer(2) == n);
        });
}

void fullDiskRestore(Tally& t, int levels, int& restored) {
    SmallDisk disk("12m");
    // Leaving without a try keeps `tries` at 0, which `main` prints as skipped.
    if (!disk.mounted()) return;
    Setup s(disk.path());
    const auto need = fs::file_size(s.backupCopy);
    for (int i = 0; i < levels; ++i) {
        // The files are put back while the disk is unfilled, since the copying itself needs room.
        s.restart();
        // The size grows in even steps from 8 KiB to just under 8 KiB plus twice the backup. For a
        // backup of 1000000 bytes and 40 levels, i = 10 gives 8192 + 500000. Multiplying before
        // dividing keeps the integer steps from collapsing to 0.
        disk.fill(8 * 1024 + need * 2 * i / levels);
        Database db;
        if (db.tryOpen(s.file) != Database::OpenStatus::Ok) {
            // The filling must go before the next try, or its restart would find no room.
            disk.unfill();
            t.add(true, false);
            continue;
        }
        const RestoreOutcome r = restoreBackup(db, s.backups, s.safety);
        restored += r.restored;
        // Room is made before the states are read, so that a full disk cannot spoil the check
        // itself.
        disk.unfill();
        const bool open = r.open && db.isOpen();
        const State now = open ? stateOf(db) : State{};
        db.close();
        bool safeSound = false;
        const bool wayBack = now != s.backedUp || (fs::exists(backupFile(s.safety)) &&
                                                   stateOf(backupFile(s.safety), safeSound) == s.present);
        // The program's word must match the data: `restored` has to be true exactly when the
        // backed-up rows are in place. A data set that is not open leaves `now` empty and so
        // counts as lost too.
        t.add(!open || r.restored != (now == s.backedUp), (now != s.present && now != s.backedUp) || !wayBack);
    }
}

void fullDiskBackup(Tally& t, int levels, int& madeOnes) {
    SmallDisk disk("12m");
    if (!disk.mounted()) return;
    Setup s(disk.path());
    // The backup goes to a folder on the same small disk, so the data set and the backup compete
    // for the same room.
    const fs::path stick = disk / "stick";
    fs::create_directories(stick);
    const auto need = fs::file_size(s.backupCopy);
    for (int i = 0; i < levels; ++i) {
        s.restart();
        // An older backup lies there before each try, to show whether a failed backup spares it.
        fs::copy_file(s.backupCopy, backupFile(stick), fs::copy_options::overwrite_existing);
        disk.fill(8 * 1024 + need * 2 * i / levels);
        Database db;
        // Stays false when the backup is abandoned, but keeps its true if only the second opendata
        // is abandoned.
        bool made = false;
        if (db.tryOpen(s.file) == Database::OpenStatus::Ok) {
            try {
                opendata(db);
                made = writeBackup(db, stick);
                opendata(db);
            } catch (const OperationAbandoned&) {}
        }
        // A closed data set gets one chance to reopen while the disk is still full; only if that
        // fails too is it a failure.
        const bool open = db.isOpen() || db.reopen() == Database::OpenStatus::Ok;
        madeOnes += made;
        db.close();
        disk.unfill();
        bool sound = false, bakSound = false;
        const State now = stateOf(s.file, sound);
        const State bak = stateOf(backupFile(stick), bakSound);
        // A backup reported as made must hold the present rows. The old backup in its place is no
        // loss, but it does make the report untrue.
        t.add(!open || (made && bak != s.present),
              !sound || now != s.present || !bakSound || (bak != s.backedUp && bak != s.present));
    }
}

void damagedBackups(Tally& t, int& accepted) {
    Setup s;
    auto sql = [](const std::string& text) {
        // The text is captured by value because the damages run later, when the strings built in
        // the loops are gone.
        return [text](const fs::path& f) {
            sqlite3* h = nullptr;
            sqlite3_open(f.c_str(), &h);
            sqlite3_exec(h, text.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(h);
        };
    };
    std::vector<std::function<void(const fs::path&)>> damages;
    // One damage for each table not marked `addedLater`: its first column is taken away.
    for (const TableDef* table : restoreTables())
        if (!table->addedLater)
            damages.push_back(
                sql("ALTER TABLE " + sqlName(table->name) + " DROP COLUMN " + sqlName(table->fields.front().name)));
    damages.push_back(sql("DELETE FROM statistic"));
    damages.push_back(sql("DROP TABLE statistic"));
    damages.push_back(sql("DELETE FROM open_quelt"));
    std::string onlyMarker;
    for (const TableDef* table : restoreTables()) onlyMarker += "DROP TABLE " + sqlName(table->name) + ";";
    damages.push_back(sql(onlyMarker));
    for (int k = 1; k <= 8; ++k)
        damages.push_back([k](const fs::path& f) {
            // Opening for reading and writing keeps the length and the rest of the file; only the
            // junk block is overwritten.
            std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
            // The eight blocks spread over the inside of the file: with 900000 bytes, k = 2 writes
            // at 200000. The start and the very end are not aimed at.
            io.seekp(static_cast<std::streamoff>(fs::file_size(f) * k / 9));
            const std::string junk(1500, static_cast<char>(0x5A + k));
            io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        });
    // Cuts the file to one, two, three and four fifths of its length.
    for (int k = 1; k <= 4; ++k)
        damages.push_back([k](const fs::path& f) { fs::resize_file(f, fs::file_size(f) * k / 5); });
    for (const auto& damage : damages) {
        s.restart();
        damage(backupFile(s.backups));
        Database db;
        db.tryOpen(s.file);
        const RestoreOutcome r = restoreBackup(db, s.backups, s.safety);
        const bool open = r.open && db.isOpen();
        const bool sound = open && db.integrityOk();
        const State now = open ? stateOf(db) : State{};
        db.close();
        // A restore is no failure by itself, since some damage, such as deleted rows, can leave a
        // file that still opens and is sound.
        accepted += r.restored;
        // Refused: nothing changed. Restored: a sound data set that holds what the file held.
        t.add(!open || (!r.restored && now != s.present), !sound || (!r.restored && now != s.present));
    }
}

void secondCopy(Tally& t, int tries) {
    Setup s;
    s.restart();
    const fs::path lockFile = s.dir / "quelt.lock";
    for (int i = 0; i < tries; ++i) {
        // The lock lives for the whole try, so the second copy meets it whenever it starts.
        ProgramLock lock;
        lock.take(lockFile);
        Database db;
        db.tryOpen(s.file);
        const pid_t second = startChild([&] {
            std::this_thread::sleep_for(randomUpTo(microseconds(300000)));
            ProgramLock mine;
            // Exit code 0 means the second copy got nowhere; 1 means it took the lock and opened
            // the data set as well.
            if (mine.take(lockFile) != ProgramLock::Result::Held) _exit(0);  // refused: 1705
            Database other;
            _exit(other.tryOpen(s.file) == Database::OpenStatus::Ok ? 1 : 0);
        });
        bool open = true;
        // 350 ms outlasts the child's longest wait of 300 ms, so the first copy is still making
        // backups when the second one starts.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
        while (std::chrono::steady_clock::now() < end) {
            try {
                opendata(db);
                writeBackup(db, s.backups);
                opendata(db);
            } catch (const OperationAbandoned&) {}
            // Once false it stays false, so a data set found closed in one round is not forgotten
            // after later ones.
            open = open && db.isOpen();
        }
        int status = 0;
        // Waiting here collects the child and makes sure it is gone before the next try takes the
        // lock again.
        waitpid(second, &status, 0);
        // A child that ended by a signal also counts against the run, as its exit code says
        // nothing.
        const bool got = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        const bool same = open && stateOf(db) == s.present;
        t.add(got || !open, !same);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, and max turns that or a negative value into 1. A
    // scale of 3 makes 330 tries of each kill.
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // Every failure is answered with Abandon, so no run stops to wait for an answer; the runs that
    // catch `OperationAbandoned` go on to check what is left.
    setFailureHandler([](const Failure&) { return FailureReply::Abandon; });
    // The order matters: the calls below pick their row by index.
    std::vector<Tally> table{{"kill -9 during backup"}, {"kill -9 during restore"}, {"kill -9 during pack"},
                             {"kill -9 during resize"}, {"kill -9 during paste"},   {"full disk, restore"},
                             {"full disk, backup"},     {"damaged backup"},         {"second copy started"}};
    int accepted = 0, restoredOnFullDisk = 0, madeOnFullDisk = 0;
    killDuringBackup(table[0], 110 * scale);
    killDuringRestore(table[1], 110 * scale);
    killDuringPack(table[2], 110 * scale);
    killDuringResize(table[3], 110 * scale);
    killDuringPaste(table[4], 110 * scale);
    fullDiskRestore(table[5], 40 * scale, restoredOnFullDisk);
    fullDiskBackup(table[6], 40 * scale, madeOnFullDisk);
    for (int i = 0; i < scale; ++i) damagedBackups(table[7], accepted);
    secondCopy(table[8], 30 * scale);

    std::printf("%-26s %7s %9s %10s\n", "fault", "tries", "failures", "data lost");
    Tally total{"total"};
    for (const Tally& t : table) {
        // Skipped rows add nothing to the total and do not make the program fail.
        if (!t.tries) {
            std::printf("%-26s %7s\n", t.kind.c_str(), "skipped (needs root for a tmpfs)");
            continue;
        }
        std::printf("%-26s %7d %9d %10d\n", t.kind.c_str(), t.tries, t.failures, t.lost);
        total.tries += t.tries;
        total.failures += t.failures;
        total.lost += t.lost;
    }
    std::printf("%-26s %7d %9d %10d\n", total.kind.c_str(), total.tries, total.failures, total.lost);
    std::printf("full disk: %d of %d restores and %d of %d backups had room and were made\n", restoredOnFullDisk,
                table[5].tries, madeOnFullDisk, table[6].tries);
    std::printf("damaged backups restored (their damage left the file sound): %d of %d\n", accepted, table[7].tries);
    // Lost data is already part of `failures`, so this one count covers both columns.
    return total.failures ? 1 : 0;
}
