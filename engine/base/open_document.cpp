/*
 * Picks the first installed program from a fixed list and starts it on a document or URL, after
 * checks that refuse what it should not be given. OpenUrl sends a plain local file to OpenDocument
 * and everything else it allows to a browser; both end in StartOpener and RunCommandNoWait. The
 * remaining functions post a request to the message channel and do nothing when there is no
 * channel.
 */
#include "engine/base/open_document.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>

#include "engine/base/file_utils.h"
#include "engine/base/messaging.h"
#include "engine/base/process_runner.h"
#include "engine/base/url_services.h"

namespace zelmar {

namespace {

// Tried from left to right, so the order is the preference.
const char *const Browsers[] = {"xdg-open", "sensible-browser", "htmlview", "firefox",  "mozilla",
                                "galeon",   "konqueror",        "safari",   "netscape", "opera"};
const char *const DocumentOpeners[] = {"xdg-open", "kfmclient", "gnome-open"};
/* Openers known to read "--" as the end of their options. */
const char *const TakesEndOfOptions[] = {"kfmclient", "konqueror", "gnome-open", "opera"};

/* Lower-case scheme of Url, or "" when it has none. */
std::string SchemeOf(const std::string &Url)
{
  // A scheme starts with a letter, so "/tmp/a" and "1:x" have none.
  if (Url.empty() || !std::isalpha(static_cast<unsigned char>(Url[0])))
    return "";
  for (size_t i = 1; i < Url.size(); ++i) {
    const char c = Url[i];
    if (c == ':') {
      std::string scheme = Url.substr(0, i);
      for (char &s : scheme)
        s = static_cast<char>(std::tolower(static_cast<unsigned char>(s)));
      return scheme;
    }
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
      return "";
  }
  return "";
}

/* A program name is available when found along PATH (never the current directory). */
std::string AvailableProgram(const std::string &Name)
{
  return FindProgram(Name);
}

/* An existing directory, or an existing file that nobody may execute. */
bool SafeLocalDocument(const std::string &FileName)
{
  // stat follows symbolic links, so the mode tested is that of the target.
  struct stat st;
  if (FileName.empty() || stat(FileName.c_str(), &st) != 0)
    return false;
  if (S_ISDIR(st.st_mode))
    return true;
  return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

/* Starts Opener with Argument, with "--" before it where the opener reads it. */
void StartOpener(const std::string &Opener, const std::string &Argument)
{
  std::vector<std::string> parameters;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name;
  // "/usr/bin/opera" gives "opera".
  const std::string base = Opener.substr(Opener.rfind('/') + 1);
  for (const char *name : TakesEndOfOptions)
    if (base == name)
      parameters.push_back("--");
  parameters.push_back(Argument);
  RunCommandNoWait(Opener, parameters);
}

} // namespace

bool FindBrowser(std::string &Browser)
{
  Browser.clear();
  for (const char *name : Browsers) {
    Browser = AvailableProgram(name);
    if (!Browser.empty())
      return true;
  }
  return false;
}

bool OpenDocument(const std::string &FileName)
{
  // A leading "-" could be read as an option, and xdg-open is not among the openers that get "--".
  if (FileName.empty() || FileName[0] == '-' || !SafeLocalDocument(FileName))
    return false;
  for (const char *name : DocumentOpeners) {
    const std::string opener = AvailableProgram(name);
    if (!opener.empty()) {
      StartOpener(opener, FileName);
      return true;
    }
  }
  return false;
}

bool OpenUrl(const std::string &Url)
{
  if (Url.empty() || Url[0] == '-')
    return false;
  std::string withoutAnchor = Url, anchor;
  UrlServices().UriExtractAnchor(withoutAnchor, anchor);
  const std::string fileName = UrlServices().UriToFilenameSafe(withoutAnchor);
  // A file URL with an anchor goes on to the browser instead, which receives the whole Url
  // including the anchor.
  if (anchor.empty() && !fileName.empty())
    return OpenDocument(fileName);

  // The browser route: only web and mail URLs, or a safe local file with an anchor.
  const std::string scheme = SchemeOf(Url);
  const bool allowed = scheme == "http" || scheme == "https" || scheme == "mailto" ||
                       (!fileName.empty() && fileName[0] != '-' && SafeLocalDocument(fileName));
  if (!allowed)
    return false;
  std::string browser;
  if (!FindBrowser(browser) || !IsRegularFile(browser))
    return false;
  StartOpener(browser, Url);
  return true;
}

void RunCommandNoWait(const std::string &ExeName, const std::vector<std::string> &Parameters)
{
  TZelmarProcess process;
  process.SetExecutable(FindProgramOrFail(ExeName));
  process.Parameters() = Parameters;
  // Logged before the start, so the call is on record even if Execute raises.
  LogProgramCall(process.Executable(), process.Parameters());
  process.Execute();
}

void ShareText(const std::string &Title, const std::string &Subject, const std::string &Content)
{
  if (TMessaging *m = Messaging())
    m->Send({"share-text", Title, Subject, Content});
}

void Vibrate(Cardinal Milliseconds)
{
  // The first string names the request and the number follows as decimal text: 200 sends
  // "vibrate", "200".
  if (TMessaging *m = Messaging())
    m->Send({"vibrate", std::to_string(Milliseconds)});
}

void OnScreenNotification(const std::string &Message)
{
  if (TMessaging *m = Messaging())
    m->Send({"on-screen-notification", Message});
}

} // namespace zelmar
