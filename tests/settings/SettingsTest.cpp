// The four settings windows driven as a user would, each then checked against
// the settings file on disk: the keys it edits changed, every other key as it was.
#include "app/Settings.h"
#include "app/Voivodeship.h"
#include "printing/PrintLayout.h"
#include "support/RecordingPrinter.h"
#include "app/PracticeDetails.h"
#include "settings/DaneGabinetu.h"
#include "settings/LeadTime.h"
#include "settings/PrintSelection.h"
#include "settings/PrintSelectionWindow.h"
#include "settings/Stopka.h"
#include "settings/Ustawienia.h"
#include "support/Screenshots.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolButton>

using Values = QMap<QString, QString>;

// Tests that save follow one pattern: setStored() prepares the file, a window is opened and used,
// press() clicks its button, and storedValues() is compared with expected(). Because the whole map
// is compared, a window that touches a key it does not edit fails too.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each row of a test with data, not once per test,
    // so no row sees what another has stored.
    void init();
    void cleanup();

    void selectionWrittenBack_data();
    void selectionWrittenBack();
    void leadTimeKeys_data();
    void leadTimeKeys();
    void leadTimeNumber_data();
    void leadTimeNumber();

    void cardSelectionRoundTrip_data();
    void cardSelectionRoundTrip();
    void eachWindowSavesIntoTheLevelItWasOpenedFor();
    void selectionClosedWithoutSavingDiscards();
    void footerLinesStoredAsTyped();
    void settingsFileThatCannotBeWrittenKeepsTheChange();
    void ustawieniaStoresItsThreeValues();
    void leadTimeFieldRefusesOtherKeys();
    void practiceDetailsAreChecked_data();
    void practiceDetailsAreChecked();
    void practiceDetailsStoredForTheAdministratorOnly();
    void aPracticeWithoutItsNameIsAskedAtTheAdministratorsLogin();
    void screenshots();

private:
    // Usable only where init() has made an installation. In the tests it names as rules the
    // pointer is null.
    Program &program() { return m_installation->program(); }
    // Reads the file anew on each call, past the program's own copy of the settings, and so shows
    // what was really written. Empty when the file cannot be read.
    Values storedValues() const;
    // The file's values before the window, with `changes` applied.
    Values expected(const Values &changes) const;
    // Changes settings through the running program, so its memory and the file agree, and makes
    // the result the new starting point for expected().
    void setStored(const Values &values);
    void press(QWidget *window, const QString &button);

    std::unique_ptr<TestInstallation> m_installation;
    // The file as it was before the window under test was used: set by init(), and again by
    // setStored().
    Values m_before;
};

void SettingsTest::init()
{
    // The rules need no installation, and making one for each of their rows is slow.
    static const QSet<QByteArray> rules{"selectionWrittenBack", "leadTimeKeys", "leadTimeNumber",
                                        "practiceDetailsAreChecked"};
    // A test named in this set must not use program() or the stored values; a new one that needs
    // neither can be added to it.
    if (rules.contains(QTest::currentTestFunction()))
        return;
    m_installation = std::make_unique<TestInstallation>();
    // When a check in init() fails, Qt Test does not run the test itself, so the tests can rely on
    // a working installation.
    QVERIFY2(m_installation->isValid(), qPrintable(m_installation->error()));
    m_before = storedValues();
    // storedValues() is empty when the file cannot be read, so comparing the sizes also proves
    // that the reading worked.
    QCOMPARE(m_before.size(), Settings::keys().size());
}

void SettingsTest::cleanup()
{
    // Does nothing for the rules, whose pointer is still null.
    m_installation.reset();
}

Values SettingsTest::storedValues() const
{
    Settings settings;
    Values values;
    if (SettingsFile::read(SettingsFile::fileName(m_installation->appDir()), settings) != SettingsFile::ReadResult::Ok)
        return values;
    for (const QString &key : Settings::keys())
        values.insert(key, settings.value(key));
    return values;
}

