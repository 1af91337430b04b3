// The check that decides whether a translated message text may stand in for
// its English printf format.
//
// Translations come from the host and are outside text: a translation whose
// conversions differ from those of the English format (other types, another
// order, a "%n", a positional "%1$s") would make printf read arguments that
// were never passed. Such a translation is not used; the English format is.
#pragma once

#include <string>

namespace Brenn {

// True when both texts are well-formed printf formats (no "%n", no positional
// conversions) whose conversions take the same argument types in the same
// order. Flags may differ; so may widths and precisions given as digits, up to
// 64 or the English format's own, whichever is larger ("%2100000000s" would
// make printf fill gigabytes).
bool SameConversions(const char* format, const char* translation);

// The host's translation of format when it may be used as a format in its
// place (SameConversions), otherwise format itself. Without a host, or when
// the host has no text, format itself.
std::string TranslatedFormat(const char* format);

}  // namespace Brenn
