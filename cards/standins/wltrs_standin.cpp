// Stand-in for the ID photo decoder: answers what the simulated counter
// says and, on success, leaves a small grey bitmap "zp.bmp".
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cards/vendor/wltrs.h"
#include "simulation.h"

namespace kx::standin {
namespace {

// kDecoded is the header's success answer; kCannotOpen is the answer GetBmp gives instead when the
// photo file does not open.
constexpr int kDecoded = 1;
constexpr int kCannotOpen = -3;

// Writes v little-endian, lowest byte first, so 54 becomes the bytes 36 00 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// A 2 x 2 24-bit bitmap, mid grey.
std::string GreyBitmap() {
  // Each row holds 2 pixels × 3 bytes = 6 bytes, and rows are padded to a multiple of 4, which
  // gives 8. The pixel data is therefore 16 bytes.
  const std::uint32_t row = 8;  // 6 bytes of pixels padded to 4
  std::string bmp = "BM";
  // The file size is 54 header bytes (the 14-byte file header plus the 40-byte info header written
  // below) plus 16 pixel bytes, which makes 70.
  Put32(bmp, 54 + row * 2);
  Put32(bmp, 0);
  Put32(bmp, 54);
  Put32(bmp, 40);
  Put32(bmp, 2);
  Put32(bmp, 2);
  Put16(bmp, 1);
  Put16(bmp, 24);
  Put32(bmp, 0);
  Put32(bmp, row * 2);
  // These are the horizontal and vertical resolution fields, in pixels per metre.
  Put32(bmp, 2835);
  Put32(bmp, 2835);
  Put32(bmp, 0);
  Put32(bmp, 0);
  // Each row is six 0x80 bytes, giving both pixels mid grey in every channel, followed by two zero
  // padding bytes.
  for (int y = 0; y < 2; ++y) bmp += std::string(6, '\x80') + std::string(2, '\0');
  return bmp;
}

}  // namespace
}  // namespace kx::standin

using namespace kx::standin;

// The simulation is loaded on every call, so a changed counter setting takes effect on the next
// call without a restart.
extern "C" int KX_VENDOR_CALL GetBmp(char* photo_file, int connection_kind) {
  const Simulation simulation = LoadSimulation();
  if (simulation.id.decoder_raises) {
    TraceCall(simulation, std::string("GetBmp ") + photo_file + " " + std::to_string(connection_kind) + " raises");
    throw std::runtime_error("simulated decoder failure");
  }
  int answer = simulation.id.decoder_answer;
  // A success answer is turned into kCannotOpen when photo_file cannot be opened. zp.bmp is
  // therefore written only when the photo file exists and the simulation answers success. It is
  // written relative to the current directory.
  if (answer == kDecoded && !std::ifstream(photo_file, std::ios::binary)) answer = kCannotOpen;
  if (answer == kDecoded) {
    std::ofstream out("zp.bmp", std::ios::binary | std::ios::trunc);
    out << GreyBitmap();
  }
  TraceCall(simulation,
            std::string("GetBmp ") + photo_file + " " + std::to_string(connection_kind) + " -> " + std::to_string(answer));
  return answer;
}
