/*
 * Checks the patient printout from two sides. PrintoutCard fills one patient, logs a user in,
 * prints through the card and its level window into a PDF folder and reads the text back with
 * pdftotext. Recorded skips the windows and draws straight to a recording printer, which gives the
 * position of each line as well as its text. On both ways a selection string with one character
 * per item decides what is printed; the first way takes it from the settings, the second gets it
 * as an argument.
 */
#include "app/InstallationSettings.h"
#include "app/Program.h"
#include "app/TextFile.h"
#include "patients/DrukOpisu.h"
#include "patients/Foto.h"
#include "patients/PatientPrintout.h"
#include "app/VisitList.h"
#include "printing/PrintLayout.h"
#include "support/RecordingPrinter.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTest>

using PatientPrintout::Level;

namespace {

// A click on the box's caption, where a user clicks.
void clickBox(QCheckBox *box)
{
    // A click without a position goes to the middle of the widget, and a check box wider than its
    // caption does not react there. Eight pixels from the left edge and half way down is inside
    // the box's own area.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// One patient with every printable field filled, on the card of a logged-in user.
struct PrintoutCard {
    TestInstallation installation{TestInstallation::Printers::System};

    // The patient and the visit file are written before the main windows load and the login
    // completes, so the card finds them in place when it opens.
    PrintoutCard()
    {
        auto database = program().openDatabase(Schema::mainDatabase());
        auto patients = database->openRecordSet(QStringLiteral("Pacjenci"));
        patients->addNew();
        // Each value differs from the others where it can, so a printed line can be traced to its
        // field. "Uczulony" holds a line break on purpose, and of the three "Pap" fields only the
        // second is left out.
        const QVariantMap fields{
            {"Nazwisko", "Żółkiewska"}, {"Imie", "Łucja"}, {"Adres", "Polna 3"}, {"Miasto", "Łódź"},
            {"Telefon", "42 123 45 67"}, {"Woj", "Łódzkie"}, {"WojKod", "31"}, {"NIP", "725-100-20-30"},
            {"Kasa", "Łódzka"}, {"NrUbezp", "U-778"}, {"Dur", "5"}, {"Mur", "3"}, {"Rur", "1960"}, {"Wiek", "49"},
            {"K", true}, {"Krew", "A"}, {"Rh", "Rh+"}, {"Zawod", "nauczycielka"}, {"Wyksz", "wyższe"},
            {"Praca", "Szkoła nr 5"}, {"TelPr", "42 765 43 21"}, {"rozp", "nadciśnienie"}, {"choroby", "odra"},
            {"Uczulony", "penicylina\nkurz"}, {"Szczep", "WZW B"}, {"WywS", "mieszka sama"}, {"Uwagi", "słabo słyszy"},
            {"NowyRok", true}, {"Wielkanoc", true}, {"BozeNar", true}, {"Urodziny", true}, {"Pap1", true},
            {"Pap3", true}, {"Operacje", "wyrostek 1975"}, {"Pow", "córka, 600 100 200"}, {"DZg", "1"},
            {"MZg", "2"}, {"RZg", "2009"}, {"PowodZg", "zawał"}, {"PowodZg1", "zawał serca"},
            {"User", "Admin"},
        };
        // Fields are set by name between addNew() and update(); the order in which the map yields
        // them does not matter, and nothing is stored before update().
        for (auto it = fields.begin(); it != fields.end(); ++it)
            patients->setValue(it.key(), it.value());
        patients->update();
        QDir().mkpath(installation.appDir() + "wizyty");
        // The file belongs to patient 1, the only one stored. Its first two lines come back in the
        // printout of item 31; the third does not.
        TextFile::writeLines(VisitList::fileName(installation.appDir(), 1), {"01.06.09", "Badanie", "1"});
        // Printouts are read back from their PDF files, not from a preview.
        program().installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
        program().loadMainWindows();
        program().completeLogin(QStringLiteral("Admin"), QStringLiteral("2"));
    }

    Program &program() { return installation.program(); }
    Foto &card() { return program().window<Foto>(); }
    DrukOpisu &window() { return program().window<DrukOpisu>(); }

    // Makes the first visit in the list the current one. It needs the windows loaded and the visit
    // file read, which the constructor has seen to.
    void selectVisit()
    {
        auto *list = card().findChild<QAbstractItemView *>("visitList");
        list->setCurrentIndex(list->model()->index(0, 0));
    }

    // Prints at the level through the window; the PDF's text, or why there is none.
    QString print(Level level)
    {
        // Each printout opens the window anew from the menu, so print() can be called several
        // times on one card.
        card().findChild<QAction *>("mnuDrukujOpis")->trigger();
        // The window opens with Medium ticked. A click on that box would clear it and leave no
        // level, and then nothing is printed.
        if (level != Level::Medium)
            clickBox(window().levelBox(level));
        QTest::mouseClick(window().printButton(), Qt::LeftButton);
        QStringList pdfs;
        QDirIterator it(program().installation.pdfFolderPath(program().AppDir), {"*.pdf"}, QDir::Files);
        while (it.hasNext())
            pdfs << it.next();
        // The folder is looked at right after the click, and exactly one file is accepted.
        // Otherwise the count is returned as text, for example "<0 printouts>", which fails the
        // caller's check and shows up in its message.
        if (pdfs.size() != 1)
            return QStringLiteral("<%1 printouts>").arg(pdfs.size());
        QProcess run;
        // The final dash sends the text to standard output, and -layout keeps a label and its
        // value on one line, as they stand on the page.
        run.start("pdftotext", {"-layout", "-enc", "UTF-8", pdfs[0], "-"});
        run.waitForFinished(30000);
        // Removed once read, so that the next call again finds only its own file.
        QFile::remove(pdfs[0]);
        return QString::fromUtf8(run.readAllStandardOutput());
    }
};

// Items count from 1 and characters from 0: only(4) has its single '1' at index 3. The item must
// lie between 1 and itemCount.
QString only(int item)
{
    QString selection(PatientPrintout::itemCount, QLatin1Char('0'));
    selection[item - 1] = QLatin1Char('1');
    return selection;
}

// The recording printer's lines of one printout of the card text.
struct Recorded {
    RecordingPrinter printer;
    Settings settings;
    ScriptedDialogs dialogs;
    FixedClock clock;

    // Draws everything during construction. The layout is gone afterwards, and the tests read what
    // the printer and the dialogs have kept. A later change to the card text does not affect an
    // object already made.
    Recorded(const PatientPrintout::CardText &card, const QString &selection)
    {
        settings.setValue("DrukFon", "Arial");
        // A short footer text that from() can recognise by its beginning and leave out.
        settings.setValue("Stopka1", "Gabinet");
        PrintLayout layout(printer, settings, dialogs, clock);
        PatientPrintout::draw(layout, card, selection, QFont("DejaVu Sans", 9));
    }
    // Text, X and Y relative to the line of `first`, of the lines from it on.
    QList<std::tuple<QString, int, int>> from(const QString &first) const
    {
        // Nothing is kept until a line equals `first`; its height then becomes zero for all that
        // follow. With `first` at 500, a line at 776 is returned as 276. If `first` is never
        // printed, the list is empty.
        QList<std::tuple<QString, int, int>> lines;
        int top = -1;
        for (const RecordingPrinter::Line &line : printer.lines()) {
            if (top < 0 && line.text == first)
                top = line.y;
            // Footer, page number and blank lines are dropped, so the expected lists name only the
            // card's own lines. A card value that begins with one of those words would be dropped
            // too.
            if (top >= 0 && !line.text.startsWith("Gabinet") && !line.text.startsWith("Strona") && line.text != " ")
                lines << std::tuple(line.text, line.x, line.y - top);
        }
        return lines;
    }
};

} // namespace

class PrintoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachItemAlone_data();
    void eachItemAlone();
    void levelsAndTheirWindow();
    void unsavedEditsArePrinted();
    void selectionStrings_data();
    void selectionStrings();
    void badSelectionStopsAfterTheTitle();
    void listSectionsLineByLine();
};

