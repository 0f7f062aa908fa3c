/*
 * Keeps one SQLite file open under an exclusive lock and passes SQLite's errors on to fail.
 * Opening goes in steps: the file's bytes, its content on a read-only connection, then the
 * connection that writes. Statements and transactions hold a reference to the Database, which must
 * outlive them. failWith counts the failures that were let pass, and a Transaction compares that
 * count with the one at its start before it commits. A connection that reopen could not restore is
 * tried again by comeBack when the next statement is made or exec is called.
 */
#include "data/database.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "data/failure.h"
#include "data/schema.h"

namespace quelt {
namespace {

std::string utf8(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

using OpenStatus = Database::OpenStatus;

// What an SQLite condition met while opening says about the file; `otherwise` for the
// conditions that say nothing more precise.
OpenStatus classify(int code, OpenStatus otherwise) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return OpenStatus::InUse;
    case SQLITE_NOTADB: return OpenStatus::NotADatabase;
    case SQLITE_CORRUPT: return OpenStatus::Corrupt;
    case SQLITE_FULL: return OpenStatus::DiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return OpenStatus::Unreadable;
    default: break;
    }
    // These share the primary code SQLITE_IOERR with real read and write errors, so only the whole
    // extended code tells them apart.
    switch (code) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK: return OpenStatus::Unreadable;
    default: return otherwise;
    }
}

// The file as plain bytes: there, not empty, and an SQLite database by its header.
OpenStatus fileStatus(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return OpenStatus::Missing;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return OpenStatus::Unreadable;
    if (size == 0) return OpenStatus::Empty;
    std::ifstream in(file, std::ios::binary);
    if (!in) return OpenStatus::Unreadable;
    static constexpr char kMagic[16] = "SQLite format 3";  // with its closing zero byte
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (size < 100 || !in || std::memcmp(header, kMagic, sizeof kMagic) != 0) return OpenStatus::NotADatabase;
    return OpenStatus::Ok;
}

bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

std::filesystem::path beside(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file) += suffix;
}

}  // namespace

// The file for a reading connection. With no journal of any kind beside it the whole
// data set is in the file, which is then read as unchangeable: no lock and no shared
// memory file is made, so a check needs no room on the disk.
std::string readingName(const std::filesystem::path& file, int& flags) {
    flags = SQLITE_OPEN_READONLY;
    // A journal may hold pages that the file lacks or must get back, and an immutable connection
    // would pass over it; the plain name lets SQLite see it.
    if (present(beside(file, "-wal")) || present(beside(file, "-journal"))) return utf8(file);
    flags |= SQLITE_OPEN_URI;
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (const unsigned char c : utf8(std::filesystem::absolute(file))) {
        // Other bytes are written as % and two hex digits, so that a "?" or "#" in a folder name
        // does not end the path: a blank, 0x20, becomes "%20".
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

namespace {

// What a refusal says when the disk has no room: the disk, not the file, is the cause.
OpenStatus withDiskCause(OpenStatus s, const std::filesystem::path& file) {
    if (s == OpenStatus::Unreadable && diskNearlyFull(file)) return OpenStatus::DiskFull;
    return s;
}

// Soundness, then every table and index that start-up requires; reads only. `recover`
// says that a journal of an interrupted write must first be rolled back.
OpenStatus contentStatus(sqlite3* h, bool& recover) {
    recover = false;
    sqlite3_stmt* st = nullptr;
    bool sound = false;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sound = t && std::string_view(t) == "ok";
    } else {
        // rc still holds the result of the prepare, which may be Ok when the step failed, so the
        // code is taken from the connection before the statement is finalized.
        rc = sqlite3_extended_errcode(h);
    }
    sqlite3_finalize(st);
    // A read-only connection cannot roll a journal back. Ok together with `recover` means that
    // nothing has been checked yet: the caller must run this again on a connection that writes.
    if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY) {
        recover = true;
        return OpenStatus::Ok;
    }
    if (rc != SQLITE_OK) return classify(rc, OpenStatus::Corrupt);
    if (!sound) return OpenStatus::Corrupt;
    for (const RequiredItem& item : requiredItems()) {
        rc = sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_schema WHERE type=?1 AND name=?2", -1, &st, nullptr);
        if (rc != SQLITE_OK) return classify(sqlite3_extended_errcode(h), OpenStatus::Corrupt);
        sqlite3_bind_text(st, 1, item.isIndex ? "index" : "table", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, item.name.c_str(), -1, SQLITE_TRANSIENT);
        const bool there = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!there) return OpenStatus::MissingTables;
    }
    return OpenStatus::Ok;
}

