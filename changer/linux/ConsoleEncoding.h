// What the GUI toolkit would set up for a program that does not start it.
#pragma once

/// Takes the user's locale (for the texts of the environment and the terminal) and GLib's file
/// name encoding for the framework's file names: UTF-8 unless G_FILENAME_ENCODING names another, with
/// bytes that are not valid in it kept as they are, so that every file in the queue can be opened.
void UseSystemEncodings();
