#include "methods/experimental/single_group.h"

#include "data/critical_t.h"

namespace quelt {

const std::string& SingleGroupChain::conclusionFor(const std::string& marker) const {
    if (marker == kMarker01) return conclusion01;
    if (marker == kMarker05) return conclusion05;
    return conclusionNS;
}

const SingleGroupChain& singleGroupChain() {
    static const SingleGroupChain c{
        301,
        "fgr1_",
        "วิจัยเชิงทดลอง / โดยใช้กลุ่มเดียว",
        "เมนู โดยใช้กลุ่มทดลอง 1 กลุ่ม",
        "stat1gr",
        "s1nstudent",
        "s1fullscore",
        1000,
        "กำหนดได้ 1-1000 คะแนน",
        "คะแนนก่อนเรียนและหลังเรียน",
        "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน",
        "สูตรสถิติและการหาค่าสถิติ",
        "ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน",
        "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
        "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
        "ผลสัมฤทธิ์ทางการเรียนหลังเรียนและก่อนเรียน ไม่แตกต่างกัน",
    };
    return c;
}

const SingleGroupChain& attitudeChain() {
    static const SingleGroupChain c{
        403,
        "fbe_",
        "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน) รายฉบับ",
        "เมนู เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)รายฉบับ",
        "befi",
        "befinstudent",
        "befifullscore",
        500,
        "กำหนดได้ 1-500 คะแนน",
        "คะแนนรวมก่อนเรียนและหลังเรียนจากแบบสอบถาม",
        "ตารางแสดง ข้อมูลแสดงเจตคติก่อนเรียนและหลังเรียน",
        "สูตรสถิติและการหาค่าสถิติ",
        "ตารางแสดง ผลการเปรียบเทียบเจตคติก่อนเรียนและหลังเรียน",
        "เจตคติหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
        "เจตคติหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
        "เจตคติหลังเรียนและก่อนเรียน ไม่แตกต่างกัน",
    };
    return c;
}

const DataTableLayout& singleGroupLayout() {
    static const DataTableLayout layout{
        {"idno", "pre", "pos"},
        [](const std::vector<std::int64_t>& r) {
            const std::int64_t x1 = r[1], x2 = r[2], d = x2 - x1;
            return std::vector<std::int64_t>{r[0], x1, x1 * x1, x2, x2 * x2, d, d * d};
        },
        {5, 4, 7, 4, 7, 5, 7},
    };
    return layout;
}

}  // namespace quelt
