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

bool contains(std::u32string_view foldedText, std::u32string_view foldedPart);
bool beginsWith(std::u32string_view foldedText, std::u32string_view foldedPart);

} // namespace TextFolding
