/*
 * Describes one chart of two groups by naming the result fields that hold each mean and its S.D.,
 * before and after.
 */
#include "methods/experimental/charts.h"

namespace quelt {

std::vector<chart::Chart> twoGroupCharts(const results::Document& doc) {
    return {chart::meansChart(doc, "คะแนนเฉลี่ยของกลุ่มควบคุมและกลุ่มทดลอง", {"ก่อนเรียน", "หลังเรียน"},
                              {{"กลุ่มควบคุม", {{"Lbmean1Pre", "Lbsd1Pre"}, {"Lbmean1Post", "Lbsd1Post"}}},
                               {"กลุ่มทดลอง", {{"Lbmean2Pre", "Lbsd2Pre"}, {"Lbmean2Post", "Lbsd2Post"}}}})};
}

}  // namespace quelt
