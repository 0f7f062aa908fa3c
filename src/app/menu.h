#pragma once
#include "app/layer.h"
// The menu bar as data, the dispatcher `wmenu` and the registry of what the menu and
// the toolbar open: each method chain registers the opener of its entry screen under
// its dispatcher code; the maintenance procedures register under their names.
#include <QString>
#include <functional>
#include <vector>

#include "framework/entry_screen.h"

namespace quelt::ui {

enum class EntryKind { Menu, Separator, Wmenu, Help, Procedure };

struct MenuEntry {
    EntryKind kind;
    QString text;
    int code = 0;                          // Wmenu
    QString target;                        // Help: topic; Procedure: name
    bool whileIdle = true;                 // grey while any screen is open
    std::vector<MenuEntry> children = {};  // Menu
    QString shortcut = {};
};

// The five menus, left to right, with the key that opens each.
struct MenuDef {
    QString title;
    QString key;
    std::vector<MenuEntry> entries;
};
const std::vector<MenuDef>& menuBarDef();

// The toolbar's fifteen buttons, in order.
struct ToolDef {
    QString name;
    QString picture;
    QString tooltip;
    int code;           // chain opened directly; 0 for the accessories and help
    QString procedure;  // "calculator", "calendar", "help"
};
const std::vector<ToolDef>& toolbarDef();

// Opens the first screen of a chain and waits until the chain has closed.
void registerChain(int code, std::function<void()> open);
// The chains of the methods, each under its code, with the toolbar off while one is open.
void registerChains(const std::vector<ChainOpener>& chains);
void registerProcedure(const QString& name, std::function<void()> run);

// `wmenu`: toolbar off, the chain, toolbar on again.
void wmenu(int code);
// A toolbar method button: the chain's entry screen directly.
void openChain(int code);
void runProcedure(const QString& name);

}  // namespace quelt::ui
