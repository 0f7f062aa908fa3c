/*
 * Holds the shared Context pointer, null until setContext, without owning it.
 */
#include "framework/context.h"

namespace quelt::ui {
namespace {
Context* gContext = nullptr;
}  // namespace

Context* context() { return gContext; }
void setContext(Context* c) { gContext = c; }

}  // namespace quelt::ui
