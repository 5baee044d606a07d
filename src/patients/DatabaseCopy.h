#pragma once

class Program;

// "Kopiuj bazę danych": a copy of the main database under a name the user
// chooses (".mdb" added to a name without an extension), replacing a file of
// that name. The save dialog starts in the application directory.
//
// The copy is made by the database engine from the open database, so it is
// consistent even while another workstation writes, and the card stays bound
// and on its patient. It goes to a temporary file beside the target first and
// is renamed over it: a failure leaves the target as it was.
//
// Refused with a message: at level "1"; over a file of the installation
// ("Nie można zapisać w miejscu plików programu"). A copy that cannot be
// written says so ("Nie udało się zapisać pliku ..."). True when the copy was
// written; a dialog closed without a name ends it with no message.
bool copyDatabase(Program &program);
