#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

class Program;
class QKeyEvent;
class QTimer;
class RecordSet;
struct TableDef;
class QWidget;

// The field-by-field saving rule of the windows that edit one record at a time
// (the patient card, the visit window, the employee register):
//
// 1. every change of a bound control that load() did not make marks its field
//    changed, however it was made: typing, a paste with the mouse or the
//    context menu, Delete, Undo, a tick. Nothing is marked while editing is not
//    allowed (the level "1", a read-only form, no current record);
// 2. a changed text saves at once (or when the window calls changeMade());
//    check boxes start no save of their own: they go with the next save, a
//    move to another record (saveIfChanged) or closing;
// 3. a bound box losing the focus saves what is pending;
// 4. a save writes only the fields changed since they were shown, and values
//    the window wrote itself inside withoutSaving(). A field that another
//    workstation changed in the store since it was shown is not overwritten:
//    the control shows the stored value and the window says so, once per save
//    (conflictMessage()). Fields not changed here show what others stored;
//    a computed box (bindComputed) goes with the save of the change it follows;
// 5. a save while the user types waits only briefly for a lock held
//    elsewhere, so no key is held up or lost. A save the store refuses says
//    why without a message box, which would take the keys typed next: the
//    window's notice (failureChanged, shown by SaveNotice) says "Nie udało
//    się zapisać zmian: " and the reason until the change is saved. The
//    changes stay on screen and pending and are tried again at the next
//    change and in the background every second, so they are saved as soon as
//    the fault ends. Before a move or closing (saveIfChanged) a change that
//    still cannot be saved asks, in a message box, whether to try again or
//    drop it.
//
// A rich-text box saves when it loses the focus, not at every character (its
// text can be long), like a check box that also waits for leaving.
//
// In the history a field typed into key by key and then left is one change:
// the saves of keystrokes (a character typed, Backspace, Delete, a line break)
// are typing saves (RecordSet::Change::Typing), and leaving the field (the
// focus moving to another box, another record shown, a move or closing
// through saveIfChanged(), leaveFields()) closes them into one line from the
// value before the first keystroke to the value left. Any other change (a
// paste, a cut, undo or redo, the context menu, a tick, the window's own
// writing) is a change of its own, with its own line at once.
//
// Controls are bound by field name to the current record of a record set the
// window owns; load() fills them from the record without counting as a change.
// QLineEdit (DateBox among them), QPlainTextEdit, RichTextEdit (its plain
// text), QCheckBox and QComboBox (editable or not) can be bound.
//
// Binding a control that is missing (a misspelt name given to findChild) or of
// a kind the form cannot show throws BindError naming the field, so a window
// with a wrong name fails as it is made instead of crashing later.
class BindError : public std::logic_error
{
public:
    explicit BindError(const QString &field, const QString &problem);
    QString field() const { return m_field; }

private:
    QString m_field;
};

class BoundForm : public QObject
{
    Q_OBJECT

public:
    // When a change of the control's text saves: at once (step 2), or when the
    // window calls changeMade() after its own handling of the change.
    enum class ChangeSaving { Immediate, ByOwner };

    explicit BoundForm(Program &program, QObject *parent = nullptr);

    // The record set the controls show; not owned. nullptr shows nothing.
    void setRecordSet(RecordSet *records) { m_records = records; }
    RecordSet *recordSet() const { return m_records; }

    // Binds `control` to `field`, written back when it changes.
    // Throws BindError when `control` is null or cannot be bound.
    void bind(QWidget *control, const QString &field, ChangeSaving saving = ChangeSaving::Immediate);
    // The same for the child of `window` whose object name is `field`.
    void bindChild(const QWidget *window, const QString &field, ChangeSaving saving = ChangeSaving::Immediate);
    // Binds `control` to a field the window computes from other boxes: never
    // open for typing, written with the save of the change it follows.
    void bindComputed(QWidget *control, const QString &field, ChangeSaving saving = ChangeSaving::ByOwner);
    // Binds `control` to a field that is shown and never written (a key).
    void bindDisplay(QWidget *control, const QString &field);
    // A control without a field that follows steps 1 and 3 (a list of the window).
    void watch(QWidget *control);
    // Text boxes bound to Text fields of `table` take no more characters than
    // the field holds, so that the record always takes what the box shows.
    void limitTextLengths(const TableDef &table);
    // The control bound to `field` (letter case ignored); nullptr when none.
    QWidget *control(const QString &field) const;

