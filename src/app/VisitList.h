#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One line of a patient's visit list file: the visit's date, its kind and the
// key of its record in `wizyta`.
struct VisitListEntry
{
    QString date;
    QString kind;
    int visitId = 0;

    // The line shown in the card's list "Dotychczasowe wizyty:".
    QString lineText() const { return date + QStringLiteral("      ") + kind; }
};

// The visits of one visit list file, read as a scan of its bytes: where each
// visit's group starts and its key. The texts of a visit are decoded when first
// asked for and kept, so a list of 10 000 visits costs what the rows shown
// cost. Copies share what was decoded.
class VisitListRows
{
public:
    VisitListRows() = default;
    // The visits of the file's bytes (code page 1250), read as VisitList::read() does.
    explicit VisitListRows(const QByteArray &bytes);

    qsizetype size() const { return m_groups ? qsizetype(m_groups->size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    int visitId(qsizetype i) const { return (*m_groups)[size_t(i)].visitId; }
    // The visit at position i (0 <= i < size()).
    VisitListEntry at(qsizetype i) const;
    // The visit at position i, or an empty entry (visit id 0) outside the list.
    VisitListEntry value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : VisitListEntry{}; }
    QString lineText(qsizetype i) const;
    // Every visit, decoded.
    QList<VisitListEntry> all() const;

private:
    struct Span
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    struct Fields
    {
        Span date;
        Span kind;
    };
    // A visit as the scan found it: where its group starts (read again when
    // its texts are asked for) and its key. Eight bytes a visit.
    struct Group
    {
        quint32 start = 0;
        int visitId = 0;
    };
    Fields fields(qsizetype i) const;
    QString text(Span span) const;

    QByteArray m_bytes;
    std::shared_ptr<const std::vector<Group>> m_groups;
    // By position, the groups the quick pass left to the field scanner
    // (blanks, other quoting, what follows damage), with their fields.
    std::shared_ptr<const QHash<qsizetype, Fields>> m_otherGroups;
    std::shared_ptr<QHash<qsizetype, QString>> m_lines; // by position, the lines decoded so far
};

// The visit list file of one patient, written by the visit window.
namespace VisitList {

// AppDir + "wizyty/" + patient Id + ".txt".
QString fileName(const QString &appDir, int patientId);

// Every visit the file lists, in file order: comma-separated input, three
// fields per visit (date, kind, whole-number key). A missing or unreadable file
// gives an empty list. A damaged group (a key that is no whole number, a lost
// or extra line) is skipped and every good visit after it is kept; an
// incomplete last group is dropped.
VisitListRows scan(const QString &path);
// The same, every visit decoded.
QList<VisitListEntry> read(const QString &path);

} // namespace VisitList
