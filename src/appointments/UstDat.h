#pragma once

#include <QDate>
#include <QWidget>

class Program;
class QLineEdit;

// "Ustawianie daty": the day the appointment book jumps to. OK (or Enter in
// any box) with a valid date closes it and reports the day; an invalid date is
// refused without a word and the dialog stays open.
class UstDat : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "terminarz")

public:
    explicit UstDat(Program &program);

    // Prefilled from the book's date label "dd.mm.yy"; shown without blocking.
    void openFor(const QString &dateLabel);
    void accept();

    QLineEdit *dayBox() const { return m_day; }
    QLineEdit *monthBox() const { return m_month; }
    QLineEdit *yearBox() const { return m_year; }

signals:
    void dayChosen(QDate day);

private:
    Program &m_program;
    QLineEdit *m_day = nullptr;
    QLineEdit *m_month = nullptr;
    QLineEdit *m_year = nullptr;
};
