#pragma once
// The one database of the program, through SQLite's C API.
//
// The database is opened exclusively for the whole run: a second program on the same
// file gets "in use". Every write is committed when it is made; a multi-step write runs
// in one Transaction and is all or nothing. Every failure goes to `fail` (data/failure.h)
// at the point where it happens.
#include <cstdint>
#include <filesystem>
#include <string>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/failure.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace quelt {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

class Database;

class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t v);
    Statement& bind(int index, int v) { return bind(index, std::int64_t{v}); }
    Statement& bind(int index, double v);
    Statement& bind(int index, std::string_view v);
    Statement& bind(int index, const Value& v);

    // Steps once: true while a row is there. A failure goes to `fail`; if the handler
    // lets the operation go on, step answers false.
    bool step();
    void run() {
        while (step()) {}
    }
    void reset();
    // False when the statement could not be prepared (the failure has been reported).
    bool ok() const { return stmt_ != nullptr; }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    Value value(int column) const;

private:
    friend class HeldRows;
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Rows held as SQLite gave them, every value of its own type byte for byte, to be bound
// again unchanged: rows set aside while their table is emptied.
class HeldRows {
public:
    HeldRows() = default;
    ~HeldRows();
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    // Holds the row `st` stands on, all its columns.
    void hold(const Statement& st);
    size_t size() const { return width_ ? values_.size() / width_ : 0; }
    int width() const { return static_cast<int>(width_); }
    // Binds the values of row `row` to ?1, ?2, ... of `st`.
    void bind(Statement& st, size_t row) const;

private:
    std::vector<sqlite3_value*> values_;
    size_t width_ = 0;
};

class Database {
public:
    // How an open went, for start-up, which reports before the error handler exists.
    // Empty: a file of zero bytes; MissingTables: a table (or index) that start-up
    // requires is not there; DiskFull: the file could not be opened because its disk has
    // no room left (the file itself is not the cause).
    enum class OpenStatus { Ok, Missing, InUse, NotADatabase, Corrupt, Unreadable, Empty, MissingTables, DiskFull };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database exclusively and checks that it is sound. Everything is
    // checked before anything is written (size and header, then soundness and the
    // required tables on a read-only connection), so a refused file stays as it was.
    OpenStatus tryOpen(const std::filesystem::path& file);
    // The same, reporting any status other than Ok through `fail`.
    void open(const std::filesystem::path& file);
    // Creates a new, empty database (fails if the file exists).
    void create(const std::filesystem::path& file);
    void close();
    // Closes the connection and opens the same file again exclusively, so that every
    // change so far is in the file itself. The file was this connection's a moment ago,
    // so it is not checked again. A file that cannot be written now (made read-only) is
    // not closed at all: the connection stays as it was. An open that fails is tried
    // again a few times; when it still fails the database stays closed, and the next
    // statement made on it tries once more (so the data set comes back once the cause is
    // gone; that is tried once).
    OpenStatus reopen(int attempts = 4);
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    void exec(std::string_view sql);
    bool tableExists(std::string_view name);
    bool indexExists(std::string_view name);
    bool integrityOk();

    // Scratch writes (the print buffer) give up durability for speed: committed, but
    // without waiting for the disk. The database stays consistent either way.
    class ScratchWrites {
    public:
        explicit ScratchWrites(Database& db);
        ~ScratchWrites();

    private:
        Database& db_;
    };

    // A statement kept prepared for the life of the connection, found by its text: the
    // table layer's reads and writes of one field of one table, made once per run
    // instead of once per cell. It comes reset; a caller that stops before the end of
    // its rows resets it again, so that no read stays open.
    Statement& prepared(const std::string& sql);

    sqlite3* handle() { return db_; }
    // Reports the last failure of this connection through `fail`.
    void failWith(int rc, const std::string& what);
    // Failures of this connection that the handler let go on (Retry): a transaction open
    // across one of them holds a half-made change and is not committed.
    std::uint64_t failuresPassed() const { return passed_; }

private:
    friend class Statement;
    OpenStatus openConnection(const std::filesystem::path& file, bool recover);
    void closeConnection();
    // A database left closed by a reopen that failed is opened again; answers isOpen().
    bool comeBack();
    sqlite3* db_ = nullptr;
    bool lost_ = false;  // closed by a reopen that failed, not by close()
    std::uint64_t passed_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Statement>> prepared_;
    std::unique_ptr<Statement> unprepared_;  // the last one that failed, never kept
    std::filesystem::path file_;
};

// The name and open flags for a connection that only reads `file`. With no journal of
// any kind beside it the file is read as unchangeable: no lock is taken (nor a shared
// memory file made), so the check of a file another connection holds goes ahead.
std::string readingName(const std::filesystem::path& file, int& flags);

// Whether the file and its folder may be written now (not made read-only, nor lying on
// a disk that is).
bool fileWritable(const std::filesystem::path& file);

// Whether the disk that holds `path` (a file or a folder) has almost no room left.
bool diskNearlyFull(const std::filesystem::path& path);

// A lock on a file beside the data set, held by the program for its whole run, across
// every close and reopen of the database: a second copy of the program checks it before
// it opens anything and is refused while the first runs. Released by release(), by the
// destructor or when the process ends (also when it is killed).
class ProgramLock {
public:
    enum class Result { Held, InUse, DiskFull, Failed };
    ProgramLock() = default;
    ~ProgramLock() { release(); }
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;
    // Takes the lock on `file` (made when missing), releasing one held on another file.
    Result take(const std::filesystem::path& file);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::filesystem::path file_;
};

// A multi-step write: commits when commit() is called, rolls back otherwise.
// Nested transactions become savepoints of the outer one. When a write inside it failed
// and the handler let the operation go on, commit() rolls everything back instead and
// reports that nothing of the change was kept (failno::NotSaved), so a Retry never
// leaves a change half made.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    std::string name_;
    std::uint64_t passedAtStart_;
    bool done_ = false;
};

// A multi-step write that is all or nothing also when the failure's handler would let
// the operation go on (Retry): SQLite may already have undone the write (a full disk),
// and the steps after the failure would then be kept one by one. So a failure during
// the write is shown as always and then abandons the whole write.
class WholeWrite {
public:
    explicit WholeWrite(Database& db) : tx_(db) {}
    WholeWrite(const WholeWrite&) = delete;
    WholeWrite& operator=(const WholeWrite&) = delete;
    void commit() { tx_.commit(); }

private:
    // Passes each failure on to the handler, then abandons the write.
    struct Watch {
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        FailureHandler previous;
    };
    Watch watch_;  // made before the transaction begins, so its failure is caught too
    Transaction tx_;
};

}  // namespace quelt