Values SettingsTest::expected(const Values &changes) const
{
    // Works on a copy, so one test can call it several times with different changes. A key that
    // the settings do not know would be added here and make the comparison fail.
    Values values = m_before;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values[it.key()] = it.value();
    return values;
}

void SettingsTest::setStored(const Values &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        program().settings.setValue(it.key(), it.value());
    // A failed check leaves only this helper: the test is marked as failed but runs on, with
    // m_before still holding the older values.
    QVERIFY(program().WriteSettingsFile());
    m_before = storedValues();
}

void SettingsTest::press(QWidget *window, const QString &button)
{
    // The button is looked up by its object name, not by the text on it. As in setStored(), a
    // failed check returns from the helper only.
    auto *found = window->findChild<QPushButton *>(button);
    QVERIFY2(found, qPrintable(button));
    QTest::mouseClick(found, Qt::LeftButton);
}

void SettingsTest::selectionWrittenBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("written");

    // One character stands for one box: 0 is off, 1 on and 2 greyed. The rows fix how an unfit
    // string is read: "1111110" for 12 boxes repeats its last 0 five times, "0371" turns 3 and 7
    // into 1, and "1x1-" for 5 boxes reads x and - as 0 and pads with 0, giving 10100.
    QTest::newRow("whole string") << "101100110011" << 12 << "101100110011";
    QTest::newRow("greyed boxes stay 2") << "120201" << 6 << "120201";
    QTest::newRow("short string padded with its last character") << "1111110" << 12 << "111111000000";
    QTest::newRow("short string ending greyed") << "02" << 5 << "02222";
    QTest::newRow("longer string cut to the boxes") << "1111111" << 3 << "111";
    QTest::newRow("other digits print: on") << "0371" << 4 << "0111";
    QTest::newRow("no digit: off") << "1x1-" << 5 << "10100";
    QTest::newRow("empty: every box off") << "" << 4 << "0000";
}

void SettingsTest::selectionWrittenBack()
{
    QFETCH(QString, stored);
    QFETCH(int, count);
    // Reading and writing are tested as one round trip; QTEST compares the result with the column
    // of that name.
    QTEST(PrintSelection::selection(PrintSelection::boxes(stored, count)), "written");
}

void SettingsTest::leadTimeKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The text is what the key event carries. Delete and Ctrl+V arrive as control characters and
    // pass, as does a key without text, while Backspace is a control character that is refused;
    // leadTimeFieldRefusesOtherKeys() shows what this means in the window.
    QTest::newRow("digit") << "7" << true;
    QTest::newRow("Backspace") << "\b" << false;
    QTest::newRow("Delete") << "\x7f" << true;
    QTest::newRow("arrow, no text") << "" << true;
    QTest::newRow("Ctrl+V") << "\x16" << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("Polish letter") << "ą" << false;
    QTest::newRow("minus") << "-" << false;
    QTest::newRow("blank") << " " << false;
}

void SettingsTest::leadTimeKeys()
{
    QFETCH(QString, text);
    QTEST(LeadTime::acceptsKey(text), "accepted");
}

void SettingsTest::leadTimeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days"); // -1: not a lead time
    // Blanks around the number are allowed but not between its digits, and 0 is a lead time. The
    // limit is the largest signed 16-bit number, so 32767 passes and 32768 does not.
    QTest::newRow("leading zeros dropped") << "007" << 7;
    QTest::newRow("blanks around") << " 3 " << 3;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest 16-bit") << "32767" << 32767;
    QTest::newRow("past 16 bits") << "32768" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("fraction") << "1,5" << -1;
    QTest::newRow("digits apart") << "1 2" << -1;
}

void SettingsTest::leadTimeNumber()
{
    QFETCH(QString, text);
    QFETCH(int, days);
    const std::optional<int> parsed = LeadTime::parse(text);
    // parse() gives no value for a refused text, which -1 stands for in the rows.
    QCOMPARE(parsed.value_or(-1), days);
}

