/*
 * Checks how a BoundForm ties the fields of a record to edit controls: which controls it accepts,
 * when an edit reaches the database and when it must not. VisitForm supplies a real record shown
 * in three bound boxes, and tests compare what a box shows with what the table holds. The tests
 * that depend on focus must call show() first and check its result. The date box's own parsing and
 * the conversion of twips to pixels are checked here too.
 */
#include "app/BoundForm.h"
#include "app/DateBox.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/AccessLevel.h"
#include "richtext/RichTextEdit.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One visit record shown in a date box, a rich-text box and a line box, as
// the visit window binds them.
class VisitForm
{
public:
    // The order matters: the record is added before the record set is opened, so moveLast() lands
    // on it, and the boxes get their object names before bindChild() looks them up by those names.
    // load() comes last, when the record set and the bindings are in place.
    explicit VisitForm(const QVariantMap &stored)
        : visits(installation, Schema::mainDatabase(), QStringLiteral("wizyta"))
    {
        id = visits.add(stored);
        installation.program().CurrentLevel = AccessLevel::readWrite();
        window.setLayout(new QVBoxLayout);
        // The casts give the list a single element type; three different pointer types would not
        // deduce.
        for (QWidget *box : {static_cast<QWidget *>(date), static_cast<QWidget *>(drugs), static_cast<QWidget *>(pressure)})
            window.layout()->addWidget(box);
        date->setObjectName(QStringLiteral("data"));
        drugs->setObjectName(QStringLiteral("Leki"));
        pressure->setObjectName(QStringLiteral("Cisnienie"));
        database = installation.program().openDatabase(Schema::mainDatabase());
        records = database->openRecordSet(QStringLiteral("wizyta"));
        records->moveLast();
        form.setRecordSet(records.get());
        for (const char *field : {"data", "Leki", "Cisnienie"})
            form.bindChild(&window, QLatin1String(field));
        form.load();
    }

    // Focus moves are delivered as expected only in an active window, and saving on leaving a box
    // depends on them. Returns false if the window does not become active in time.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
    // Reads the value from the table by the record's id, not from the form, so an edit that was
    // never saved does not show up here.
    QVariant stored(const QString &field) const { return visits.value(id, field); }

    // Members are destroyed in reverse order, so the form goes before the record set it was given,
    // the record set before its database, and the installation last. The three boxes are raw
    // pointers because the window, as their parent, deletes them.
    TestInstallation installation;
    StoredTable visits;
    int id = 0;
    QWidget window;
    DateBox *date = new DateBox(&window);
    RichTextEdit *drugs = new RichTextEdit(&window);
    QLineEdit *pressure = new QLineEdit(&window);
    std::unique_ptr<Database> database;
    std::unique_ptr<RecordSet> records;
    BoundForm form{installation.program()};
};

} // namespace