// What SQLite sets aside during a statement (the pages a statement of a transaction
// changes, to undo it alone) stays in memory: a file for it costs a write a page, and it
// is gone after a crash either way.
void keepScratchInMemory(sqlite3* h) { sqlite3_exec(h, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr); }

}  // namespace

// ---- Statement ----------------------------------------------------------------------

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    if (!db.comeBack()) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    // On an error SQLite leaves stmt_ null. The other methods test for that and then do nothing,
    // or answer false, zero or empty, if the handler lets the operation go on.
    const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) db_.failWith(rc, {});
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int i, std::int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    return *this;
}

Statement& Statement::bind(int i, double v) {
    if (stmt_) sqlite3_bind_double(stmt_, i, v);
    return *this;
}

Statement& Statement::bind(int i, std::string_view v) {
    // An empty view may have no data at all; it still is an empty text, never NULL.
    if (stmt_) sqlite3_bind_text(stmt_, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int i, const Value& v) {
    if (!stmt_) return *this;
    if (std::holds_alternative<std::int64_t>(v)) return bind(i, std::get<std::int64_t>(v));
    if (std::holds_alternative<double>(v)) return bind(i, std::get<double>(v));
    if (std::holds_alternative<std::string>(v)) return bind(i, std::string_view(std::get<std::string>(v)));
    sqlite3_bind_null(stmt_, i);
    return *this;
}

bool Statement::step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reset before the report, so that the statement is no longer running while the failure is
    // handled. The false below then means the same to a caller as having no more rows.
    sqlite3_reset(stmt_);
    db_.failWith(rc, {});
    return false;
}

void Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // A reset alone keeps the bound values; cleared, a parameter that the next use leaves unbound
    // is NULL, not the value of the last use.
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int c) const { return stmt_ ? sqlite3_column_int64(stmt_, c) : 0; }
double Statement::real(int c) const { return stmt_ ? sqlite3_column_double(stmt_, c) : 0.0; }

std::string Statement::text(int c) const {
    if (!stmt_) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    // The length is asked after the text, because fetching the text may convert the value. With it
    // a text holding zero bytes comes whole; NULL comes as an empty text.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
}

Value Statement::value(int c) const {
    if (!stmt_) return {};
    switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_INTEGER: return integer(c);
    case SQLITE_FLOAT: return real(c);
    case SQLITE_NULL: return {};
    default: return text(c);
    }
}

// ---- HeldRows -----------------------------------------------------------------------

HeldRows::~HeldRows() {
    for (sqlite3_value* v : values_) sqlite3_value_free(v);
}

void HeldRows::hold(const Statement& st) {
    if (!st.stmt_) return;
    // One width serves all rows held, so each statement passed here must have the same number of
    // columns, or bind would find the wrong values.
    width_ = static_cast<size_t>(sqlite3_column_count(st.stmt_));
    // With the room made first, push_back cannot throw and lose a copy that nothing owns yet.
    values_.reserve(values_.size() + width_);
    for (int c = 0; c < static_cast<int>(width_); ++c) {
        // A column's value lasts only until the statement moves on, hence a copy, which the
        // destructor frees.
        sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(st.stmt_, c));
        if (!v) throw std::bad_alloc();
        values_.push_back(v);
    }
}

void HeldRows::bind(Statement& st, size_t row) const {
    if (!st.stmt_) return;
    // Rows lie one after the other: with 3 columns, row 2 and column 1 is values_[7], bound to
    // parameter 2, as parameters count from 1.
    for (size_t c = 0; c < width_; ++c)
        sqlite3_bind_value(st.stmt_, static_cast<int>(c + 1), values_[row * width_ + c]);
}

