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
    void fontDialogOffersOnlyScalableFontsFromThePreset()
    {
        WidgetDialogs dialogs;
        // A face and a size, as the settings give them: no style named.
        const QFont initial(QStringLiteral("DejaVu Sans"), 10);
        QFontDialog::FontDialogOptions options;
        QFont preset;
        bool seen = false;
        // The dialog is modal: look at it a moment after it is up, as a person would, then cancel it.
        QTimer poll;
        int ticksShown = 0;
        int tries = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && ++ticksShown == 5) {
                seen = true;
                options = dialog->options();
                preset = dialog->currentFont();
                dialog->reject();
            } else if (++tries > 200) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
            }
        });
        poll.start(20);
        QVERIFY(!dialogs.chooseFont(initial).has_value());
        QVERIFY(seen);
        QVERIFY(options.testFlag(QFontDialog::ScalableFonts));
        // It opens on the face and size it was given, in the face's regular style.
        QCOMPARE(preset.family(), initial.family());
        QCOMPARE(preset.pointSize(), initial.pointSize());
        QVERIFY(!preset.italic());
        QVERIFY(!preset.bold());
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
