// Links the card functions the way the shell does, so that the checks can
// read which vendor functions the program imports.
#include "cards/card_functions.h"

int main() { return static_cast<int>(kx::GetIDCard().size() + kx::GetICCard().size()) == 0; }