void SettingsTest::cardSelectionRoundTrip_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<QString>("written");

    // The stored string has 26 characters for 31 boxes. Its last one, a 2, is repeated five times,
    // so saving without a click still changes the file.
    QTest::newRow("Średni unchanged, short string padded")
        << 2 << "PrintPacMid" << "11111111110000000000111112" << QList<int>{}
        << "1111111111000000000011111222222";
    // Boxes count from 1, so the clicks clear the first and the last character of the string and
    // nothing between, which would show a numbering off by one.
    QTest::newRow("Pełny, two boxes clicked")
        << 1 << "PrintPacMax" << "1111111111111111111111111111111" << QList<int>{1, 31}
        << "0111111111111111111111111111110";
    // Box 4 goes from 0 to 1, while the greyed boxes 1 and 3 are written back as 2 and not turned
    // into plain on or off.
    QTest::newRow("Podstawowy, greyed boxes left alone")
        << 3 << "PrintPacMin" << "2120000000000000000000000000000" << QList<int>{4}
        << "2121000000000000000000000000000";
}

void SettingsTest::cardSelectionRoundTrip()
{
    QFETCH(int, level);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QList<int>, clicked);
    // Has to come before open(), which fills the boxes from the settings.
    setStored({{key, stored}});
    KonfPrint &window = program().window<KonfPrint>();
    window.open(level);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Konfiguracja wydruków"));
    QCOMPARE(window.box(1)->text(), QStringLiteral("Nazwisko"));
    QCOMPARE(window.box(31)->text(), QStringLiteral("Wizyty"));
    // The click goes near the left edge, onto the box itself. A check box reacts only over its
    // mark and label, and the middle of a wide one with a short label can miss both.
    for (int n : clicked)
        QTest::mouseClick(window.box(n), Qt::LeftButton, {}, QPoint(4, window.box(n)->height() / 2));
    press(&window, QStringLiteral("Zapisz"));
    QVERIFY(!window.isVisible());
    QFETCH(QString, written);
    // The file and the program's memory are checked separately: a window that updated only one of
    // them would leave the program and its next start with different selections.
    QCOMPARE(storedValues(), expected({{key, written}}));
    QCOMPARE(program().settings.value(key), written);
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

void SettingsTest::eachWindowSavesIntoTheLevelItWasOpenedFor()
{
    // The three values are chosen to tell the levels apart: PrintWizMin starts with 1 and
    // PrintWizMid with 0, so the state of box 1 shows which of them the visit window has loaded.
    setStored({{"PrintPacMax", QString(31, '1')}, {"PrintWizMin", "111000000000"}, {"PrintWizMid", "000000000000"}});
    KonfPrint &card = program().window<KonfPrint>();
    KonfPrintW &visit = program().window<KonfPrintW>();
    // Both windows stay open together, and the visit window is opened for level 2 and then 3
    // without being closed. Each must remember its own level until it is saved.
    card.open(1);
    visit.open(2);
    visit.open(3); // opened again for another level: its boxes follow
    QCOMPARE(visit.box(1)->checkState(), Qt::Checked);
    QCOMPARE(visit.box(12)->text(), QStringLiteral("Kwota brutto"));
    card.box(2)->click();
    press(&card, QStringLiteral("Zapisz"));
    visit.box(12)->click();
    press(&visit, QStringLiteral("Zapisz"));
    // PrintWizMid is not among the changes, so expected() demands its old zeros: the level the
    // visit window was first opened for must not be written.
    QCOMPARE(storedValues(),
             expected({{"PrintPacMax", "1011111111111111111111111111111"}, {"PrintWizMin", "111000000001"}}));
}

