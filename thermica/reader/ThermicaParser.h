// The grammar of Thermica geometry files, read by recursive descent with one
// token of lookahead.
//
// The file is "$TEXT" (optional, skipped), "$DATA UNITS = name SPACE =
// number", an optional "$D_PROPERTY" block, one or more objects and "$END".
// Each object is "<" ids ">" name words, then its sections. Lists are read in
// loops, never by recursion, so the depth of the descent is fixed by the
// grammar (at most a few frames) whatever the input holds.
//
// Error recovery: on a token that does not fit, the constructs that the
// tokens so far complete are completed (an object whose items are all
// complete is handed to the model), "line N: syntax error at ..." is printed
// unless fewer than three tokens were accepted since the last error, and
// tokens are dropped until "<" or "$END". Every error form that is completed
// afterwards (followed by "$END", by the end of the input, or by a later
// error once it holds a complete object) counts one warning.
#pragma once

#include <string_view>

#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

// Parses a whole geometry file from the scanner into the model; warnings is
// set to 0 and counts the completed error forms as they are found. 0 when the
// file was accepted, 1 when the parse stopped early (the input ended while
// tokens were being dropped after an error). A read error of the input
// propagates as ThermicaScanError.
int thmk_parse(ThermicaScanner& scanner, CThermicaModel& model, int& warnings);

// True for the type texts a shape takes into its object's name ("RECT",
// "BOX5", ...) and for "COPY", the type of a copy whose source is missing.
bool IsShapeTypeText(std::string_view text);

}  // namespace Brenn
