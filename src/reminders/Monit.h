#pragma once

#include "app/SharedTextFile.h"
#include "reminders/Occasions.h"

#include <QList>
#include <QMainWindow>

class Program;
class QLineEdit;
class RichTextEdit;

// The letter editor "Monit": one letter to the patient on the card, a reminder
// of the next visit or an occasion card. Seven plain fields (salutation, first
// name, surname, street, town, date, hour) and the letter's rich text.
//
// Every activation fills fields 1 to 5 from the patient card, and 6 and 7 from
// the visit window's next appointment (when that visit is the card patient's)
// unless an occasion box opened the letter: an occasion card keeps its date
// until a plain opening.
// "&Zapisz" files the letter as a reminder under the date of field 6 and
// empties the letter text, so that the next letter starts afresh.
class Monit : public QMainWindow
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "monity")

public:
    explicit Monit(Program &program);

    // "&Monity" > "&Edytuj" and the visit window's reminder box.
    void open();
    // The visit window's reminder box: as open(), and a window that was
    // closed starts from the visit reminder's template, not from a letter
    // left there unfiled.
    void openForVisitReminder();
    // A ticked occasion box: its template, the occasion's coming date, no hour.
    void openForOccasion(Occasion occasion);

    // "&Zapisz": files the letter and closes the window. False when nothing
    // was filed (field 6 empty or no date: nothing or a word is said; a
    // failure to write: "Nie udało się zapisać monitu"), the window staying open.
    bool fileReminder();
    // "&Drukuj" and the picture button.
    void printLetter();
    // The "&Treść" items: the letter text is cleared, then the file loaded.
    void loadTemplate(const QString &relativeName);
    void loadChosenFile();
    // The letter from the file; a file that is not RTF is named in a message and not shown.
    void showLetterFile(const QString &path);
    void saveToChosenFile();

    // Field 1 to 7.
    QLineEdit *field(int number) const { return m_fields.value(number - 1); }
    QStringList fieldTexts() const;
    RichTextEdit *letter() const { return m_letter; }

    // Fills the fields from the card and the visit window, as an activation does.
    void refill();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildFields();
    void fillOccasionDate(Occasion occasion);
    void present();

    Program &m_program;
    QList<QLineEdit *> m_fields;
    RichTextEdit *m_letter = nullptr;
    // The file the letter was loaded from, as it was then: "&Zapisz do pliku"
    // onto it keeps another workstation's later letter (SharedTextFile).
    SharedTextFile m_letterFile;
    // Fields 6 and 7 hold an occasion's date and no hour, not the next visit's.
    bool m_occasionLetter = false;
    // The activation that the opening itself brings has been served already.
    bool m_openingFilled = false;
    bool m_placed = false;
};
