#pragma once

#include <QWidget>

class Program;
class QComboBox;
class QLineEdit;
class QToolButton;

// "Ustawienia": the voivodeship of every new card ("WojStart"), the reminder
// lead time in days ("CzasMon") and the face of the print font ("DrukFon").
//
// The lead-time field takes digits and editing keys; any other character is
// refused with "Zła wartość" and the field stays as it was. "Zapisz" stores
// the three values only when the lead time is a whole number ("007" is 7).
class Ustawienia : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "ustawienia")

public:
    explicit Ustawienia(Program &program, QWidget *parent = nullptr);

    QComboBox *voivodeship() const { return m_voivodeship; }
    QLineEdit *leadTime() const { return m_leadTime; }
    QLineEdit *printFont() const { return m_font; }

public slots:
    // Shows the stored values; an open window comes to the front as it is.
    void open();
    void chooseFont();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Program &m_program;
    QComboBox *m_voivodeship;
    QLineEdit *m_leadTime;
    QLineEdit *m_font;
    QToolButton *m_fontButton;
};
