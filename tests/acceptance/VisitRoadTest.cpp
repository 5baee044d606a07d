/*
 * Drives the program through its own windows with simulated clicks and typing, then checks what
 * ends up on the screen, in the visit list file and in the examination files. Each test builds a
 * Practice, which adds one patient to a test installation, loads the windows and logs in at a
 * given level. The first test is one long sequence whose steps depend on the state left by the
 * steps before them, so they cannot be reordered. The second writes a visit at one level, logs in
 * again at a lower one and compares the installation's files before and after.
 */
#include "app/Program.h"
#include "app/TextFile.h"
#include "dictionaries/ULICA.h"
#include "patients/Foto.h"
#include "app/VisitList.h"
#include "richtext/RichTextEdit.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WrittenFiles.h"
#include "visits/ExaminationTab.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// A physician's visit from the patient card: the new visit with its date,
// kind, diagnosis and drug, its entry in the patient's visit list, paging,
// and the interview written from its template with a phrase from a field.
class VisitRoadTest : public QObject
{
    Q_OBJECT

private:
    // The references are bound from the installation, so it has to stay the first member: members
    // are constructed in the order they are declared.
    struct Practice {
        TestInstallation installation{TestInstallation::Printers::System};
        Program &program = installation.program();
        ScriptedDialogs &dialogs = installation.dialogs;

