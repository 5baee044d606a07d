#pragma once

#include <QString>
#include <optional>

// The reminder lead time ("CzasMon"): days before a date that its reminder is
// printed, a whole number written in decimal.
namespace LeadTime {

// Whether a key typed into the lead-time field goes in, by the key's text:
// digits, and the keys that type no character: Delete, arrows, Tab, and the
// Ctrl shortcuts (copy, paste, undo), whose text is a control character or
// none. Backspace types one ("\b") and is refused like a letter.
bool acceptsKey(const QString &text);

// The field's text as a 16-bit whole number of days: digits with blanks
// around them, 0 to 32767; nullopt for anything else, empty included.
std::optional<int> parse(const QString &text);

} // namespace LeadTime