void PrintoutTest::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so without pdftotext the tests on the
    // recording printer do not run either.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
}

// One row for each of the 31 items, with its label and value as they read once all white space is
// reduced to single spaces. Several values are put together from more than one field: item 12
// joins "5", "3" and "1960" into 5.3.1960, item 15 joins "A" and "Rh+" without a space, and item
// 27 gives one text for each ticked "Pap" field.
void PrintoutTest::eachItemAlone_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("printed");
    const QList<std::pair<int, QString>> rows{
        {1, "Nazwisko: Żółkiewska"},
        {2, "Imię: Łucja"},
        {3, "Numer kartoteki: 1"},
        {4, "Adres: Polna 3"},
        {5, "Miejscowość: Łódź"},
        {6, "Telefon: 42 123 45 67"},
        {7, "Województwo: Łódzkie"},
        {8, "Kod województwa: 31"},
        {9, "NIP: 725-100-20-30"},
        {10, "Kasa chorych: Łódzka"},
        {11, "Nr ubezpieczenia: U-778"},
        {12, "Data urodzenia: 5.3.1960"},
        {13, "Wiek: 49"},
        {14, "Płeć: kobieta"},
        {15, "Grupa krwi: ARh+"},
        {16, "Zawód: nauczycielka"},
        {17, "Wykształcenie: wyższe"},
        {18, "Miejsce pracy: Szkoła nr 5"},
        {19, "Telefon prac.: 42 765 43 21"},
        {20, "Rozpoznanie ogólne: nadciśnienie"},
        {21, "Przebyte choroby: odra"},
        {22, "Uczulenia: penicylina kurz"},
        {23, "Szczepienia: WZW B"},
        {24, "Wywiad środowisowy: mieszka sama"},
        {25, "Uwagi: słabo słyszy"},
        {26, "Kartki okolicznościowe: Nowy Rok Wielkanoc Boże Narodzenie Urodziny"},
        {27, "Nałogi: do 3 więcej niż 10"},
        {28, "Leczenie szpitalne: wyrostek 1975"},
        {29, "Powiadomić: córka, 600 100 200"},
        {30, "Zgon: Data: 1.2.2009 Rozpoznanie wstępne: zawał Rozpoznanie ostateczne: zawał serca"},
        {31, "Wizyty: 01.06.09 Badanie"},
    };
    // The row name carries the item number, so a single item can be run or found in the output by
    // name.
    for (const auto &[item, printed] : rows)
        QTest::addRow("item %d", item) << item << printed;
}

