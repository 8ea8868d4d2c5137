#include "read_id_card.h"

#include <filesystem>
#include <fstream>

#include "operator_notice.h"
#include "vendor/sdtapi.h"
#include "vendor/wltrs.h"

namespace kx {
namespace {

constexpr int kReaderOk = 144;
constexpr int kCardFound = 159;
constexpr int kIfOpen = 1;
constexpr int kUsbConnection = 2;
constexpr int kSerialConnection = 1;

// The library's management and serial numbers are a few bytes; these leave
// plenty of room whatever its version writes.
constexpr std::size_t kCardNumberBuffer = 256;

// The library takes the names as writable texts.
char kTextFile[] = "wz.txt";
char kPhotoFile[] = "zp.wlt";
// Deleted in this order before each read.
constexpr const char* kOldWorkFiles[] = {"wz.txt", "zp.bmp", "zp.wlt"};

const char* const kPortError = "端口打开失败，请检测相应的端口或者重新连接读卡器！";
const char* const kNoCardError = "未放卡或者卡未放好，请重新放卡！";
const char* const kReadError = "读卡失败！";
const char* const kCaption = "提示";

struct OpenPort {
  int port = 0;
  bool usb = false;
};

// USB ports first, then the two serial ports; 0 when none opens.
OpenPort OpenReaderPort() {
  for (int port = 1001; port <= 1016; ++port) {
    if (SDT_OpenPort(port) == kReaderOk) return {port, true};
  }
  for (int port = 1; port <= 2; ++port) {
    if (SDT_OpenPort(port) == kReaderOk) return {port, false};
  }
  return {};
}

// One attempt and, when it fails, one more at once.
template <typename Call>
bool TwoAttempts(int success, Call call) {
  return call() == success || call() == success;
}

const char* DecoderMessage(int answer) {
  switch (answer) {
    case 0: return "调用sdtapi.dll错误！";
    case -1: return "相片解码错误！";
    case -2: return "wlt文件后缀错误！";
    case -3: return "wlt文件打开错误！";
    case -4: return "wlt文件格式错误！";
    case -6: return "设备连接错误！";
    default: return nullptr;
  }
}

void DeleteOldWorkFiles() {
  for (const char* name : kOldWorkFiles) {
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
  }
}

// A failure raised inside the decoder is not the operator's concern: the read
// goes on as if the decoder had said nothing.
int DecodePhoto(int connection_kind) {
  constexpr int kNothingToReport = 1;
  try {
    return GetBmp(kPhotoFile, connection_kind);
  } catch (...) {
    return kNothingToReport;
  }
}

void ReadTextFile(IdCardTextRecord& record) {
  std::ifstream in(kTextFile, std::ios::binary);
  if (!in) throw IdCardReaderFailure("wz.txt cannot be opened");
  in.read(reinterpret_cast<char*>(record.bytes.data()), static_cast<std::streamsize>(record.bytes.size()));
  if (in.bad()) throw IdCardReaderFailure("wz.txt cannot be read");
}

}  // namespace

bool ReadIdCardRecord(IdCardTextRecord& record, std::string& error_text) {
  error_text.clear();
  const OpenPort open = OpenReaderPort();
  if (open.port == 0) {
    error_text = kPortError;
    return false;
  }
  const int port = open.port;
  unsigned char number[kCardNumberBuffer] = {};
  if (!TwoAttempts(kCardFound, [&] { return SDT_StartFindIDCard(port, number, kIfOpen); })) {
    SDT_ClosePort(port);
    error_text = kNoCardError;
    return false;
  }
  if (!TwoAttempts(kReaderOk, [&] { return SDT_SelectIDCard(port, number, kIfOpen); })) {
    SDT_ClosePort(port);
    error_text = kReadError;
    return false;
  }
  DeleteOldWorkFiles();
  unsigned int text_length = 0;
  unsigned int photo_length = 0;
  if (SDT_ReadBaseMsgToFile(port, kTextFile, &text_length, kPhotoFile, &photo_length, kIfOpen) != kReaderOk) {
    SDT_ClosePort(port);
    error_text = kReadError;
    return false;
  }
  const int decoded = DecodePhoto(open.usb ? kUsbConnection : kSerialConnection);
  if (const char* message = DecoderMessage(decoded)) ShowOperatorMessage(message, kCaption);
  SDT_ClosePort(port);
  ReadTextFile(record);
  return true;
}

}  // namespace kx
