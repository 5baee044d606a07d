#pragma once

#include <QString>
#include <string>
#include <string_view>

// Comparison of texts without regard to letter case, for every letter of
// Unicode and so for Polish ones too ("łódź" equals "ŁÓDŹ"). The store's
// criteria match through these.
namespace TextFolding {

// The case-folded code points of UTF-8 text; a malformed byte reads as U+FFFD.
void foldUtf8(std::string_view utf8, std::u32string &out);
std::u32string fold(const QString &text);

// The folded text as text, as the store keeps it beside a searched field.
QString foldedText(const QString &text);
// The smallest text greater than every text that begins with `foldedPrefix`
// (in code point order, which is the byte order of UTF-8); a null QString when
// there is none (an empty prefix, or one ending in the last code point).
QString prefixEnd(const QString &foldedPrefix);

bool contains(std::u32string_view foldedText, std::u32string_view foldedPart);
bool beginsWith(std::u32string_view foldedText, std::u32string_view foldedPart);

} // namespace TextFolding
