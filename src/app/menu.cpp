#include "app/menu.h"

#include <QHash>

#include "app/errhnd.h"
#include "framework/help.h"
#include "app/mainwindow.h"
#include "framework/platform.h"
#include "app/screens.h"
#include "methods/validity_reliability/item_analysis_chain.h"

namespace quelt::ui {
namespace {

MenuEntry wm(const QString& text, int code) { return {EntryKind::Wmenu, text, code}; }
MenuEntry help(const QString& text, const QString& topic, bool idle = true) {
    return {EntryKind::Help, text, 0, topic, idle};
}
MenuEntry proc(const QString& text, const QString& name, bool idle = true) {
    return {EntryKind::Procedure, text, 0, name, idle};
}
// The entry of a chain described in the methods: its own text and code.
MenuEntry wm(const ItemAnalysisChain& c) { return wm(QString::fromStdString(c.menuEntry), c.code); }
MenuEntry sep() { return {EntryKind::Separator, {}}; }
MenuEntry sub(const QString& text, std::vector<MenuEntry> children, bool idle = true) {
    return {EntryKind::Menu, text, 0, {}, idle, std::move(children)};
}

QHash<int, std::function<void()>>& chains() {
    static QHash<int, std::function<void()>> c;
    return c;
}
QHash<QString, std::function<void()>>& procedures() {
    static QHash<QString, std::function<void()>> p;
    return p;
}

// The toolbar's buttons (help excepted) are off while `work` runs.
void toolbarOffDuring(const std::function<void()>& work) {
    MainWindow* w = mainWindow();
    if (w) w->enatool(false);
    struct Restore {
        MainWindow* w;
        ~Restore() {
            if (w && mainWindow()) w->enatool(true);
        }
    } restore{w};
    work();
}

void notYetAvailable() {
    showMessage({QMessageBox::Information, QStringLiteral(" "),
                 QStringLiteral("งานส่วนนี้ยังไม่เปิดให้ใช้ในรุ่นนี้ ใช้งานส่วนอื่นของโปรแกรมได้ตามปกติ"), QMessageBox::Ok});
}

}  // namespace

const std::vector<MenuDef>& menuBarDef() {
    static const std::vector<MenuDef> def = {
        {"จัดการระบบ",
         "Alt+F",
         {wm("กำหนดภาพพื้นจอภาพ", 102), sep(), proc("กระชับข้อมูล/เรียงลำดับใหม่", "delrein"), sep(),
          proc("สำรองข้อมูล", "fbackup"), sep(), proc("เรียกใช้ข้อมูลสำรอง", "frestore"), sep(),
          proc("จบการทำงาน", "end", false)}},
        {"ประสิทธิภาพเครื่องมือ",
         "Alt+B",
         {sub("ประสิทธิภาพ แบบทดสอบ",
              {help("ความเป็นปรนัย (Objectivity)", "เมนูหลัก ประสิทธิภาพเครื่องมือ"),
               sub("ความตรง (Validity)", {wm("ดัชนี IOC , IOA", 201)}),
               sub("ความเชื่อมั่น (Reliability)",
                   {wm("ใช้วิธีสอบซ้ำ (Test-Retest)", 202), wm("ใช้แบบทดสอบคู่ขนาน (Equivalence forms)", 203),
                    wm("ใช้วิธีแบ่งครึ่ง (Split-Half)", 204),
                    help("ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-20)", "เมนู ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-20)"),
                    wm("ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-21)", 205), wm(scaleAnalysisChain())}),
               help("ความยากง่าย (Difficulty)", "เมนู ความยากง่าย (Difficulty)"),
               help("อำนาจจำแนก (Discrimination)", "เมนู อำนาจจำแนก (Discrimination)"), wm(testAnalysisChain())},
              false),
          sep(), wm("ประสิทธิภาพ แผน/สื่อ/ชุดฝึก ฯลฯ", 206)}},
        {"วิจัยเชิงทดลอง", "Alt+S", {wm("โดยใช้กลุ่มเดียว", 301), sep(), wm("โดยใช้กลุ่มควบคุมและกลุ่มทดลอง", 302)}},
        {"วิจัยเชิงบรรยาย",
         "Alt+X",
         {wm("สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)", 401), wm("สถิติรายข้อ (กลุ่มตัวอย่างเป็นอิสระแก่กัน)", 402), sep(),
          wm("เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)", 403),
          wm("เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างเป็นอิสระแก่กัน)", 404)}},
        {"วิธีใช้",
         "Alt+H",
         {{EntryKind::Help, "วิธีใช้", 0, "เนื้อหา", false, {}, "F1"},
          proc("แสดง/ไม่แสดง แถบเครื่องมือ", "sh_tool", false),
          proc("เกี่ยวกับโปรแกรมQuelt", "fprog")}},
    };
    return def;
}

const std::vector<ToolDef>& toolbarDef() {
    static const std::vector<ToolDef> def = {
        {"cd2", "a10.bmp", "ดัชนี IOC,IOA", 201, {}},
        {"cd3", "a11.bmp", "ความเชื่อมั่น/วิธีสอบซ้ำ", 202, {}},
        {"cd4", "a12.bmp", "ความเชื่อมั่น/แบบทดสอบคู่ขนาน", 203, {}},
        {"Cd5", "a13.bmp", "ความเชื่อมั่น/วิธีแบ่งครึ่ง", 204, {}},
        {"cd6", "a14.bmp", "ความเชื่อมั่น/วิธีของคูเดอร์ริชาร์ดสัน (KR-21)", 205, {}},
        {"cd7", "a15.bmp", "ประสิทธิภาพ แผน/สื้อ/ชุดฝึกฯลฯ", 206, {}},
        {"cd8", "a16.bmp", "วิจัยเชิงทดลอง/ใช้กลุ่มเดียว", 301, {}},
        {"cd9", "a17.bmp", "วิจัยเชิงทดลอง/ใช้กลุ่มควบคุมและกลุ่มทดลอง", 302, {}},
        {"cd10", "a18.bmp", "วิจัยเชิงบรรยาย/สถิติรายข้อ(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)", 401, {}},
        {"cd11", "a19.bmp", "วิจัยเชิงบรรยาย/สถิติรายข้อ(กลุ่มตัวอย่างเป็นอิสระแก่กัน)", 402, {}},
        {"cd12", "a20.bmp", "วิจัยเชิงบรรยาย/เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)", 403, {}},
        {"cd13", "a21.bmp", "วิจัยเชิงบรรยาย/เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างเป็นอิสระแก่กัน)", 404, {}},
        {"cd14", "cd23.bmp", "เครื่องคิดเลข", 0, "calculator"},
        {"cd15", "cd24.bmp", "ปฏิทิน-ไดอารี่", 0, "calendar"},
        {"cd16", "cd25.bmp", "วิธีใช้", 0, "help"},
    };
    return def;
}

void registerChain(int code, std::function<void()> open) { chains().insert(code, std::move(open)); }

void registerChains(const std::vector<ChainOpener>& list) {
    for (const ChainOpener& c : list) registerChain(c.code, [open = c.open] { toolbarOffDuring(open); });
}
void registerProcedure(const QString& name, std::function<void()> run) { procedures().insert(name, std::move(run)); }

void openChain(int code) {
    const auto it = chains().constFind(code);
    if (it != chains().constEnd()) {
        it.value()();
        return;
    }
    for (const MenuDef& m : menuBarDef()) {
        std::function<bool(const std::vector<MenuEntry>&)> known = [&](const std::vector<MenuEntry>& es) {
            for (const MenuEntry& e : es)
                if ((e.kind == EntryKind::Wmenu && e.code == code) || known(e.children)) return true;
            return false;
        };
        if (known(m.entries)) return notYetAvailable();
    }
    // A code the menu does not know opens nothing.
}

void wmenu(int code) {
    toolbarOffDuring([code] { openChain(code); });
}

void runProcedure(const QString& name) {
    const auto it = procedures().constFind(name);
    if (it != procedures().constEnd()) return it.value()();
    if (name == "sh_tool") {
        if (MainWindow* w = mainWindow()) w->sh_tool();
        return;
    }
    if (name == "end") return end();
    if (name == "fprog") {
        AboutScreen about(mainWindow());
        about.run();
        return;
    }
    if (name == "calculator") return startCalculator();
    if (name == "calendar") return startCalendar();
    if (name == "help") return showHelp(QStringLiteral("เนื้อหา"));
    notYetAvailable();
}

}  // namespace quelt::ui
