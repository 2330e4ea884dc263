#pragma once

namespace vellmora {

// Installs, once, a Qt message handler of ours in place of Qt's own, which
// writes every message raw to stderr (QtGui's image readers and libraries
// report bad data there, from any thread). Ours drops debug, information,
// warning and critical messages: a picture that does not decode reads as a
// null picture, which the program reports in its own words where a user
// needs it. A fatal message, which ends the program, is still written.
void InstallQtMessageHandler();

}  // namespace vellmora
