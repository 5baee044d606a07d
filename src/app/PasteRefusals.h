#pragma once

class Dialogs;
class RichTextEdit;

// A paste the rich-text box refuses is said in a message box of `dialogs`,
// so that tests read it and no box bypasses the program's dialogs.
void reportRefusedPastes(RichTextEdit *edit, Dialogs &dialogs);