    // Fills every bound control from the current record and forgets any
    // pending edit or change. Without a current record the controls are
    // emptied and locked until a record is loaded.
    void load();
    bool isLoading() const { return m_loading; }

    // True when changes can be kept: a current record, a level other than
    // "1", and the form not read only.
    bool mayEdit() const;
    // A change waits to be saved (step 2, 3, or a save that failed).
    bool editPending() const { return hasUnsavedChanges(); }
    bool hasUnsavedChanges() const;
    // The last save failed and nothing has been saved since.
    bool saveFailing() const { return m_failing; }
    // How often a failing save is tried again in the background.
    static constexpr int retryIntervalMs = 1000;

    // Runs `change` (the window's own writing into bound controls) without
    // that change saving the record; the values go with the next save.
    void withoutSaving(const std::function<void()> &change);

    // Step 2 for ByOwner boxes: saves when a change is pending.
    void changeMade();
    // Writes the pending changes into the current record (step 4), with the
    // values a window set itself in an edit it began; true when there was
    // nothing to write. False when editing is not allowed or the
    // store refuses; a refusal is reported once (step 5).
    bool save();
    // Saves a pending change before a move or closing; when the store refuses,
    // asks whether to try again or drop the change. False when a change was
    // dropped (the controls then show the record as stored).
    bool saveIfChanged();
    // The fields typed into were left: their typing becomes history lines.
    // A failure to write them is logged; the lines are written at the next
    // leaving, or at the next start.
    void leaveFields();

    // The message shown when another workstation changed a field shown here.
    void setConflictMessage(const QString &text) { m_conflictMessage = text; }
    QString conflictMessage() const { return m_conflictMessage; }
    static QString defaultConflictMessage()
    {
        return QStringLiteral("Dane pacjenta zostały zmienione na innym stanowisku");
    }

    // Read only (the level "1"): nothing is saved and every bound control is
    // locked (text boxes read only, other controls disabled), so nothing looks
    // typed that is not kept. Leaving read only unlocks them; shown-only
    // fields stay locked.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

signals:
    // The record was written to the store.
    void saved();
    // load() filled the controls.
    void loaded();
    // A save failed (the text says why) or, with an empty text, the failing
    // change has been saved or dropped.
    void failureChanged(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a bound field holds that the record does not have yet.
    enum class Pending {
        None,
        Changed, // a change of the user's: saving is due
        Rider,   // written by the window in withoutSaving(): goes with the next save
    };
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        bool writable = true;
        bool typed = true; // false for a computed box
        ChangeSaving saving = ChangeSaving::Immediate;
        QVariant shown; // the record's value when last shown or saved
        Pending pending = Pending::None;
        bool keyed = false; // the pending change was made by keystrokes alone
    };

    void connectChanges(int index);
    // The key press being handled typed into `control` (see above).
    static bool isTypingKey(const QKeyEvent &event);
    bool typedNow(const QWidget *control) const;
    static void checkBindable(const QWidget *control, const QString &field);
    void controlChanged(int index);
    bool write(bool waitForLock);
    void failed(const QString &reason);
    void recovered();
    void retry();
    void dropChanges();
    void show(Binding &binding, const QVariant &value);
    static void showValue(QWidget *control, const QVariant &value);
    static QVariant valueOf(const QWidget *control);
    void updateLocks();
    static void lock(QWidget *control, bool locked);

    Program &m_program;
    RecordSet *m_records = nullptr;
    QList<Binding> m_bindings;
    QList<QPointer<QWidget>> m_watched;
    QString m_conflictMessage = defaultConflictMessage();
    bool m_loading = false;
    bool m_quiet = false;
    bool m_busy = false;     // saving or asking: changes are marked, nothing saves again
    bool m_failing = false; // the last save failed
    QString m_failureReason;
    QTimer *m_retry;
    // The control a key press is being handled by, until its release, and
    // whether that key types.
    QPointer<QObject> m_keyTarget;
    bool m_keyTypes = false;
    bool m_readOnly = false;
};