// ---- Database -----------------------------------------------------------------------

Database::~Database() { close(); }

void Database::failWith(int rc, const std::string& what) {
    int code = rc;
    int systemErrno = 0;
    if (db_) {
        const int ext = sqlite3_extended_errcode(db_);
        // The connection's extended code says more, but is used only when its low byte agrees with
        // rc; otherwise it belongs to another call. For rc 10 a code of 778 is taken, as 778 &
        // 0xff is 10.
        if ((ext & 0xff) == (rc & 0xff)) code = ext;
        systemErrno = sqlite3_system_errno(db_);
    }
    Failure f = failureForSqlite(code, what, systemErrno);
    fail(f.number, std::move(f.text));
    // Reached only when fail returns, that is, when the operation was allowed to go on;
    // Transaction::commit then refuses.
    ++passed_;
}

Database::OpenStatus Database::tryOpen(const std::filesystem::path& file) {
    close();
    // First the file as plain bytes, then its content on a connection that cannot write.
    if (const OpenStatus s = fileStatus(file); s != OpenStatus::Ok) return s;
    sqlite3* h = nullptr;
    bool recover = false;
    int flags = 0;
    const std::string name = readingName(file, flags);
    const int rc = sqlite3_open_v2(name.c_str(), &h, flags, nullptr);
    const OpenStatus checked = rc == SQLITE_OK ? contentStatus(h, recover) : classify(rc, OpenStatus::Unreadable);
    // Closed before the writing connection opens, whose exclusive lock would otherwise meet this
    // one's. A failed open may leave a handle as well, and closing a null one does nothing.
    sqlite3_close(h);
    if (checked != OpenStatus::Ok) return withDiskCause(checked, file);
    return withDiskCause(openConnection(file, recover), file);
}

Database::OpenStatus Database::openConnection(const std::filesystem::path& file, bool recover) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(utf8(file).c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    auto refuse = [&](OpenStatus s) {
        sqlite3_close(h);
        return s;
    };
    if (rc != SQLITE_OK) return refuse(classify(rc, OpenStatus::Unreadable));
    // Exclusive for the whole run: the lock is taken by the first access and kept.
    rc = sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return refuse(classify(rc, OpenStatus::Unreadable));
    if (recover) {
        // Only a writing connection rolls an interrupted write back; it is checked again
        // once that is done, still before the file is switched to WAL.
        const OpenStatus s = contentStatus(h, recover);
        // If `recover` is set again, even the writing connection could not deal with the journal,
        // and the file is refused.
        if (s != OpenStatus::Ok || recover) return refuse(recover ? OpenStatus::Unreadable : s);
    }
    // The exclusive transaction takes the lock now, so a file in use elsewhere is noticed here and
    // not at the first write. With the exclusive mode set before WAL is first used, SQLite keeps
    // the WAL index in its own memory and needs no shared memory file.
    rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return refuse(classify(rc, OpenStatus::Unreadable));
    keepScratchInMemory(h);
    // A file that may be read but not written opens read-only without a word.
    if (sqlite3_db_readonly(h, "main") == 1) return refuse(OpenStatus::Unreadable);
    db_ = h;
    file_ = file;
    lost_ = false;
    return OpenStatus::Ok;
}

Database::OpenStatus Database::reopen(int attempts) {
    if (file_.empty()) return OpenStatus::Missing;
    // Where the file or its folder cannot be written, a new connection would be refused, so the
    // working one is not given up for it.
    if (db_ && !fileWritable(file_)) return OpenStatus::Ok;  // kept as it was
    closeConnection();
    OpenStatus s = OpenStatus::Unreadable;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The first try is immediate and the waits grow: four attempts pause for 100, 200 and 300
        // ms.
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        if (fileStatus(file_) == OpenStatus::Missing) {
            s = OpenStatus::Missing;
            continue;
        }
        s = withDiskCause(openConnection(file_, false), file_);
        if (s == OpenStatus::Ok) return s;
    }
    lost_ = true;
    return s;
}

