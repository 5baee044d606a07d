#pragma once

#include "history/HistoryFilter.h"
#include "history/LineDetail.h"

#include <QWidget>
#include <memory>

class Database;
class DateBox;
class HistoryModel;
class Program;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// "Historia zmian": the history of one record file, newest first, filtered by
// patient, user, days and event; a line's detail, the printout and the CSV
// file of what the filter shows. An administrator's window: it reads the
// history and never changes it.
class HistoriaZmian : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "historia")
    Q_CLASSINFO("escapeCloses", "yes")

public:
    explicit HistoriaZmian(Program &program, QWidget *parent = nullptr);
    ~HistoriaZmian() override;

    // The Administrator menu's "Historia zmian": the main file, unfiltered.
    void open();
    // The card's "Historia karty": the main file, the lines of that patient.
    void openForPatient(qint64 patient);

    HistoryFilter filter() const { return m_filter; }
    HistoryModel *model() const { return m_model; }
    // Where a replaced file's versions are read from (FileVersions::read by default).
    void setFileVersionReader(LineDetail::FileVersionReader reader) { m_versions = std::move(reader); }

    // The detail of the list's line `row` (double-click or Enter).
    void showDetail(int row);
    void print();
    void exportCsv();

private:
    bool allowed();
    void showFilter(const HistoryFilter &filter);
    // Reads the boxes into a filter; false (after saying so) for a day that is none.
    bool readFilter(HistoryFilter *filter);
    void apply();
    void applyFromBoxes();
    void fillUsers();
    QString patientName(qint64 patient);
    Database *database(const QString &fileName);
    void closeFiles();
    void bringUp();

    Program &m_program;
    HistoryFilter m_filter;
    HistoryModel *m_model;
    QComboBox *m_file;
    QLineEdit *m_patient;
    QLabel *m_patientName;
    QComboBox *m_user;
    DateBox *m_from;
    DateBox *m_to;
    QComboBox *m_event;
    QTableView *m_list;
    LineDetail::FileVersionReader m_versions;
    std::unique_ptr<Database> m_main; // lekovia.mdb: the chain of the records and the patients' names
    std::unique_ptr<Database> m_other; // the dictionaries' or the users' file when chosen
};
