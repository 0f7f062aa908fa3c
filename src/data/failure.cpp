/*
 * Passes failures to the one installed handler and turns SQLite result codes into the program's
 * own numbers and texts. The handler's answer decides whether fail returns or throws, and without
 * a handler it throws.
 */
#include "data/failure.h"

#include <sqlite3.h>

#include <cerrno>
#include <utility>

namespace quelt {
namespace {
// Made on first use, so a handler can be installed even while other static objects are still being
// constructed.
FailureHandler& installed() {
    static FailureHandler handler;
    return handler;
}
}  // namespace

FailureHandler setFailureHandler(FailureHandler handler) { return std::exchange(installed(), std::move(handler)); }

void fail(int number, std::string text) {
    Failure f{number, std::move(text)};
    FailureReply reply = FailureReply::Abandon;
    if (auto& h = installed()) reply = h(f);
    if (reply == FailureReply::Abandon) throw OperationAbandoned(std::move(f));
}

Failure failureForSqlite(int code, const std::string& what, int systemErrno) {
    const std::string on = what.empty() ? std::string() : " (" + what + ")";
    const bool refusedBySystem = systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS;
    const Failure readOnly{failno::ReadOnly, "เขียนแฟ้มฐานข้อมูลไม่ได้ เพราะแฟ้มหรือโฟลเดอร์ของโปรแกรมเป็นแบบอ่านอย่างเดียว" + on};
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {failno::InUse, "ฐานข้อมูลถูกใช้งานโดยโปรแกรมอื่นอยู่" + on};
    case SQLITE_CANTOPEN:
        // On an open database: a journal or temporary file that may not be created.
        if (refusedBySystem) return readOnly;
        return {failno::CannotOpen, "เปิดแฟ้มฐานข้อมูลไม่ได้" + on};
    case SQLITE_IOERR:
        // A write the system refused can arrive as a plain I/O error; the errno tells it from a
        // full disk. An unknown errno, 0, falls through to the general text.
        if (refusedBySystem) return readOnly;
        [[fallthrough]];
    case SQLITE_FULL: return {failno::InputOutput, "อ่านหรือเขียนแฟ้มข้อมูลไม่ได้ หรือเนื้อที่ในดิสก์เต็ม" + on};
    case SQLITE_READONLY:
    case SQLITE_PERM: return readOnly;
    case SQLITE_AUTH: return {failno::FileInUse, "ไม่มีสิทธิ์เขียนแฟ้มฐานข้อมูล" + on};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return {failno::Corrupt, "แฟ้มฐานข้อมูลเสียหาย กรุณาเรียกใช้ข้อมูลสำรองแล้วเริ่มโปรแกรมใหม่" + on};
    default: return {failno::DataError, "การทำงานกับฐานข้อมูลผิดพลาด" + on + " กรุณาลองใหม่ ถ้ายังผิดพลาดอีกให้เรียกใช้ข้อมูลสำรอง"};
    }
}

}  // namespace quelt
