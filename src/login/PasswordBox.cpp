#include "login/PasswordBox.h"

#include <QLineEdit>

void makePasswordBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    // The platform style may mask with a dot; the program's boxes show "*".
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
