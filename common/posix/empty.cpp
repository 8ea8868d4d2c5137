// POSIX needs no conversions of its own: texts are UTF-8 throughout.
