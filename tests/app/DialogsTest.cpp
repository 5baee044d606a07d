// The real boxes behind the Dialogs service, answered as a person would.
#include "app/Dialogs.h"

#include <QApplication>
#include <QFontDialog>
#include <QTest>
#include <QTimer>

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void fontDialogOffersOnlyScalableFonts()
    {
        WidgetDialogs dialogs;
        QFontDialog::FontDialogOptions options;
        bool seen = false;
        // The dialog is modal: look at it once it is up, then cancel it.
        QTimer poll;
        int tries = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (dialog) {
                seen = true;
                options = dialog->options();
                dialog->reject();
            } else if (++tries > 100) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
            }
        });
        poll.start(20);
        QVERIFY(!dialogs.chooseFont(QFont(QStringLiteral("DejaVu Sans"), 10)).has_value());
        QVERIFY(seen);
        QVERIFY(options.testFlag(QFontDialog::ScalableFonts));
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
