/*
 * Links the C unit that binds three vendor functions, and expects all three addresses to be
 * non-null.
 */
#include <gtest/gtest.h>

extern "C" int kx_vendor_declarations_in_c(void);

TEST(VendorHeaders, CompileAsCAndBindTheLibraries) { EXPECT_EQ(kx_vendor_declarations_in_c(), 1); }