void PrintoutTest::eachItemAlone()
{
    QFETCH(int, item);
    QFETCH(QString, printed);
    PrintoutCard f;
    f.selectVisit();
    // The setting is replaced before the window is opened; the printout at the Full level takes
    // its items from it.
    f.program().settings.setValue("PrintPacMax", only(item));
    const QString text = f.print(Level::Full).simplified();
    // The header, the title, the one item, the footer.
    const QString title = QStringLiteral("INFORMACJE O PACJENCIE ");
    // The title is searched with a trailing space, which is what simplified() makes of the line
    // break after it. Cutting by its size then leaves the item's text at the front.
    const int start = int(text.indexOf(title));
    const int footer = int(text.indexOf(QStringLiteral("Gabinet Lekarski, ul. Lipowa 12")));
    // Both marks must be found, and in this order, before the text between them is cut out. The
    // message shows the whole text, or the count of printouts if there was no single file.
    QVERIFY2(start > 0 && footer > start, qPrintable(text));
    // Compared as a whole and not by contains(), so an item that was not selected but printed all
    // the same makes the row fail.
    QCOMPARE(text.mid(start + title.size(), footer - start - title.size()).trimmed(), printed);
    QVERIFY(text.startsWith("Warszawa 15.06.09 10:30 Gabinet Lekarski"));
}

