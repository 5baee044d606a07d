#pragma once

class Program;

// "Kopiuj bazę danych": a copy of the main database under a name the user
// chooses, replacing a file of that name.
//
// The copy is made by the database engine from the open database, so it is
// consistent even while another workstation writes, and the card stays bound
// and on its patient. It goes to a temporary file beside the target first:
// a failure leaves the target as it was. False when cancelled or when the copy
// fails; no message is shown either way.
bool copyDatabase(Program &program);
