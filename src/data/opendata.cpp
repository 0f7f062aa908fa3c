#include "data/opendata.h"

#include "data/failure.h"

namespace quelt {

void opendata(Database& db) {
    const std::filesystem::path file = db.file();  // a copy: opening replaces it
    if (file.empty()) {
        fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
        return;
    }
    db.close();
    db.open(file);
}

}  // namespace quelt
