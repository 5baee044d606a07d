#pragma once

class Program;
class RecordSet;

// The patient card's commands for card files (*.kar). A file dialog closed
// without a name ends a command with no change and no message.

// "&Eksportuj dane pacjenta" and the card's button "Zachowaj kartoteke pacjeta":
// writes the stored record of the card's current patient to a file the user
// names. False when cancelled, with no current patient, or when the file
// cannot be written.
bool exportPatient(Program &program, const RecordSet &cardRecords);

// "&Importuj dane pacjenta": adds a new patient card from a file the user
// chooses, then re-reads `cardRecords` and puts it on the new card. False
// when cancelled or when the file cannot be read or holds no field of a card;
// nothing is appended then.
bool importPatient(Program &program, RecordSet &cardRecords);
