#include "data/database.h"

#include <sqlite3.h>

#include <atomic>

#include "data/failure.h"

namespace quelt {
namespace {

std::string utf8(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

// ---- Statement ----------------------------------------------------------------------

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    if (!db.isOpen()) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                      &stmt_, nullptr);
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
    sqlite3_reset(stmt_);
    db_.failWith(rc, {});
    return false;
}

void Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int c) const { return stmt_ ? sqlite3_column_int64(stmt_, c) : 0; }
double Statement::real(int c) const { return stmt_ ? sqlite3_column_double(stmt_, c) : 0.0; }

std::string Statement::text(int c) const {
    if (!stmt_) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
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

// ---- Database -----------------------------------------------------------------------

Database::~Database() { close(); }

void Database::failWith(int rc, const std::string& what) {
    int code = rc;
    if (db_) {
        const int ext = sqlite3_extended_errcode(db_);
        if ((ext & 0xff) == (rc & 0xff)) code = ext;
    }
    Failure f = failureForSqlite(code, what);
    fail(f.number, std::move(f.text));
}

Database::OpenStatus Database::tryOpen(const std::filesystem::path& file) {
    close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return OpenStatus::Missing;
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(utf8(file).c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    auto classify = [&](int code) {
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenStatus::InUse;
        case SQLITE_NOTADB: return OpenStatus::NotADatabase;
        case SQLITE_CORRUPT: return OpenStatus::Corrupt;
        default: return OpenStatus::Unreadable;
        }
    };
    if (rc != SQLITE_OK) {
        sqlite3_close(h);
        return classify(rc);
    }
    // Exclusive for the whole run: the lock is taken by the first access and kept.
    const char* setup =
        "PRAGMA locking_mode=EXCLUSIVE;"
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "BEGIN EXCLUSIVE; COMMIT;";
    rc = sqlite3_exec(h, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(h);
        return classify(rc);
    }
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr);
    bool sound = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
                 std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (rc == SQLITE_OK && !sound) rc = sqlite3_errcode(h);
    sqlite3_finalize(st);
    if (!sound) {
        sqlite3_close(h);
        const auto s = classify(rc);
        return s == OpenStatus::Unreadable ? OpenStatus::Corrupt : s;
    }
    db_ = h;
    file_ = file;
    return OpenStatus::Ok;
}

void Database::open(const std::filesystem::path& file) {
    const std::string name = utf8(file.filename());
    switch (tryOpen(file)) {
    case OpenStatus::Ok: return;
    case OpenStatus::Missing:
        return fail(failno::CannotOpen, "ไม่พบแฟ้มฐานข้อมูล " + name);
    case OpenStatus::InUse:
        return fail(failno::InUse, "แฟ้มฐานข้อมูล " + name + " ถูกใช้งานอยู่");
    case OpenStatus::NotADatabase:
    case OpenStatus::Corrupt:
        return fail(failno::Corrupt, "แฟ้มฐานข้อมูล " + name +
                                         " เสียหาย กรุณาเรียกใช้ข้อมูลสำรองแล้วเริ่มโปรแกรมใหม่");
    case OpenStatus::Unreadable:
        return fail(failno::CannotOpen, "เปิดแฟ้มฐานข้อมูล " + name + " ไม่ได้");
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
    const int rc = sqlite3_open_v2(utf8(file).c_str(), &h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(h);
        fail(failno::CannotOpen, "สร้างแฟ้มฐานข้อมูล " + utf8(file.filename()) + " ไม่ได้");
        return;
    }
    db_ = h;
    file_ = file;
    exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
}

void Database::close() {
    if (!db_) return;
    prepared_.clear();  // a statement left open would keep the file locked
    unprepared_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::exec(std::string_view sql) {
    if (!db_) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    const std::string s(sql);
    const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failWith(rc, {});
}

Statement& Database::prepared(const std::string& sql) {
    if (auto it = prepared_.find(sql); it != prepared_.end()) {
        it->second->reset();
        return *it->second;
    }
    auto st = std::make_unique<Statement>(*this, sql);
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

Database::ScratchWrites::ScratchWrites(Database& db) : db_(db) {
    db_.exec("PRAGMA synchronous=NORMAL");
}

Database::ScratchWrites::~ScratchWrites() {
    if (db_.isOpen()) sqlite3_exec(db_.handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

// ---- Transaction --------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    static std::atomic<unsigned> counter{0};
    name_ = "q" + std::to_string(++counter);
    db_.exec("SAVEPOINT " + name_);
}

Transaction::~Transaction() {
    if (done_ || !db_.isOpen()) return;
    const std::string sql = "ROLLBACK TO " + name_ + "; RELEASE " + name_;
    sqlite3_exec(db_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("RELEASE " + name_);
    done_ = true;
}

// ---- WholeWrite ---------------------------------------------------------------------

WholeWrite::Watch::Watch()
    : previous(setFailureHandler([this](const Failure& f) {
          if (previous) previous(f);
          return FailureReply::Abandon;
      })) {}

WholeWrite::Watch::~Watch() { setFailureHandler(std::move(previous)); }

}  // namespace quelt