void PrintoutTest::levelsAndTheirWindow()
{
    PrintoutCard f;
    // The card's button opens the same window as the menu action that print() uses.
    QTest::mouseClick(f.card().findChild<QToolButton *>("printButton"), Qt::LeftButton);
    DrukOpisu &window = f.window();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Druk informacji o pacjencie"));
    QVERIFY(window.levelBox(Level::Medium)->isChecked());
    clickBox(window.levelBox(Level::Basic));
    QVERIFY(!window.levelBox(Level::Medium)->isChecked());
    clickBox(window.levelBox(Level::Full));
    QVERIFY(!window.levelBox(Level::Basic)->isChecked());
    // The second click on Full clears it, and no other box is ticked in its place, so the window
    // is left without a level.
    clickBox(window.levelBox(Level::Full));
    // No level: the window closes without printing.
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(QDir(f.program().installation.pdfFolderPath(f.program().AppDir)).entryList({"*.pdf"}).isEmpty());
    // Opened again from the menu to try Cancel. It must close the window as well, and a file left
    // by it would show as a second printout below.
    f.card().findChild<QAction *>("mnuDrukujOpis")->trigger();
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());

    // The installation's levels: Podstawowy stops at the telephone, Średni at the birth date.
    const QString basic = f.print(Level::Basic).simplified();
    // Item 6 is the last one expected here and item 7 the first one missing, so the pair marks
    // where the level stops.
    QVERIFY2(basic.contains("Telefon: 42 123 45 67") && !basic.contains("Województwo"), qPrintable(basic));
    // print() does not click for Medium. The Basic printout before it ended with another box
    // ticked, so this also shows that the window is back on Medium when opened again.
    const QString medium = f.print(Level::Medium).simplified();
    // Medium is no plain run from the first item: the age, item 13, is off while the vaccinations,
    // item 23, are on.
    QVERIFY2(medium.contains("Data urodzenia: 5.3.1960") && !medium.contains("Wiek")
                 && medium.contains("Szczepienia: WZW B"),
             qPrintable(medium));
}

// The text is put into the box and nothing saves it before printing, so the new address can reach
// the page only if the printout takes account of what the card holds at that moment.
void PrintoutTest::unsavedEditsArePrinted()
{
    PrintoutCard f;
    f.program().settings.setValue("PrintPacMax", only(4));
    f.card().findChild<QLineEdit *>("Adres")->setText("Lipowa 1");
    QVERIFY(f.print(Level::Full).simplified().contains("Adres: Lipowa 1"));
}

// The rows give the rules for a selection string. '0' is off, '1' and '2' are on, and a string
// that is too short goes on with its last character: "1" selects all 31 items, "110" only the
// first two. An empty string or another character among the first 31 refuses the whole selection,
// while anything after them is not looked at.
void PrintoutTest::selectionStrings_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("selected"); // the items selected, as "1" and "0"; "none" when refused
    QTest::newRow("full") << "1111111111111111111111111111111" << "1111111111111111111111111111111";
    QTest::newRow("greyed box counts") << "2000000000000000000000000000002" << "1000000000000000000000000000001";
    QTest::newRow("one character goes on") << "1" << "1111111111111111111111111111111";
    QTest::newRow("short string ends in 0") << "110" << "1100000000000000000000000000000";
    QTest::newRow("empty") << "" << "none";
    QTest::newRow("a letter") << "11x" << "none";
    QTest::newRow("past the 31st is ignored") << "0000000000000000000000000000001x" << "0000000000000000000000000000001";
}