class BoundFormTest : public QObject
{
    Q_OBJECT

private slots:
    void bindingAMissingOrUnbindableControlNamesTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("display");
        // No widget in the test carries either misspelt name, while "Zapisz" does exist but is a
        // button. For "id" the lookup passes a null pointer to bindDisplay().
        QTest::newRow("misspelt name") << QStringLiteral("Rozpoznanei") << false;
        QTest::newRow("misspelt shown-only name") << QStringLiteral("id") << true;
        QTest::newRow("a button") << QStringLiteral("Zapisz") << false;
    }
    void bindingAMissingOrUnbindableControlNamesTheField()
    {
        QFETCH(QString, field);
        QFETCH(bool, display);
        TestInstallation installation;
        QWidget window;
        (new QPushButton(&window))->setObjectName(QStringLiteral("Zapisz"));
        BoundForm form(installation.program());
        try {
            if (display)
                form.bindDisplay(window.findChild<QWidget *>(field), field);
            else
                form.bindChild(&window, field);
            QFAIL("no error for a control that cannot be bound");
        } catch (const BindError &error) {
            // The field's name must be in the error both as a value of its own and within the
            // message text.
            QCOMPARE(error.field(), field);
            QVERIFY2(QString::fromStdString(error.what()).contains(field), error.what());
        }
        // A refused binding leaves nothing behind: the form knows no control for that field.
        QCOMPARE(form.control(field), nullptr);
    }

    void richTextIsSavedOnLeavingNotAtEachCharacter_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("inserted without a key (a phrase, the menu's paste)") << false;
    }
    void richTextIsSavedOnLeavingNotAtEachCharacter()
    {
        QFETCH(bool, typed);
        VisitForm visit({{QStringLiteral("Leki"), QStringLiteral("Polopiryna")}});
        QVERIFY(visit.show());
        QCOMPARE(visit.drugs->text(), QStringLiteral("Polopiryna"));
        visit.drugs->setFocus(Qt::TabFocusReason);
        // With the cursor at the end the new text is appended to "Polopiryna", whichever way it is
        // entered.
        visit.drugs->moveCursor(QTextCursor::End);
        WindowDriver driver(visit.window);
        if (typed)
            driver.type(QStringLiteral("Leki"), QStringLiteral(" 3 x dziennie, łyżeczka"));
        else
            visit.drugs->textCursor().insertText(QStringLiteral(" 3 x dziennie, łyżeczka"));
        // The edit is in the box but the table still has the old text; it is written when the
        // focus moves on to the pressure box.
        QCOMPARE(visit.stored(QStringLiteral("Leki")).toString(), QStringLiteral("Polopiryna"));

        driver.leave(QStringLiteral("Leki"));
        QVERIFY(visit.pressure->hasFocus());
        QCOMPARE(visit.stored(QStringLiteral("Leki")).toString(), QStringLiteral("Polopiryna 3 x dziennie, łyżeczka"));
        QVERIFY(!visit.form.hasUnsavedChanges());
    }

    void richTextLeftUnchangedOrByAReaderSavesNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing typed") << AccessLevel::readWrite() << QString();
        QTest::newRow("reader types") << AccessLevel::readOnly() << QStringLiteral("x");
    }
    void richTextLeftUnchangedOrByAReaderSavesNothing()
    {
        QFETCH(QString, level);
        QFETCH(QString, typed);
        VisitForm visit({{QStringLiteral("Leki"), QStringLiteral("Polopiryna")}});
        // The level changes after the form was bound and loaded, so the reader's row passes only
        // if the level is looked at later than that.
        visit.installation.program().CurrentLevel = level;
        QVERIFY(visit.show());
        QSignalSpy saves(&visit.form, &BoundForm::saved);
        visit.drugs->setFocus(Qt::TabFocusReason);
        // In the first row the text is empty, so the box is merely entered and left again.
        typeText(visit.drugs, typed);
        visit.pressure->setFocus(Qt::TabFocusReason);
        QCOMPARE(saves.count(), 0);
        QCOMPARE(visit.stored(QStringLiteral("Leki")).toString(), QStringLiteral("Polopiryna"));
    }

    void dateBoxKeepsTheDateAsTypedAndRefusesLetters()
    {
        VisitForm visit({{QStringLiteral("data"), QStringLiteral("5.05.98")}});
        QVERIFY(visit.show());
        QCOMPARE(visit.date->text(), QStringLiteral("5.05.98"));
        // The date passed in is the reference day for two-digit years: seen from 2009, 98 means
        // 1998.
        QCOMPARE(visit.date->date(QDate(2009, 6, 15)), QDate(1998, 5, 5));

        visit.date->setFocus(Qt::TabFocusReason);
        visit.date->selectAll();
        // The letter is dropped and the other characters kept, so "12a.05.98" becomes "12.05.98".
        // Unlike the rich text, the date is in the table while the box still has the focus.
        typeText(visit.date, QStringLiteral("12a.05.98"));
        QCOMPARE(visit.date->text(), QStringLiteral("12.05.98"));
        QCOMPARE(visit.stored(QStringLiteral("data")).toString(), QStringLiteral("12.05.98"));

        // A date set under withoutSaving() must still be written by a later explicit save().
        visit.form.withoutSaving([&] { visit.date->setDate(QDate(2009, 6, 15)); });
        QVERIFY(visit.form.save());
        QCOMPARE(visit.stored(QStringLiteral("data")).toString(), QStringLiteral("15.06.09"));
        QCOMPARE(visit.date->date(QDate(2009, 6, 15)), QDate(2009, 6, 15));
        // The digits fit the pattern, but February has no 31st, so the box keeps the text and
        // gives no date.
        visit.date->setText(QStringLiteral("31.02.98"));
        QCOMPARE(visit.date->date(QDate(2009, 6, 15)), std::nullopt);
    }

    void twipsBecomeTheNearestPixel_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // The values fit 15 twips to a pixel: 9480 / 15 is 632, and 50 / 15 is 3.33, which becomes
        // 3. A negative length keeps its sign.
        QTest::newRow("whole pixels") << 9480 << 632;
        QTest::newRow("a third rounds down") << 50 << 3;
        QTest::newRow("two thirds round up") << 5010 << 334;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative, as positive") << -5010 << -334;
    }
    void twipsBecomeTheNearestPixel()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips), pixels);
    }
};

QTEST_MAIN(BoundFormTest)
#include "BoundFormTest.moc"
