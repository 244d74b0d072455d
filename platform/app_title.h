#pragma once
// The application's title: the program's windows and the title bar of every message box
// carry it.
#include <string>

std::string& ApplicationTitle();
