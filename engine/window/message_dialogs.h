#pragma once
// Modal questions on an open TZelmarWindow: a message, yes/no, a choice among
// buttons, a line of text, numbers, vectors, a key or any press. Each makes a
// dialog view (owned by the window, freed before returning), runs it with
// RunDialog and reads the answer. RunDialog takes the window over with a
// TGLMode, shows the dialog as its only control and processes application
// events until the dialog is answered. Main thread only.

#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TViewDialog;
class TZelmarWindow;

/* Runs Dialog modally on W until it is answered (or W closes, or the
   application terminates). Exceptions of the loop pass after W is given back. */
void RunDialog(TZelmarWindow &W, TViewDialog &Dialog);

void DialogOK(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment = hpLeft,
              bool Html = false);
void DialogOK(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment = hpLeft,
              bool Html = false);

/* True = yes. */
bool DialogYesNo(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment = hpLeft,
                 bool Html = false);
bool DialogYesNo(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment = hpLeft,
                 bool Html = false);

/* The chosen button's character, #27 for a cancel. ButtonCaptions and
   ButtonChars must be of one length (ECheckFailed). */
char DialogChoice(TZelmarWindow &W, const std::string &Text, std::span<const std::string> ButtonCaptions,
                  std::span<const char> ButtonChars, THorizontalPosition Alignment = hpLeft,
                  bool Html = false, bool AllowCancel = false);
char DialogChoice(TZelmarWindow &W, std::span<const std::string> Text,
                  std::span<const std::string> ButtonCaptions, std::span<const char> ButtonChars,
                  THorizontalPosition Alignment = hpLeft, bool Html = false, bool AllowCancel = false);

/* A line of text that cannot be cancelled; Answer is the initial text. */
std::string DialogInput(TZelmarWindow &W, const std::string &Text, const std::string &Answer,
                        Integer MinLength = 0, Integer MaxLength = 0,
                        const TSetOfChars &AllowedChars = AllChars, THorizontalPosition Alignment = hpLeft,
                        bool Html = false);
std::string DialogInput(TZelmarWindow &W, std::span<const std::string> Text, const std::string &Answer,
                        Integer MinLength = 0, Integer MaxLength = 0,
                        const TSetOfChars &AllowedChars = AllChars, THorizontalPosition Alignment = hpLeft,
                        bool Html = false);
/* False when cancelled (Answer unchanged). */
bool DialogInputQuery(TZelmarWindow &W, const std::string &Text, std::string &Answer, Integer MinLength = 0,
                      Integer MaxLength = 0, const TSetOfChars &AllowedChars = AllChars,
                      THorizontalPosition Alignment = hpLeft, bool Html = false);
bool DialogInputQuery(TZelmarWindow &W, std::span<const std::string> Text, std::string &Answer,
                      Integer MinLength = 0, Integer MaxLength = 0,
                      const TSetOfChars &AllowedChars = AllChars, THorizontalPosition Alignment = hpLeft,
                      bool Html = false);

TKey DialogKey(TZelmarWindow &W, const std::string &Text, THorizontalPosition Alignment = hpLeft,
               bool Html = false);
TKey DialogKey(TZelmarWindow &W, std::span<const std::string> Text, THorizontalPosition Alignment = hpLeft,
               bool Html = false);

TInputPressRelease DialogPressEvent(TZelmarWindow &W, const std::string &Text,
                                    THorizontalPosition Alignment = hpLeft, bool Html = false);
TInputPressRelease DialogPressEvent(TZelmarWindow &W, std::span<const std::string> Text,
                                    THorizontalPosition Alignment = hpLeft, bool Html = false);
void DialogPressEvent(TZelmarWindow &W, const std::string &Text, TInputPressRelease &Event,
                      THorizontalPosition Alignment = hpLeft, bool Html = false);

/* Digits only. An answer above 2147483647 shows "\"%s\" is an invalid integer"
   and asks again. */
Cardinal DialogInputCardinal(TZelmarWindow &W, const std::string &Text, const std::string &AnswerDefault,
                             THorizontalPosition Alignment = hpLeft, bool Html = false);
Cardinal DialogInputCardinal(TZelmarWindow &W, const std::string &Text, Cardinal AnswerDefault,
                             THorizontalPosition Alignment = hpLeft, bool Html = false);
/* An answer above 2147483647 shows the message and answers false. */
bool DialogInputQueryCardinal(TZelmarWindow &W, const std::string &Text, Cardinal &Value,
                              THorizontalPosition Alignment = hpLeft, bool Html = false);
/* Upper-case hexadecimal, at least 4 digits, at most MaxWidth (0: any). */
bool DialogInputQueryHex(TZelmarWindow &W, const std::string &Text, Cardinal &Value, Cardinal MaxWidth,
                         THorizontalPosition Alignment = hpLeft, bool Html = false);
/* A constant float expression; an invalid one shows "Invalid floating point
   value : " and the error, and answers false with Value unchanged. */
bool DialogInputQueryExtended(TZelmarWindow &W, const std::string &Text, Extended &Value,
                              const std::string &ValueAsString = "", THorizontalPosition Alignment = hpLeft,
                              bool Html = false);
bool DialogInputQuerySingle(TZelmarWindow &W, const std::string &Text, Single &Value,
                            const std::string &ValueAsString = "", THorizontalPosition Alignment = hpLeft,
                            bool Html = false);
bool DialogInputQueryDouble(TZelmarWindow &W, const std::string &Text, Double &Value,
                            const std::string &ValueAsString = "", THorizontalPosition Alignment = hpLeft,
                            bool Html = false);
/* Whitespace-separated floats; a wrong count or number shows "Invalid vector
   3 value : " (or 4) and the error, and answers false with Value unchanged. */
bool DialogInputQueryVector3(TZelmarWindow &W, const std::string &Text, TVector3 &Value,
                             THorizontalPosition Alignment = hpLeft, bool Html = false);
bool DialogInputQueryVector4(TZelmarWindow &W, const std::string &Text, TVector4 &Value,
                             THorizontalPosition Alignment = hpLeft, bool Html = false);

/* The modal dialogs' start-up: the exception report asks through DialogYesNo. */
void InitializeMessageDialogs();

} // namespace zelmar
