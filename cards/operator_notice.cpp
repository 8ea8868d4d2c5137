/*
 * Holds one process-wide message-box function in a function-local static; SetShowMessage replaces
 * it, and ShowOperatorMessage calls it only when one is set, otherwise showing nothing.
 */
#include "operator_notice.h"

#include "card_functions.h"

namespace kx {
namespace {
ShowMessageFunction& Installed() {
  static ShowMessageFunction show;
  return show;
}
}  // namespace

void SetShowMessage(ShowMessageFunction show) { Installed() = std::move(show); }

void ShowOperatorMessage(const std::string& text, const std::string& caption) {
  if (Installed()) Installed()(text, caption);
}

}  // namespace kx
