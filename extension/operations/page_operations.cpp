/*
 * Runs one KXExt operation in the page's process with the texts the page passed. Device and
 * app-path operations answer their text directly. Camera and fingerprint operations only send a
 * message toward the browser through the given callback. args.at throws std::out_of_range when
 * fewer texts arrive than the operation reads.
 */
#include "page_operations.h"

#include "extension/device_functions.h"
#include "forwarding.h"
#include "shell/settings/shell_settings.h"

namespace kx {
namespace {

// With no send callback the message is dropped silently.
void Send(const SendToBrowser& send, const ProcessMessage& message) {
  if (send) send(message);
}

}  // namespace

std::string GetAppPath() {
  TShellSettings settings;
  // An unreadable shared block gives an empty path rather than an error.
  if (!ReadSharedBlock(settings)) return {};
  return settings.AppPath.Text();
}

std::optional<std::string> RunOperation(Operation operation, const std::vector<std::string>& args,
                                        const SendToBrowser& send) {
  switch (operation) {
    case Operation::Test:
      return std::string(kTestGreeting) + args.at(0);
    case Operation::PosPrint:
      return PosPrintFromPage(args.at(0));
    case Operation::GetPrintSet:
      return GetPrintSetFromPage();
    case Operation::GetIDCard:
      return GetIDCardFromPage();
    case Operation::GetAppPath:
      return GetAppPath();
    case Operation::OpenCapture:
      Send(send, OpenCaptureMessage(args.at(0), args.at(1)));
      // OpenCapture answers an empty text, while the fingerprint operations below answer nothing
      // at all; callers can tell the two apart.
      return std::string();
    case Operation::GetICCard:
      return GetICCardFromPage();
    case Operation::FPinit:
      Send(send, FPinitMessage(args.at(0), args.at(1)));
      return std::nullopt;
    case Operation::FPreg:
      Send(send, FPregMessage(args.at(0)));
      return std::nullopt;
    case Operation::FPindentify:
      Send(send, FPindentifyMessage(args.at(0)));
      return std::nullopt;
    case Operation::FPend:
      Send(send, FPendMessage());
      return std::nullopt;
  }
  // Reached only for an Operation value outside the enumerators listed.
  return std::nullopt;
}

}  // namespace kx