bool Database::comeBack() {
    // Only a connection that reopen gave up is tried again, once and without waiting. close clears
    // lost_, so a database closed on purpose stays closed.
    if (!db_ && lost_) reopen(1);
    return db_ != nullptr;
}

void Database::open(const std::filesystem::path& file) {
    const std::string name = utf8(file.filename());
    switch (tryOpen(file)) {
    case OpenStatus::Ok: return;
    case OpenStatus::Missing: return fail(failno::CannotOpen, "ไม่พบแฟ้มฐานข้อมูล " + name);
    case OpenStatus::InUse: return fail(failno::InUse, "แฟ้มฐานข้อมูล " + name + " ถูกใช้งานอยู่");
    case OpenStatus::NotADatabase:
    case OpenStatus::Corrupt:
    case OpenStatus::Empty:
        return fail(failno::Corrupt, "แฟ้มฐานข้อมูล " + name + " เสียหาย กรุณาเรียกใช้ข้อมูลสำรองแล้วเริ่มโปรแกรมใหม่");
    case OpenStatus::MissingTables:
        return fail(failno::NoSuchTable, "ขาดแฟ้มฐานข้อมูลบางแฟ้มใน " + name + " กรุณาเรียกใช้ข้อมูลสำรองแล้วเริ่มโปรแกรมใหม่");
    case OpenStatus::Unreadable: return fail(failno::CannotOpen, "เปิดแฟ้มฐานข้อมูล " + name + " ไม่ได้");
    case OpenStatus::DiskFull:
        return fail(failno::InputOutput,
                    "เปิดแฟ้มฐานข้อมูล " + name + " ไม่ได้ เพราะดิสก์เต็ม แฟ้มยังอยู่ครบ กรุณาลบแฟ้มที่ไม่ใช้ออกให้มีที่ว่างแล้วลองใหม่");
    }
}

void Database::create(const std::filesystem::path& file) {
    close();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        fail(failno::FolderExists, "มีแฟ้ม " + utf8(file.filename()) + " อยู่แล้ว");
        return;
    }
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(utf8(file).c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(h);
        fail(failno::CannotOpen, "สร้างแฟ้มฐานข้อมูล " + utf8(file.filename()) + " ไม่ได้");
        return;
    }
    db_ = h;
    file_ = file;
    exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    keepScratchInMemory(h);
}

void Database::close() {
    lost_ = false;
    closeConnection();
}

void Database::closeConnection() {
    if (!db_) return;
    prepared_.clear();  // a statement left open would keep the file locked
    unprepared_.reset();
    // Statements held outside the cache may still be alive; this form then puts the real closing
    // off until the last is finalized, where sqlite3_close would refuse.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::exec(std::string_view sql) {
    if (!comeBack()) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    // sqlite3_exec reads up to a zero byte, which a view need not have.
    const std::string s(sql);
    const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failWith(rc, {});
}

Statement& Database::prepared(const std::string& sql) {
    // The same text gives the same statement, reset: a caller still stepping through it would lose
    // its place. References last until the connection is closed.
    if (auto it = prepared_.find(sql); it != prepared_.end()) {
        it->second->reset();
        return *it->second;
    }
    auto st = std::make_unique<Statement>(*this, sql);
    // A failed statement is not cached, so the next call prepares it anew. unprepared_ owns it
    // meanwhile, until another failure takes its place.
    if (!st->ok()) {
        unprepared_ = std::move(st);
        return *unprepared_;
    }
    return *prepared_.emplace(sql, std::move(st)).first->second;
}

