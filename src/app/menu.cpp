/*
 * Defines the menu bar and toolbar as data and leads their entries to actions. withChains inserts
 * registered chains into the shell's fixed menus; both tables are built on first use and then
 * kept. A click arrives as a code in openChain or a name in runProcedure, which look among the
 * registered openers first. Names then fall back to built-in actions, and menu entries without an
 * opener to a not-yet-available message. toolbarOffDuring disables the toolbar while a chain runs.
 */
#include "app/menu.h"

#include <QHash>
#include <algorithm>

#include "app/errhnd.h"
#include "framework/help.h"
#include "app/mainwindow.h"
#include "framework/platform.h"
#include "app/screens.h"
#include "methods/registry.h"

namespace quelt::ui {
namespace {

MenuEntry wm(const QString& text, int code) { return {EntryKind::Wmenu, text, code}; }
MenuEntry help(const QString& text, const QString& topic, bool idle = true) {
    return {EntryKind::Help, text, 0, topic, idle};
}
MenuEntry proc(const QString& text, const QString& name, bool idle = true) {
    return {EntryKind::Procedure, text, 0, name, idle};
}
MenuEntry sep() { return {EntryKind::Separator, {}}; }
MenuEntry sub(const QString& text, std::vector<MenuEntry> children, bool idle = true) {
    return {EntryKind::Menu, text, 0, {}, idle, std::move(children)};
}

// This registry and the next are function-local statics, so they exist at the first registration,
// however early it comes.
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
    // Restoring in a destructor brings the buttons back when work throws as well. mainWindow() is
    // asked again because work may destroy the window, leaving w dangling.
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

QString q(const std::string& s) { return QString::fromStdString(s); }

// The menu bar without the chains' entries: what the shell itself offers.
std::vector<MenuDef> shellMenus() {
    // The empty menus and submenus are places for chains. entriesAt finds them by title, so
    // changing a title here drops the chains that name it.
    return {
        {"จัดการระบบ",
         "Alt+F",
         {wm("กำหนดภาพพื้นจอภาพ", 102), sep(), proc("กระชับข้อมูล/เรียงลำดับใหม่", "delrein"), sep(),
          proc("สำรองข้อมูล", "fbackup"), sep(), proc("เรียกใช้ข้อมูลสำรอง", "frestore"), sep(),
          proc("จบการทำงาน", "end", false)}},
        {"ประสิทธิภาพเครื่องมือ",
         "Alt+B",
         {sub("ประสิทธิภาพ แบบทดสอบ",
              {help("ความเป็นปรนัย (Objectivity)", "เมนูหลัก ประสิทธิภาพเครื่องมือ"), sub("ความตรง (Validity)", {}),
               sub("ความเชื่อมั่น (Reliability)",
                   {help("ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-20)", "เมนู ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-20)")}),
               help("ความยากง่าย (Difficulty)", "เมนู ความยากง่าย (Difficulty)"),
               help("อำนาจจำแนก (Discrimination)", "เมนู อำนาจจำแนก (Discrimination)")},
              false)}},
        {"วิจัยเชิงทดลอง", "Alt+S", {}},
        {"วิจัยเชิงบรรยาย", "Alt+X", {}},
        {"วิธีใช้",
         "Alt+H",
         {{EntryKind::Help, "วิธีใช้", 0, "เนื้อหา", false, {}, "F1"},
          proc("แสดง/ไม่แสดง แถบเครื่องมือ", "sh_tool", false),
          proc("เกี่ยวกับโปรแกรมQuelt", "fprog")}},
    };
}

// The entries of the menu that `place` names, or null when it names none.
std::vector<MenuEntry>* entriesAt(std::vector<MenuDef>& menus, const MenuPlace& place) {
    // place.menu is a path: the first element names a menu on the bar, each further one a submenu
    // a level deeper.
    if (place.menu.empty()) return nullptr;
    std::vector<MenuEntry>* at = nullptr;
    for (MenuDef& m : menus)
        if (m.title == q(place.menu[0])) at = &m.entries;
    // A missing level makes at null and ends the loop. Where titles repeat, the last match counts.
    for (size_t i = 1; at && i < place.menu.size(); ++i) {
        std::vector<MenuEntry>* below = nullptr;
        for (MenuEntry& e : *at)
            if (e.kind == EntryKind::Menu && e.text == q(place.menu[i])) below = &e.children;
        at = below;
    }
    return at;
}

// Each chain's entry where it says, in the registry's order. A place the menu does not
// have leaves the chain out of the menu (the shell's test names it).
std::vector<MenuDef> withChains(std::vector<MenuDef> menus) {
    for (const RegisteredChain& c : registeredChains()) {
        // Looked up afresh for each chain, because an insertion can move entries, and the child
        // lists inside them, in memory.
        std::vector<MenuEntry>* at = entriesAt(menus, c.menu);
        if (!at) continue;
        auto pos = at->begin();
        // Without follows the entry goes to the front, so chains A then B without it end up as B,
        // A. An entry named by follows must already be present, so a chain can follow only shell
        // entries or chains registered before it.
        if (!c.menu.follows.empty()) {
            pos = std::find_if(at->begin(), at->end(), [&](const MenuEntry& e) { return e.text == q(c.menu.follows); });
            if (pos == at->end()) continue;
            ++pos;
        }
        // insert returns the new entry's position, so the separator lands just before it: X, Y
        // with C following X becomes X, separator, C, Y.
        pos = at->insert(pos, wm(q(c.menu.text), c.code));
        if (c.menu.separatorBefore) at->insert(pos, sep());
    }
    return menus;
}

}  // namespace

const std::vector<MenuDef>& menuBarDef() {
    static const std::vector<MenuDef> def = withChains(shellMenus());
    return def;
}

const std::vector<ToolDef>& toolbarDef() {
    static const std::vector<ToolDef> def = [] {
        std::vector<ToolDef> out;
        // Chain tools carry their code; the three fixed ones below have code 0 and a procedure
        // name, which is how the click handler tells them apart.
        for (const RegisteredChain& c : registeredChains())
            if (c.tool) out.push_back({q(c.tool->name), q(c.tool->picture), q(c.tool->tooltip), c.code, {}});
        out.push_back({"cd14", "cd23.bmp", "เครื่องคิดเลข", 0, "calculator"});
        out.push_back({"cd15", "cd24.bmp", "ปฏิทิน-ไดอารี่", 0, "calendar"});
        out.push_back({"cd16", "cd25.bmp", "วิธีใช้", 0, "help"});
        return out;
    }();
    return def;
}

// Registering a code again replaces the earlier opener; the same holds for procedure names.
void registerChain(int code, std::function<void()> open) { chains().insert(code, std::move(open)); }

void registerChains(const std::vector<ChainOpener>& list) {
    // Toolbar clicks call openChain directly, so the lock has to be part of the opener. From the
    // menu, wmenu puts a second one around it.
    for (const ChainOpener& c : list) registerChain(c.code, [open = c.open] { toolbarOffDuring(open); });
}
void registerProcedure(const QString& name, std::function<void()> run) { procedures().insert(name, std::move(run)); }

void openChain(int code) {
    const auto it = chains().constFind(code);
    if (it != chains().constEnd()) {
        it.value()();
        return;
    }
    // Nothing is registered for the code, so the message appears only if some menu entry, at
    // whatever depth, carries it.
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
    // Registered procedures come first, so registering a name such as calendar overrides the
    // built-in action below.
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
    // An unknown name gets the message too, whereas openChain stays silent on an unknown code.
    notYetAvailable();
}

}  // namespace quelt::ui
