/*
 * Holds the program's single DialogHooks table, created on first use.
 */
#include "dialog_hooks.h"

namespace kx {

DialogHooks& Dialogs() {
  static DialogHooks hooks;
  return hooks;
}

}  // namespace kx