void SettingsTest::selectionClosedWithoutSavingDiscards()
{
    // The raw bytes are kept here instead of the parsed values, so that even a rewrite with the
    // same content in another form would be noticed. The lambda closes the file before the window
    // is used.
    const QByteArray before = [this] {
        QFile file(SettingsFile::fileName(m_installation->appDir()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    KonfPrintW &window = program().window<KonfPrintW>();
    window.open(1);
    const Qt::CheckState first = window.box(1)->checkState();
    window.box(1)->click();
    QVERIFY(window.close());
    // The window object is the same as before, so opening it has to load the boxes again;
    // otherwise the discarded click would still show.
    window.open(1);
    QCOMPARE(window.box(1)->checkState(), first);
    QFile file(SettingsFile::fileName(m_installation->appDir()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void SettingsTest::footerLinesStoredAsTyped()
{
    // Gives the second line a known text, to be found again after the cancelled change.
    setStored({{"Stopka2", "tel. 22 555 12 34"}});
    Stopka &window = program().window<Stopka>();
    window.open();
    QCOMPARE(window.line(1)->text(), m_before.value("Stopka1"));
    window.line(1)->selectAll();
    typeText(window.line(1), QStringLiteral("Przychodnia „Zdrówko”, ul. Łąkowa 3"));
    // Both lines are changed before cancelling, so a window that stored either of them would be
    // caught.
    window.line(2)->setText(QStringLiteral("do zmiany"));
    press(&window, QStringLiteral("Anuluj"));
    QVERIFY(!window.isVisible());
    QCOMPARE(storedValues(), m_before);

    window.open();
    // The discarded "do zmiany" must be gone: the lines are filled from the settings at each
    // opening.
    QCOMPARE(window.line(2)->text(), QStringLiteral("tel. 22 555 12 34"));
    window.line(1)->selectAll();
    typeText(window.line(1), QStringLiteral("Przychodnia „Zdrówko”, ul. Łąkowa 3"));
    window.line(2)->selectAll();
    QTest::keyClick(window.line(2), Qt::Key_Backspace);
    press(&window, QStringLiteral("Zapisz"));
    QVERIFY(!window.isVisible());
    // The emptied line is expected as QString(), which compares equal to an empty string read from
    // the file.
    QCOMPARE(storedValues(),
             expected({{"Stopka1", QStringLiteral("Przychodnia „Zdrówko”, ul. Łąkowa 3")}, {"Stopka2", QString()}}));

    // The second line empty: every printout's footer gives the page number.
    RecordingPrinter printer;
    {
        // Nothing is printed between beginning and ending, so the page number can only come from
        // the footer. The inner scope ends the layout before the recorded texts are looked at.
        PrintLayout layout(printer, program().settings, program().dialogs(), program().clock());
        layout.BeginPrintout();
        layout.EndPrintout();
    }
    QVERIFY2(printer.texts().contains(QStringLiteral("Strona: 1")), qPrintable(printer.texts().join('|')));
}

void SettingsTest::practiceDetailsAreChecked_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem"); // the start of the message; empty: accepted
    QTest::newRow("NIP with dashes") << "NIP" << "123-456-32-18" << "";
    QTest::newRow("NIP in digits") << "NIP" << "5260250274" << "";
    QTest::newRow("NIP with spaces") << "NIP" << "526 025 02 74" << "";
    // The tenth digit is the remainder of a weighted sum of the first nine divided by 11. For
    // 123456321 the sum is 118, and 118 = 10 * 11 + 8, so only 8 is right and 9 is refused.
    QTest::newRow("NIP with a wrong check digit") << "NIP" << "123-456-32-19" << "NIP jest błędny";
    QTest::newRow("NIP too short") << "NIP" << "123-456-32-1" << "NIP jest błędny";
    // Here the weighted sum is 7 + 3 = 10, a remainder that no single digit can express. The
    // number is refused whatever its last digit, and must not pass by having 10 cut down to 0.
    QTest::newRow("NIP whose checksum is 10") << "NIP" << "0010100000" << "NIP jest błędny";
    QTest::newRow("NIP with letters") << "NIP" << "PL1234563218" << "NIP jest błędny";
    QTest::newRow("no NIP") << "NIP" << "" << "";
    QTest::newRow("postal code") << "Kod" << "00-950" << "";
    QTest::newRow("postal code without the dash") << "Kod" << "00950" << "Kod pocztowy ma postać NN-NNN";
    // The second character is the letter O, not a zero.
    QTest::newRow("postal code with a letter") << "Kod" << "0O-950" << "Kod pocztowy ma postać NN-NNN";
    // A name of blanks alone counts as none.
    QTest::newRow("no name") << "Nazwa1" << "  " << "Podaj nazwę gabinetu";
    QTest::newRow("a name") << "Nazwa1" << "Przychodnia „Zdrówko”" << "";
}

void SettingsTest::practiceDetailsAreChecked()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    // Only one key is passed at a time. The accepted NIP and postal code rows show that a key
    // missing from the map is no problem, although an empty name is one.
    const QString found = PracticeDetails::problem({{key, value}});
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.startsWith(problem), qPrintable(found));
}

void SettingsTest::practiceDetailsStoredForTheAdministratorOnly()
{
    DaneGabinetu &window = program().window<DaneGabinetu>();
    // Someone other than the administrator is logged in, and open() then leaves the window hidden.
    // The reference taken above stays the same window across the logins.
    m_installation->logIn(QStringLiteral("2"), QStringLiteral("jan"));
    window.open();
    QVERIFY(!window.isVisible());

    m_installation->logIn(QStringLiteral("3"));
    window.open();
    QVERIFY(window.isVisible());
    QCOMPARE(window.box(QStringLiteral("Nazwa1"))->text(), m_before.value("Nazwa1"));
    QCOMPARE(window.box(QStringLiteral("NIP"))->text(), m_before.value("NIP"));

    // A wrong NIP keeps the window and its text, and nothing is stored.
    window.box(QStringLiteral("Nazwa1"))->selectAll();
    typeText(window.box(QStringLiteral("Nazwa1")), QStringLiteral("Przychodnia „Zdrówko”"));
    window.box(QStringLiteral("NIP"))->selectAll();
    // The right check digit for 526025027 is 4, so the final 5 is the only thing wrong with what
    // is typed.
    typeText(window.box(QStringLiteral("NIP")), QStringLiteral("526-025-02-75"));
    press(&window, QStringLiteral("Zapisz"));
    QVERIFY(m_installation->dialogs.lastMessage().startsWith(QStringLiteral("NIP jest błędny")));
    QVERIFY(window.isVisible());
    QCOMPARE(window.box(QStringLiteral("NIP"))->text(), QStringLiteral("526-025-02-75"));
    // Saving is all or nothing: the new name was acceptable, yet it is not stored while the NIP is
    // wrong.
    QCOMPARE(storedValues(), m_before);

    // Only the last digit is corrected, which works because the window has kept the text with the
    // cursor at its end.
    QTest::keyClick(window.box(QStringLiteral("NIP")), Qt::Key_Backspace);
    QTest::keyClicks(window.box(QStringLiteral("NIP")), QStringLiteral("4"));
    window.box(QStringLiteral("Kod"))->selectAll();
    QTest::keyClicks(window.box(QStringLiteral("Kod")), QStringLiteral("31-042"));
    press(&window, QStringLiteral("Zapisz"));
    QVERIFY(!window.isVisible());
    // The NIP is stored as typed, dashes included; they are ignored only when the check digit is
    // worked out.
    QCOMPARE(storedValues(), expected({{"Nazwa1", QStringLiteral("Przychodnia „Zdrówko”")},
                                       {"NIP", QStringLiteral("526-025-02-74")},
                                       {"Kod", QStringLiteral("31-042")}}));

    // The head of every printout carries it at once.
    RecordingPrinter printer;
    {
        // The layout is made from the running program's settings, so the new name and NIP show up
        // without a restart.
        PrintLayout layout(printer, program().settings, program().dialogs(), program().clock());
        layout.BeginPrintout();
        layout.PrintPracticeHeader(0.9f, QFont());
        layout.EndPrintout();
    }
    const QString printed = printer.texts().join('|');
    QVERIFY2(printed.contains(QStringLiteral("Przychodnia „Zdrówko”")) && printed.contains(QStringLiteral("526-025-02-74")),
             qPrintable(printed));
}

void SettingsTest::aPracticeWithoutItsNameIsAskedAtTheAdministratorsLogin()
{
    DaneGabinetu &window = program().window<DaneGabinetu>();
    m_installation->logIn(QStringLiteral("3"));
    // The window is fetched before the login, so if the login opens it by itself, that shows in
    // this reference.
    QVERIFY(!window.isVisible()); // named by the installer
    window.close();

    // The name is emptied while the program is running; the next logins have to look at the
    // current value, not at one remembered from the start.
    setStored({{"Nazwa1", QString()}});
    // Another user is not asked, since the practice details can be changed by the administrator
    // alone.
    m_installation->logIn(QStringLiteral("2"), QStringLiteral("jan"));
    QVERIFY(!window.isVisible());
    m_installation->logIn(QStringLiteral("3"));
    QVERIFY(window.isVisible());
    QVERIFY(window.box(QStringLiteral("Nazwa1"))->text().isEmpty());
}

void SettingsTest::settingsFileThatCannotBeWrittenKeepsTheChange()
{
    const QString file = SettingsFile::fileName(m_installation->appDir());
    // A folder cannot be opened for writing as a file, so saving fails whatever rights the user
    // running the test has. The real file has to go first, or the folder could not take its name.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file)); // a folder in the file's place
    Stopka &window = program().window<Stopka>();
    window.open();
    window.line(2)->setText(QStringLiteral("tel. 22 555 12 34"));
    press(&window, QStringLiteral("Zapisz"));
    // The whole list is compared, so the failure must be reported exactly once.
    QCOMPARE(m_installation->dialogs.messages(), QStringList{QStringLiteral("Nie udało się zapisać pliku ustawień")});
    QVERIFY(window.isVisible());
    QCOMPARE(window.line(2)->text(), QStringLiteral("tel. 22 555 12 34"));
    // The program's memory must keep the old value as well, or it would print a footer that is not
    // in the file. The file itself cannot be compared here, being a folder.
    QCOMPARE(program().settings.value("Stopka2"), m_before.value("Stopka2"));
}

void SettingsTest::ustawieniaStoresItsThreeValues()
{
    Ustawienia &window = program().window<Ustawienia>();
    window.open();
    QCOMPARE(window.windowTitle(), QStringLiteral("Ustawienia"));
    QCOMPARE(window.voivodeship()->count(), 49);
    QCOMPARE(window.voivodeship()->itemText(0), Voivodeship::names().first());
    QCOMPARE(window.voivodeship()->currentText(), m_before.value("WojStart"));
    QCOMPARE(window.leadTime()->text(), m_before.value("CzasMon"));
    QCOMPARE(window.printFont()->text(), m_before.value("DrukFon"));

    // findText() gives -1 for a name that is not in the list, which would leave nothing selected;
    // the comparison after saving would show it.
    window.voivodeship()->setCurrentIndex(window.voivodeship()->findText(QStringLiteral("Łódzkie")));
    window.leadTime()->selectAll();
    typeText(window.leadTime(), QStringLiteral("007"));
    // The answer is set before the click, because the font dialog is asked for during the click. A
    // cancelled dialog must leave the font's name as it was.
    m_installation->dialogs.answerCancelFont();
    window.findChild<QToolButton *>(QStringLiteral("fontButton"))->click();
    QCOMPARE(window.printFont()->text(), m_before.value("DrukFon"));
    // Only the family reaches the field and the file; the size of 14 appears in neither.
    m_installation->dialogs.answerFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    window.findChild<QToolButton *>(QStringLiteral("fontButton"))->click();
    QCOMPARE(window.printFont()->text(), QStringLiteral("DejaVu Sans"));
    press(&window, QStringLiteral("Zapisz"));
    QVERIFY(!window.isVisible());
    // The lead time typed as "007" is stored as the number it stands for, 7, and not as typed.
    QCOMPARE(storedValues(), expected({{"WojStart", "Łódzkie"}, {"CzasMon", "7"}, {"DrukFon", "DejaVu Sans"}}));

    // A name typed that the list does not hold.
    window.open();
    QCOMPARE(window.leadTime()->text(), QStringLiteral("7"));
    // The list is editable, so it has a line edit, and its text is saved even when it matches no
    // entry.
    window.voivodeship()->lineEdit()->selectAll();
    typeText(window.voivodeship()->lineEdit(), QStringLiteral("Zagranica"));
    press(&window, QStringLiteral("Zapisz"));
    QCOMPARE(storedValues().value("WojStart"), QStringLiteral("Zagranica"));
    QVERIFY(m_installation->dialogs.messages().isEmpty());
}

void SettingsTest::leadTimeFieldRefusesOtherKeys()
{
    Ustawienia &window = program().window<Ustawienia>();
    window.open();
    QLineEdit *field = window.leadTime();
    field->setFocus();
    field->selectAll();
    // A wrong key, Backspace too, is said and empties the field.
    typeText(field, QStringLiteral("1a4"));
    // Step by step: 1 is taken, a is refused and empties the field, then 4 is typed into the empty
    // field. That leaves "4" and one message.
    QCOMPARE(field->text(), QStringLiteral("4"));
    QCOMPARE(m_installation->dialogs.messages(), QStringList{QStringLiteral("Zła wartość")});
    typeText(field, QStringLiteral("2"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // The field held "42". Backspace does not just remove the 2: it is refused like a letter, so
    // the whole field is emptied and a second message is shown.
    QCOMPARE(field->text(), QString());
    QCOMPARE(m_installation->dialogs.messages().size(), 2);
    // The keys that type no character edit without a word.
    typeText(field, QStringLiteral("15"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Delete);
    // Left moves the cursor between 1 and 5, and Delete removes the 5. The count of messages stays
    // at 2, so neither key was refused.
    QCOMPARE(field->text(), QStringLiteral("1"));
    QCOMPARE(m_installation->dialogs.messages().size(), 2);

    // Emptied, or pasted with something else, it is no lead time: nothing stored.
    for (const QString &text : {QString(), QStringLiteral("2 dni")}) {
        // setText() goes past the check on single keys, as pasting does, so this shows that saving
        // checks the whole text again.
        field->setText(text);
        press(&window, QStringLiteral("Zapisz"));
        QCOMPARE(m_installation->dialogs.lastMessage(), QStringLiteral("Zła wartość"));
        QVERIFY(window.isVisible());
        QCOMPARE(field->text(), text);
    }
    QCOMPARE(storedValues(), m_before);
    QCOMPARE(program().settings.value("CzasMon"), m_before.value("CzasMon"));
}

void SettingsTest::screenshots()
{
    KURANDIS_SCREENSHOTS_WANTED();
    // Each window as it opens.
    const auto shoot = [&](QWidget &window, const QString &name) {
        // A failed check leaves only the lambda, so the remaining windows are still photographed
        // and the test is marked as failed.
        QVERIFY(Screenshots::save(window, name));
        window.close();
    };
    // open() fills and shows the window, and asking the program for the same type again gives that
    // same window, so it has to be opened before it is passed on.
    program().window<KonfPrint>().open(2);
    shoot(program().window<KonfPrint>(), QStringLiteral("konfprint"));
    program().window<KonfPrintW>().open(1);
    shoot(program().window<KonfPrintW>(), QStringLiteral("konfprintw"));
    program().window<Stopka>().open();
    shoot(program().window<Stopka>(), QStringLiteral("stopka"));
    program().window<Ustawienia>().open();
    shoot(program().window<Ustawienia>(), QStringLiteral("ustawienia"));
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
