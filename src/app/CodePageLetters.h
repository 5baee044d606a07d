#pragma once

#include <QString>

// Letters of the Windows Central European code page (1250), in which the
// program's text files are written.
namespace CodePageLetters {

// True when every character of `text` can be written in the code page as it
// is (line breaks and tabs included; other control characters cannot).
bool holds(const QString &text);

// `text` with each character the code page lacks replaced by the closest
// letters it has: accents it lacks are dropped ("Muñoz" gives "Munoz",
// "Nguyễn" "Nguyen"), other scripts are spelled in Latin letters ("Иванов"
// gives "Ivanov"), a letter such as "ø" becomes "o". A control character
// becomes a blank; what has no spelling at all becomes "?". Never shortens a
// value to nothing.
QString closest(const QString &text);

} // namespace CodePageLetters
