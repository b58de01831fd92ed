// Resource numbers of the test applets' icons and names, shared by the
// applets and the tests that check what was read from them.
#pragma once

#define IDI_TEST_RED 101
#define IDI_TEST_BLUE 102
#define IDI_TEST_GREEN 103
#define IDS_TEST_INQUIRE_NAME 201
#define IDS_TEST_INQUIRE_INFO 202