bool Database::tableExists(std::string_view name) {
    Statement st(*this, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    st.bind(1, name);
    return st.step();
}

bool Database::indexExists(std::string_view name) {
    Statement st(*this, "SELECT 1 FROM sqlite_schema WHERE type='index' AND name=?1");
    st.bind(1, name);
    return st.step();
}

bool Database::integrityOk() {
    Statement st(*this, "PRAGMA integrity_check");
    return st.step() && st.text(0) == "ok";
}

// Under WAL this level leaves out the sync at each commit: a power cut may lose the last commits
// but does not damage the file. SQLite refuses the change inside a transaction, so this object
// must be made before one begins.
Database::ScratchWrites::ScratchWrites(Database& db) : db_(db) { db_.exec("PRAGMA synchronous=NORMAL"); }

Database::ScratchWrites::~ScratchWrites() {
    // Straight to SQLite, since exec could report a failure and a destructor must not throw.
    if (db_.isOpen()) sqlite3_exec(db_.handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

bool fileWritable(const std::filesystem::path& file) {
#ifdef _WIN32
    (void)file;
    return true;
#else
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
#endif
}

bool diskNearlyFull(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path p = path;
    if (!std::filesystem::is_directory(p, ec)) p = p.has_parent_path() ? p.parent_path() : ".";
    const auto room = std::filesystem::space(p, ec);
    // Less than 1 MiB counts as nearly full. If the room cannot be found out the answer is no, so
    // the disk is not blamed on a guess.
    return !ec && room.available < 1024 * 1024;
}

// ---- ProgramLock --------------------------------------------------------------------

ProgramLock::Result ProgramLock::take(const std::filesystem::path& file) {
    // The same file is not opened twice, as the second open would meet the lock of the first. For
    // another file the old lock goes first, so nothing is held if the new one fails.
    if (fd_ >= 0 && file == file_) return Result::Held;
    release();
#ifdef _WIN32
    file_ = file;
    return Result::Held;
#else
    // A lock of the open file itself, which every open of the file in any process
    // (this one too) meets, and which a child made by fork shares with its parent.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOSPC || diskNearlyFull(file) ? Result::DiskFull : Result::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? Result::InUse : Result::Failed;
    }
    fd_ = fd;
    file_ = file;
    return Result::Held;
#endif
}

void ProgramLock::release() {
#ifndef _WIN32
    // Closing gives the lock up, unless a forked child still shares this open file. The file
    // itself stays on the disk.
    if (fd_ >= 0) ::close(fd_);
#endif
    fd_ = -1;
    file_.clear();
}

// ---- Transaction --------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db), passedAtStart_(db.failuresPassed()) {
    // Savepoints nest where BEGIN does not, and a name of its own lets each transaction undo just
    // its part. The failure count was read before the SAVEPOINT, so a failure there also stops the
    // commit.
    static std::atomic<unsigned> counter{0};
    name_ = "q" + std::to_string(++counter);
    db_.exec("SAVEPOINT " + name_);
}

Transaction::~Transaction() {
    if (done_ || !db_.isOpen()) return;
    // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE then takes it
    // away.
    const std::string sql = "ROLLBACK TO " + name_ + "; RELEASE " + name_;
    sqlite3_exec(db_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    // A failure let pass since the start may mean a missing write, so nothing is kept: with a
    // count of 2 at the start and 3 now, all is undone.
    if (db_.failuresPassed() != passedAtStart_) {
        const std::string sql = "ROLLBACK TO " + name_ + "; RELEASE " + name_;
        sqlite3_exec(db_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
        // Set before the report and the throw, so that the destructor does not roll back to a
        // savepoint already gone.
        done_ = true;
        Failure f{failno::NotSaved, kNotSavedText};
        fail(f.number, f.text);
        // Thrown even if fail returns, so a caller cannot go on as if the data were saved.
        throw OperationAbandoned(std::move(f));
    }
    // Releasing the outermost savepoint commits; an inner one only joins the transaction around
    // it, which may still be undone. Should exec throw, done_ is still false and the destructor
    // rolls back.
    db_.exec("RELEASE " + name_);
    done_ = true;
}

// ---- WholeWrite ---------------------------------------------------------------------

WholeWrite::Watch::Watch()
    : previous(setFailureHandler([this](const Failure& f) {
          // The earlier handler is still told of the failure, but its reply is dropped: while the
          // watch lasts the answer is Abandon, so a failure cannot be let pass in the middle of a
          // write.
          if (previous) previous(f);
          return FailureReply::Abandon;
      })) {}

// Puts the earlier handler back, so nested watches must end in the reverse order of their start.
WholeWrite::Watch::~Watch() { setFailureHandler(std::move(previous)); }

}  // namespace quelt
