#pragma once
// The card reader functions that pages reach through KXExt. Each runs on the
// calling thread, blocks until the reader answers and returns a compact
// UTF-8 JSON text; none throws.
#include <functional>
#include <string>

namespace kx {

// Reads the resident ID card on the ID card reader:
//   {"Status":true,"Name":"…","Sex":"…","Nation":"…","born":"…","address":"…",
//    "IDcardno":"…","grantdept":"…","UserLifeBegin":"…","UserLifeEnd":"…","reserved":"…"}
//   {"Status":false,"errMsg":"…"}
// Uses the work files "wz.txt", "zp.wlt" and "zp.bmp" in the current folder
// (see EnterCardWorkFolder). May show the operator a message about the photo.
std::string GetIDCard() noexcept;

// Reads the IC card text: {"Status":true,"CardNum":"…"} or
// {"Status":false,"CardNum":""}.
std::string GetICCard() noexcept;

// Shows text with caption to the operator in a message box with an OK
// button and returns once the operator has closed it.
using ShowMessageFunction = std::function<void(const std::string& text, const std::string& caption)>;

// Installs the message box GetIDCard uses; process-wide, set once at
// start-up before the first read. Without one, messages are dropped.
void SetShowMessage(ShowMessageFunction show);

// Creates the folder private to the logged-in user that holds the work files
// (Linux: $XDG_RUNTIME_DIR/storeshell-cards, mode 0700, else under the user's
// cache folder; Windows: %LOCALAPPDATA%\StoreShell\cards) and makes it the
// process's current folder. False with a reason in error_text when the
// folder cannot be made private or entered; the current folder is then
// unchanged.
bool EnterCardWorkFolder(std::string& error_text);
// Whether GetIDCard may use the reader. Turned off when the work folder could
// not be entered: the work files would then land in whatever folder the
// process started in, perhaps one other users can read. While off, GetIDCard
// answers the reader connection error without touching the reader.
void AllowIdCardReads(bool allowed);
// The folder EnterCardWorkFolder enters ("" when there is none).
std::string CardWorkFolderPath();

}  // namespace kx
