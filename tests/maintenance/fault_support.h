#pragma once
// What the fault runs of backup and restore share with their tests: a fingerprint of a
// data set, a way to change it, and work run in a child process that may be killed.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "data/database.h"
#include "data/settings.h"
#include "data/table.h"
#include "maintenance/backup.h"

namespace quelt::test {

// Rows in every table a backup holds: the data set's fingerprint.
using Counts = std::map<std::string, std::int64_t>;

inline Counts countsOf(Database& db, const std::string& schema = "main") {
    Counts out;
    for (const TableDef* t : maintenance::backupTables()) {
        Statement st(db, "SELECT count(*) FROM " + sqlName(schema) + "." + sqlName(t->name));
        out[t->name] = st.step() ? st.integer(0) : -1;
    }
    return out;
}

// Every method table brought to `n` rows, and a marker in the settings.
inline void grow(Database& db, int n, const std::string& mark) {
    for (const TableDef* t : maintenance::restoreTables()) {
        const char* number = t->field("idno") ? "idno" : t->field("item") ? "item" : nullptr;
        if (number && t->name != "sume1e2") Table(db, t->name).resize(n, number);
    }
    Settings(db).set("picture2", mark);
}

inline pid_t startChild(const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    return pid;
}

// How long `work` takes in a child process that runs to its end; negative when the
// child failed.
inline std::chrono::microseconds timeInChild(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(startChild(work), &status, 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -took;
}

// Runs `work` in a child process and kills it with SIGKILL after `delay`.
inline void killAfter(std::chrono::microseconds delay, const std::function<void()>& work) {
    const pid_t pid = startChild(work);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace quelt::test
