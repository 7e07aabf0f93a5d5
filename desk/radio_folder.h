// The folder the desk serves when it is given none. Started from a menu or
// by a double-click (in the program's own folder or the home folder), it is
// the user's radio folder (Documents\Radios on Windows; on Linux the
// documents folder XDG names, or the home folder, with Radios in it), made at
// the first start with the examples copied in; started elsewhere in a
// terminal, the current folder, as the tools take it.
#pragma once

#include <string>

// Where this machine keeps things for this user and this program
// (radio_folder_posix.cpp, radio_folder_windows.cpp).
struct FolderPlaces {
    std::string current;   // the folder the desk was started in
    std::string program;   // the folder of the desk's own program
    std::string home;      // the user's home folder
    std::string radios;    // the user's radio folder
    std::string examples;  // the installed examples; empty when none are
};
FolderPlaces this_machines_folder_places();

// The folder to serve when no FOLDER was given.
std::string folder_when_none_given(const FolderPlaces& places);

// Makes the radio folder when it is missing and copies the examples' .PER
// files into it; nothing is replaced. False with the reason when it cannot
// be made.
bool make_radio_folder(const FolderPlaces& places, std::string& reason);
