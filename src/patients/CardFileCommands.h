#pragma once

class Program;
class RecordSet;

// The patient card's commands for card files (*.kar). A file dialog closed
// without a name ends a command with no change and no message; every other
// way a command stops is told to the user.

// "&Eksportuj dane pacjenta" and the card's button "Zachowaj kartoteke pacjeta":
// writes the stored record of the card's current patient to a file the user
// names (".kar" added to a name without an extension). A file of the
// installation is refused ("Nie można zapisać w miejscu plików programu"); a
// card with letters the file's code page lacks is written with the closest
// ones after a warning naming the fields, which the user may cancel; a file
// that cannot be written says so ("Nie udało się zapisać pliku ..."). True
// when the file was written.
bool exportPatient(Program &program, const RecordSet &cardRecords);

// "&Importuj dane pacjenta": adds a new patient card from a file the user
// chooses, then re-reads `cardRecords` and puts it on the new card. The whole
// file is read and checked first: a file that cannot be read, a damaged or
// cut-off file ("Plik karty jest uszkodzony lub niepełny") and a value its
// field cannot hold ("Wartość pola Nazwisko jest za długa") add nothing and
// are told with the file's name. True when a card was added.
bool importPatient(Program &program, RecordSet &cardRecords);