void PrintoutTest::selectionStrings()
{
    QFETCH(QString, selection);
    QFETCH(QString, selected);
    const auto items = PatientPrintout::selectedItems(selection);
    QString got = QStringLiteral("none");
    // A refused selection comes back without a value and leaves "none" in place, which keeps it
    // apart from a list with every item off.
    if (items) {
        got.clear();
        for (bool on : *items)
            got += on ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(got, selected);
}

// A refused selection and an empty one look alike on paper, with nothing after the title. They
// differ in the message and in whether the document is ended.
void PrintoutTest::badSelectionStopsAfterTheTitle()
{
    PatientPrintout::CardText card;
    card.values.insert("Nazwisko", "Nowak");
    // The first character alone would select the surname, yet "Nowak" is not printed: the string
    // is judged as a whole before any item is drawn.
    Recorded bad(card, "1a");
    QCOMPARE(bad.printer.texts().last(), QStringLiteral("INFORMACJE O PACJENCIE"));
    QCOMPARE(bad.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    QCOMPARE(bad.printer.endedDocuments(), 0);

    Recorded nothing(card, QString(31, QLatin1Char('0')));
    QVERIFY(nothing.dialogs.shown().isEmpty());
    // The title is the only line left once footer and blank lines are dropped, and this time the
    // document is ended without a message.
    QCOMPARE(nothing.from("INFORMACJE O PACJENCIE").size(), 1);
    QCOMPARE(nothing.printer.endedDocuments(), 1);
}

void PrintoutTest::listSectionsLineByLine()
{
    PatientPrintout::CardText card;
    // Both "K" and "M" are ticked, and the expected text is "kobieta", so "K" wins. "Pap2" stands
    // in for the "Pap1" of the other fixture, which brings out "do 8".
    card.ticked = {"NowyRok", "Wielkanoc", "BozeNar", "Urodziny", "Pap2", "Pap3", "K", "M"};
    // Day and month are present but empty. The dots are printed all the same, so the date reads
    // "..1960".
    card.values.insert("Dur", "");
    card.values.insert("Mur", "");
    card.values.insert("Rur", "1960");
    // The distance from one line to the next, 276, in the units the printer records.
    const int line = 12 * 23;
    // Items 12, 14, 26 and 27.
    Recorded all(card, "0000000000010100000000000110000");
    const QList<std::tuple<QString, int, int>> expected{
        {"Data urodzenia: ", 1191, 0},
        {"..1960", 4762, 0},
        {"Płeć: ", 1191, line},
        {"kobieta", 4762, line},
        {"Kartki okolicznościowe: ", 1191, 2 * line},
        {"Nowy Rok", 4762, 2 * line},
        {"Wielkanoc", 4762, 3 * line},
        {"Boże Narodzenie", 4762, 4 * line},
        {"Urodziny", 4762, 5 * line},
        {"Nałogi: ", 1191, 6 * line},
        {"do 8", 4762, 6 * line},
        {"więcej niż 10", 4762, 7 * line},
    };
    QCOMPARE(all.from("Data urodzenia: "), expected);

    // Without "Nowy Rok", "Wielkanoc" takes the label's line; "Urodziny" alone goes below it.
    card.ticked = {"Wielkanoc", "Urodziny"};
    // Only item 26 is selected, so its label is the first line kept and the heights count from it.
    Recorded some(card, "0000000000000000000000000100000");
    const QList<std::tuple<QString, int, int>> partly{
        {"Kartki okolicznościowe: ", 1191, 0}, {"Wielkanoc", 4762, 0}, {"Urodziny", 4762, line}};
    QCOMPARE(some.from("Kartki okolicznościowe: "), partly);
    card.ticked = {"Urodziny"};
    // "Urodziny" stays at 276 although nothing stands beside the label, the same height it had
    // below "Wielkanoc".
    Recorded alone(card, "0000000000000000000000000100000");
    const QList<std::tuple<QString, int, int>> below{{"Kartki okolicznościowe: ", 1191, 0}, {"Urodziny", 4762, line}};
    QCOMPARE(alone.from("Kartki okolicznościowe: "), below);
}

// Supplies main() with an application object for the windows and fonts used above; the moc output
// is included because the test class is defined in this source.
QTEST_MAIN(PrintoutTest)
#include "PrintoutTest.moc"
