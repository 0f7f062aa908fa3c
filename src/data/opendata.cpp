/*
 * Reopens the database file in place and turns each status other than Ok into a failure message
 * that tells the user which file is concerned.
 */
#include "data/opendata.h"

#include "data/failure.h"

namespace quelt {

void opendata(Database& db) {
    if (db.file().empty()) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    // Read before the reopen, so the messages do not depend on what a failed one leaves in file().
    const std::string name = db.file().filename().string();
    switch (db.reopen()) {
    case Database::OpenStatus::Ok: return;
    case Database::OpenStatus::DiskFull:
        return fail(failno::InputOutput, "เปิดแฟ้มฐานข้อมูล " + name +
                                             " อีกครั้งไม่ได้ เพราะดิสก์เต็ม ข้อมูลที่บันทึกแล้วยังอยู่ในแฟ้มครบ "
                                             "กรุณาลบแฟ้มที่ไม่ใช้ออกจากดิสก์นี้ให้มีที่ว่าง");
    case Database::OpenStatus::Missing: return fail(failno::CannotOpen, "ไม่พบแฟ้มฐานข้อมูล " + name);
    default: return fail(failno::CannotOpen, "เปิดแฟ้มฐานข้อมูล " + name + " อีกครั้งไม่ได้");
    }
}

}  // namespace quelt
