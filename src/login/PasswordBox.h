#pragma once

class QLineEdit;

// A masked text box showing each typed character as "*"; copying from it is off.
void makePasswordBox(QLineEdit *box);
