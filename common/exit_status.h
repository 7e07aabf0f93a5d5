// Exit statuses shared by radioprog and radioread: 0 done, so that scripts,
// `set -e` and `&&` take a success as one.
#pragma once

enum ExitStatus : int {
    EXIT_DONE = 0,              // programmed and verified; read and saved; --check would write; --compare the same
    EXIT_DECLINED = 1,          // nothing done because the technician said so: a question answered 'N'
    EXIT_NO_FILE = 2,           // the personality file does not exist, or no file name was given
    EXIT_PORT_FAILED = 3,       // the serial port could not be opened
    EXIT_RADIO_FAILED = 4,      // the radio did not answer, is of another type, or could not be read
    EXIT_VERIFY_FAILED = 5,     // the image read back differs from the one written
    EXIT_FILE_FAILED = 6,       // the personality file could not be opened or saved
    EXIT_SCREEN_FAILED = 7,     // the terminal cannot show the message boxes
    EXIT_CHECKSUM_FAILED = 8,   // radioread: saved, but a channel block failed the radio's checksum
    EXIT_REFUSED = 9,           // a channel rule, or a value the radio would not hold as the file says
};
