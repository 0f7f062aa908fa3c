#include "framework/guarded.h"

#include <new>

#include "data/failure.h"

namespace quelt::ui {
namespace {

// Tells the failure handler; the operation ends here whatever it answers.
void report(int number, const char* text) {
    try {
        fail(number, text);
    } catch (const OperationAbandoned&) {}
}

}  // namespace

void guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const OperationAbandoned&) {
        // The handler has shown the failure; the operation ends here.
    } catch (const std::bad_alloc&) {
        report(failno::InputOutput, "หน่วยความจำไม่พอ กรุณาปิดโปรแกรมอื่นแล้วลองใหม่");
    } catch (const std::exception&) {
        report(failno::DataError, "การทำงานผิดพลาด กรุณาลองใหม่อีกครั้ง");
    }
}

}  // namespace quelt::ui
