#pragma once
// The ID card reader routine: drives the reader library and the photo
// decoder and fills the card's text record.
#include <stdexcept>
#include <string>

#include "id_card_record.h"

namespace kx {

// Raised when the reader left no readable "wz.txt" after a successful read.
class IdCardReaderFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills record and answers true with error_text empty, or answers false
// with the reason for the operator in error_text. Throws IdCardReaderFailure
// when the text file cannot be read back.
bool ReadIdCardRecord(IdCardTextRecord& record, std::string& error_text);

}  // namespace kx
