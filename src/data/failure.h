#pragma once
// Failures of the data layer and of the computations.
//
// A failure is reported where it happens, as a number and a Thai text, to the one
// installed handler. The handler answers whether the operation under way is abandoned
// (then `fail` throws OperationAbandoned, which the event dispatch catches) or goes on
// with its next step (then `fail` returns).
#include <exception>
#include <functional>
#include <string>

namespace quelt {

struct Failure {
    int number = 0;
    std::string text;  // UTF-8, Thai, says what went wrong and what to do
};

enum class FailureReply { Abandon, Continue };

class OperationAbandoned : public std::exception {
public:
    explicit OperationAbandoned(Failure f) : failure_(std::move(f)) {}
    const char* what() const noexcept override { return failure_.text.c_str(); }
    const Failure& failure() const { return failure_; }

private:
    Failure failure_;
};

using FailureHandler = std::function<FailureReply(const Failure&)>;

// Installs the handler and returns the one it replaces. With no handler installed
// every failure abandons the operation.
FailureHandler setFailureHandler(FailureHandler handler);

// Reports a failure. Returns only when the handler answers Continue.
void fail(int number, std::string text);

// The failure numbers the error handler has a row for, and those of the program's own
// conditions that have none (they show as "number text" with Retry and Cancel).
namespace failno {
inline constexpr int NoSuchTable = 1;         // a table of the data set is missing
inline constexpr int CannotOpen = 52;         // the database file cannot be opened
inline constexpr int FileInUse = 108;         // a data file cannot be written, in use
inline constexpr int RecordInUse = 109;       // a record cannot be written, in use
inline constexpr int NetworkShare = 111;      // the server does not share the drive fully
inline constexpr int BadName = 202;           // drive, folder or file name not valid
inline constexpr int InputOutput = 1002;      // input/output failure, disk full
inline constexpr int ReadFailure = 1104;      // a read failure (CD-ROM)
inline constexpr int InUse = 1705;            // another user is using the data file
inline constexpr int CannotOpenDb = 1881;     // the database file cannot be opened
inline constexpr int MissingReport = 1923;    // a screen or a report template is missing
inline constexpr int FolderExists = 1961;     // the folder to be created exists already
inline constexpr int InUse2 = 2005;           // another user is using the data file
inline constexpr int Corrupt = 2091;          // the data file is damaged
inline constexpr int Computation = 1307;      // a computation cannot be carried out
inline constexpr int ValueOutOfRange = 1310;  // a stored value outside its column's range
inline constexpr int Printer = 1958;          // no printer, or the printer failed
inline constexpr int DataError = 1526;        // any other failure of the table store
inline constexpr int ReadOnly = 1530;         // the data set cannot be written: read-only
                                              // file or program folder, no permission
inline constexpr int NotSaved = 1531;         // a change rolled back whole after a write of
                                              // it failed and Retry let it go on
}  // namespace failno

inline constexpr const char* kNotSavedText =
    "การเปลี่ยนแปลงครั้งนี้ไม่ได้บันทึก เพราะบันทึกข้อมูลบางส่วนไม่สำเร็จ "
    "ข้อมูลยังเป็นเหมือนก่อนการเปลี่ยนแปลง กรุณาทำรายการนี้ใหม่อีกครั้ง";

// Maps an SQLite result code (primary or extended) to a failure number and its text;
// `systemErrno` is the operating system's error number behind it, 0 when unknown.
Failure failureForSqlite(int sqliteCode, const std::string& what, int systemErrno = 0);

}  // namespace quelt
