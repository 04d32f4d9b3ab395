#pragma once
// The main menu's logo: a picture under the asset folder for each language that has its own.
#include <string>
#include <vector>

namespace Process {

// The logo's picture in the language (a `Language` as a number).
const char* MenuLogoPicture(int language);
// Every picture the logo may be: the start decodes them all ahead, so a language switch reads none.
std::vector<std::string> MenuLogoPictures();

} // namespace Process
