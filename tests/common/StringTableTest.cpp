#include "common/StringTable.h"

#include <climits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace vorlix {
namespace {

struct TextCase {
  const char* name;
  int id;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class StringTableText : public testing::TestWithParam<TextCase> {};

TEST_P(StringTableText, IsStoredExactly) {
  EXPECT_EQ(LoadStr(GetParam().id), std::string(GetParam().text));
}

// Texts whose shape matters to the code that shows or composes them: trailing line feeds end a
// line of a composed message, trailing blanks and '=' come before a number or a path, the
// placeholders are filled in, and the old slips of spelling stay as users know them.
INSTANTIATE_TEST_SUITE_P(
    Tricky, StringTableText,
    testing::Values(
        TextCase{"ConsoleSession", 10, "Quillory have to be started in console session"},
        TextCase{"ClientAbsent", 30, "Client application %s is absent"},
        TextCase{"NoClientMonitors", 40,
                 "No monitors for client windows.\nYour PC has %d secondary monitors\nYou have "
                 "to add them to desktop \nto use with this application"},
        TextCase{"NoSecondaryMonitors", 45,
                 "Your don't have secondary monitors attached to desktop"},
        TextCase{"ExitWhileConnected", 60,
                 "Some client windows are connected to terminal server.\nClosing application "
                 "will disconnect them.\nDo you really want to exit?"},
        TextCase{"KeyboardNotOpened", 105, "Can't open keyboard device\n"},
        TextCase{"SessionSection", 125, "Can't Open/Create Session Section\n"},
        TextCase{"SessionSideError", 135, "Internal error at the session side="},
        TextCase{"BrokenByTimeout", 140, "Connection has broken by timeout\n"},
        TextCase{"KeyboardAndMouseNotReset", 145,
                 "Can't reset keyboard and mouse for undisconnected session"},
        TextCase{"RegistryKeyNotOpened", 155, "Can't open registry key "},
        TextCase{"CancelSetup", 1011, "Cancel Keyboard and Mouse setup"},
        TextCase{"ProgramSettings", 1012, "Program Settings"},
        TextCase{"UnknownState", 1020, "UNKNOWN"},
        TextCase{"SessionCompleted", 1050, "Session Completed\n"},
        TextCase{"FatalError", 1060, "Fatal error is\n"},
        TextCase{"PressCtrlAltDel", 1070, "Press Ctrl-Alt-Del to login"},
        TextCase{"UnknownErrorCode", 9000, "An unknown error has occurred.Code="},
        TextCase{"InvalidState", 9005, "Internal error code 3. This is an invalid state"},
        TextCase{"WinsockInit", 9100, "Winsock initialization error"},
        TextCase{"UnknownRdpError", 10000, "Unknown RDP Error="},
        TextCase{"RemoteDisconnection", 10003, "Remote disconnection by server"},
        TextCase{"OutOfMemory10262", 10262, "Out of memory"},
        TextCase{"OutOfMemory10518", 10518, "Out of memory"},
        TextCase{"OutOfMemory10774", 10774, "Out of memory"},
        TextCase{"SecurityError", 12566, "Internal security error"},
        TextCase{"DecryptionError", 13078, "Decryption error"}),
    test::CaseName());

TEST(StringTable, StateNamesFollowStateValues) {
  // The manager shows a workplace's state as text 1021 + state.
  const char* const names[] = {"DISCONNECTED_BY_TIMEOUT",
                               "DISCONNECTED_BY_ERROR",
                               "DISCONNECTED",
                               "START_CONNECT",
                               "CONNECTING",
                               "CONNECTED",
                               "LOGGEDON",
                               "DISCONNECTING"};
  for (int state = 0; state < 8; ++state) {
    EXPECT_EQ(LoadStr(1021 + state), names[state]) << "state " << state;
  }
}

TEST(StringTable, NumbersWithoutTextGiveEmptyText) {
  // Neighbours of real ids catch an off-by-one search; the disconnection and fatal-error
  // lookups add unchecked reasons and codes to their base.
  for (int id : {INT_MIN, -1, 0, 9, 11, 161, 999, 1005, 1029, 8999, 9006, 9099, 9101, 10004, 10261,
                 13077, 13079, INT_MAX}) {
    EXPECT_EQ(LoadStr(id), "") << "id " << id;
  }
}

}  // namespace
}  // namespace vorlix
