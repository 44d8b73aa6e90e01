#pragma once
// Handing a URL or a local document to another program of the desktop (a web
// browser or the desktop's opener), and the phone-style requests that go to
// the message channel. Programs are found along PATH and started without waiting.
//
// A URL may come from a model file, so only http, https and mailto URLs and
// local files that are not executable are opened, and never an argument that
// begins with "-".

#include <string>
#include <vector>

#include "engine/base/base_types.h"

namespace zelmar {

/* Opens Url in a browser, or a local file with the desktop's opener.
   True when a program was started; false when the URL is refused or no
   program is available. */
bool OpenUrl(const std::string &Url);
/* Opens an existing local file (not executable) or directory with the first of
   "xdg-open", "kfmclient", "gnome-open" found along PATH; true when started. */
bool OpenDocument(const std::string &FileName);
/* The path of the first browser program found along PATH. */
bool FindBrowser(std::string &Browser);
/* Starts ExeName (found with FindProgramOrFail) with Parameters and returns at once. */
void RunCommandNoWait(const std::string &ExeName, const std::vector<std::string> &Parameters);

void ShareText(const std::string &Title, const std::string &Subject, const std::string &Content);
void Vibrate(Cardinal Milliseconds);
void OnScreenNotification(const std::string &Message);

} // namespace zelmar
