// Exit statuses shared by radioprog and radioread.
#pragma once

enum ExitStatus : int {
    EXIT_DECLINED = 0,          // radioprog: a question answered 'N' or a channel rule refused the record
    EXIT_DONE = 1,              // the run reached its end; radioread also when overwriting was declined
    EXIT_NO_FILE = 2,           // the personality file does not exist, or no file name was given
    EXIT_PORT_FAILED = 3,       // the serial port could not be opened
    EXIT_RADIO_FAILED = 4,      // the radio did not answer, is of another type, or could not be read
    EXIT_VERIFY_FAILED = 5,     // the image read back differs from the one written
    EXIT_FILE_FAILED = 6,       // the personality file could not be opened or saved
    EXIT_SCREEN_FAILED = 7,     // the terminal cannot show the message boxes
    EXIT_CHECKSUM_FAILED = 8,   // radioread: saved, but a channel block failed the radio's checksum
};
