#pragma once
// Every method chain registers the opener of its entry screen here.
namespace quelt::ui {
void registerMethodChains();
}