        // The patient is stored before the windows load and the login completes, so the card has a
        // record to work with. The level goes to completeLogin as text: "2" where visits are
        // written, "1" for the reader.
        explicit Practice(const QString &level)
        {
            auto database = program.openDatabase(Schema::mainDatabase());
            auto patients = database->openRecordSet("Pacjenci");
            patients->addNew();
            patients->setValue("Nazwisko", QStringLiteral("Żółkiewska"));
            patients->setValue("Imie", QStringLiteral("Łucja"));
            patients->setValue("User", "Admin");
            patients->update();
            program.loadMainWindows();
            program.completeLogin("Admin", level);
        }
        Foto &card() { return program.window<Foto>(); }
        Wizyta &visit() { return program.window<Wizyta>(); }
        // Finds a descendant by type and object name. A miss returns null after a warning with the
        // name; callers use the result directly, so that warning tells which lookup failed before
        // a crash.
        template <class W> W *in(QWidget &window, const char *name)
        {
            W *found = window.findChild<W *>(QString::fromLatin1(name));
            if (!found)
                qWarning("no %s", name);
            return found;
        }
        void clickListLine(int row)
        {
            auto *list = in<QAbstractItemView>(card(), "visitList");
            // visualRect gives viewport coordinates, which is why the click goes to the viewport
            // and not to the list itself. The row must exist, otherwise the rectangle is empty.
            const QRect line = list->visualRect(list->model()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        }
        QAction *menu(const char *text)
        {
            // Looks at the top level of the menu bar and compares the whole text, mnemonic mark
            // included, so a caller must write "&Szablon" and not "Szablon". Without a match the
            // result is null.
            for (QAction *item : visit().menuBar()->actions()) {
                if (item->text() == QLatin1String(text))
                    return item;
            }
            return nullptr;
        }
        QByteArray listFile() const
        {
            // The 1 is the number of the single patient added by the constructor. The bytes are
            // returned raw so that tests can compare the CR LF ends; a missing file looks the same
            // as an empty one.
            QFile file(VisitList::fileName(installation.appDir(), 1));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    };


private slots:
    void visitFromTheCard()
    {
        Practice p("2");
        QVERIFY(p.installation.isValid());
        Foto &card = p.card();
        QVERIFY(card.isVisible());

        // A new visit with its date, kind, diagnosis and a drug with its dose.
        QTest::mouseClick(p.in<QToolButton>(card, "newVisitButton"), Qt::LeftButton);
        Wizyta &visit = p.visit();
        QVERIFY(visit.isVisible());
        const int first = visit.shownVisitId();
        QVERIFY(first > 0);
        auto *date = p.in<QLineEdit>(visit, "data");
        auto *drugs = p.in<QPlainTextEdit>(visit, "Leki");
        auto *tabs = p.in<QTabWidget>(visit, "tabs");
        // Selecting the text first makes the typing replace what the box holds instead of adding
        // to it.
        date->selectAll();
        typeText(date, "5.05.98");
        QTest::mouseClick(p.in<QCheckBox>(visit, "K"), Qt::LeftButton);
        typeText(p.in<QPlainTextEdit>(visit, "Rozpoznanie"), "Zapalenie oskrzeli");
        // F2 opens the dictionary for the drugs box. The start of an entry is enough to pick it:
        // "amo" inserts the drug, "2x" the dose 2x1, and after the dose the window closes by
        // itself. The entries are not added here, so the test relies on those of the installation.
        QTest::keyClick(drugs, Qt::Key_F2);
        ULICA &dictionary = p.program.window<ULICA>();
        typeText(dictionary.firstBox(), "amo");
        QTest::mouseClick(p.in<QPushButton>(dictionary, "Wstaw"), Qt::LeftButton);
        dictionary.firstBox()->clear();
        typeText(dictionary.firstBox(), "2x");
        QTest::mouseClick(p.in<QPushButton>(dictionary, "Wstaw"), Qt::LeftButton);
        QVERIFY(!dictionary.isVisible());
        QCOMPARE(drugs->toPlainText(), QString("Amoksycylina 500 mg - 2x1"));

        QTest::mouseClick(p.in<QPushButton>(visit, "saveButton"), Qt::LeftButton);
        // One visit takes three lines: date, kind and visit number. The date typed as 5.05.98 is
        // listed as 05.05.98.
        const QByteArray firstEntry = "05.05.98\r\nKontrola\r\n" + QByteArray::number(first) + "\r\n";
        QCOMPARE(p.listFile(), firstEntry);
        auto *list = p.in<QAbstractItemView>(card, "visitList");
        QCOMPARE(list->model()->index(0, 0).data().toString(), QString("05.05.98      Kontrola"));

        // A second visit of today, entered by the move to another tab.
        QTest::mouseClick(p.in<QToolButton>(card, "newVisitButton"), Qt::LeftButton);
        const int second = visit.shownVisitId();
        QVERIFY(second > first);
        // The same window now shows another visit, so the pointers taken above remain in use and
        // the drug of the first visit must be gone from its box.
        QVERIFY(drugs->toPlainText().isEmpty());
        QTest::mouseClick(p.in<QCheckBox>(visit, "B"), Qt::LeftButton);
        // Changing the tab is what saves this visit; the save button is not clicked. No date was
        // typed either, so 15.06.09 is the day the program takes as today.
        tabs->setCurrentIndex(Wizyta::Interview);
        QCOMPARE(p.listFile(), firstEntry + "15.06.09\r\nBadanie\r\n" + QByteArray::number(second) + "\r\n");
        tabs->setCurrentIndex(Wizyta::General);

        // Paging, with both messages at the ends.
        p.menu(">")->trigger();
        // The second visit is the latest, so moving forward gives a message and stays there; the
        // next move back therefore lands on the first visit.
        QCOMPARE(p.dialogs.lastMessage(), QString("Nie istniej późniejsze badanie"));
        p.menu("<")->trigger();
        QCOMPARE(visit.windowTitle(), QString("Wizyta z dnia 05.05.98"));
        QCOMPARE(p.in<QPlainTextEdit>(visit, "Rozpoznanie")->toPlainText(), QString("Zapalenie oskrzeli"));
        p.menu("<")->trigger();
        QCOMPARE(p.dialogs.lastMessage(), QString("Nie istniej wcześniejsze badanie"));
        QCOMPARE(visit.shownVisitId(), first);

        // The interview from its template; "Uczulenia:" becomes a field with a phrase.
        tabs->setCurrentIndex(Wizyta::Interview);
        RichTextEdit *interview = p.in<RichTextEdit>(visit, "interviewText");
        const int allergies = int(interview->text().indexOf("Uczulenia:"));
        // Rejects -1 for a missing label, and also a label at the very start of the text.
        QVERIFY(allergies > 0);
        interview->setSelectionStart(allergies);
        // "Uczulenia:" is 10 characters long, so the selection covers the label with its colon.
        interview->setSelectionLength(10);
        // The answer has to be ready before the action is triggered, because the question comes up
        // while trigger() is still running.
        p.dialogs.answerConfirm(true);
        p.menu("&Szablon")->menu()->findChild<QAction *>("mnuUtworzPomoc")->trigger();
        const int field = interview->fieldAt().number;
        QVERIFY(field > 0);
        // This extra cursor only serves to find the pixel to click, three characters into the
        // label and so inside the field. The click must open the dictionary whose table is named
        // by the field's number.
        QTextCursor inField(interview->document());
        inField.setPosition(allergies + 3);
        interview->setSelectionStart(allergies + 3);
        QTest::mouseClick(interview->viewport(), Qt::LeftButton, {}, interview->cursorRect(inField).center());
        QVERIFY(dictionary.isVisible());
        QCOMPARE(dictionary.table(), QString::number(field));
        typeText(dictionary.firstBox(), "penicylina");
        // The phrase is first added to the field's dictionary and then inserted, and it lands
        // after the label with a blank between them.
        QTest::mouseClick(p.in<QPushButton>(dictionary, "Dopisz"), Qt::LeftButton);
        QTest::mouseClick(p.in<QPushButton>(dictionary, "Wstaw"), Qt::LeftButton);
        QVERIFY(interview->text().contains("Uczulenia: penicylina"));
        tabs->setCurrentIndex(Wizyta::Physical);

        // A fresh control reads the file written when the interview tab was left, so the check
        // covers the disk and not the text still held by the window. The template is read the same
        // way, because the phrase belongs to this visit alone.
        RichTextEdit saved;
        QVERIFY(saved.load(ExaminationFiles::visitFile(p.installation.appDir(), ExaminationFiles::Text::Interview,
                                                       first)));
        QVERIFY(saved.text().contains("Uczulenia: penicylina"));
        RichTextEdit templateText;
        QVERIFY(templateText.load(p.installation.appDir() + "szablony/wywiad.atx"));
        QVERIFY(!templateText.text().contains("penicylina"));

        // Opened again from the card, the visit shows its own interview, and prints it.
        p.clickListLine(1);
        QCOMPARE(visit.shownVisitId(), second);
        p.clickListLine(0);
        QCOMPARE(visit.shownVisitId(), first);
        QCOMPARE(visit.windowTitle(), QString("Wizyta z dnia 05.05.98"));
        tabs->setCurrentIndex(Wizyta::Interview);
        QVERIFY(interview->text().contains("Uczulenia: penicylina"));
        QTemporaryDir pdfs;
        WrittenFiles::printToPdfFolder(p.program, pdfs.path());
        QTest::mouseClick(p.in<QToolButton>(visit, "interviewTextPrintButton"), Qt::LeftButton);
        const QString printed = WrittenFiles::firstPdfText(pdfs.path());
        QVERIFY2(printed.contains("WYWIAD") && printed.contains("Żółkiewska") && printed.contains("penicylina"),
                 qPrintable(printed));
        // Two visits of three lines each: paging, reopening and printing must not have added an
        // entry.
        QCOMPARE(p.listFile().count('\n'), 6);
    }

    // A reader at the card opens a visit, goes through every tab and types
    // everywhere: no file and no record changes.
    void readerChangesNothing()
    {
        Practice writer("2");
        Foto &card = writer.card();
        QTest::mouseClick(writer.in<QToolButton>(card, "newVisitButton"), Qt::LeftButton);
        QTest::mouseClick(writer.in<QCheckBox>(writer.visit(), "B"), Qt::LeftButton);
        typeText(writer.in<QPlainTextEdit>(writer.visit(), "Rozpoznanie"), "Grypa");
        // Closing the window is enough to save the visit, which adds its three lines to the list.
        writer.visit().close();
        QCOMPARE(writer.listFile().count('\n'), 3);

        writer.program.completeLogin("Admin", "1");
        // Taken after the second login, so that nothing the login itself may write is counted as
        // the reader's change.
        const QStringList before = WrittenFiles::filesUnder(writer.installation.root());
        writer.clickListLine(0);
        Wizyta &visit = writer.visit();
        QVERIFY(visit.isVisible());
        auto *tabs = writer.in<QTabWidget>(visit, "tabs");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            const auto boxes = tabs->currentWidget()->findChildren<QLineEdit *>();
            for (QLineEdit *box : boxes)
                typeText(box, "1");
            for (QPlainTextEdit *box : tabs->currentWidget()->findChildren<QPlainTextEdit *>())
                typeText(box, "x");
            for (RichTextEdit *box : tabs->currentWidget()->findChildren<RichTextEdit *>())
                typeText(box, "x");
            for (QCheckBox *box : tabs->currentWidget()->findChildren<QCheckBox *>())
                QTest::mouseClick(box, Qt::LeftButton);
        }
        writer.menu("<")->trigger();
        writer.menu(">")->trigger();
        QTest::mouseClick(writer.in<QToolButton>(card, "newVisitButton"), Qt::LeftButton);
        QCOMPARE(writer.dialogs.lastMessage(), QString("Brak uprawnień do tworzenia wizyt"));
        // The window is closed before the comparison because closing is one of the moments at
        // which a writer's visit is saved.
        visit.close();
        QCOMPARE(WrittenFiles::filesUnder(writer.installation.root()), before);
        QCOMPARE(writer.listFile().count('\n'), 3);
    }
};

QTEST_MAIN(VisitRoadTest)
#include "VisitRoadTest.moc"
