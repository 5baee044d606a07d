#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// A condition on the fields of one record, built from values and never from
// SQL text: what a user typed is always a literal value. Empty by default.
class Criterion
{
public:
    enum class Test {
        Contains,   // the field holds the text anywhere, letter case ignored
        BeginsWith, // the field begins with the text, letter case ignored
        Equals,     // the field equals the text, letter case ignored
        Exactly,    // the field equals the value exactly (keys, dates); uses an index
        AtLeast,    // the field is the value or above it, compared as stored (keys, ISO times); uses an index
        Below,      // the field is below the value, compared as stored
    };
    enum class Join { And, Or };

    Criterion() = default;

    static Criterion contains(const QString &field, const QString &text);
    static Criterion beginsWith(const QString &field, const QString &text);
    static Criterion equals(const QString &field, const QString &text);
    static Criterion exactly(const QString &field, const QVariant &value);
    static Criterion atLeast(const QString &field, const QVariant &value);
    static Criterion below(const QString &field, const QVariant &value);
    // The test compares the value as the field stores it, not as folded text.
    static bool comparesStored(Test test) { return test == Test::Exactly || test == Test::AtLeast || test == Test::Below; }

    // Joining with an empty criterion gives the other one unchanged.
    Criterion operator&&(const Criterion &other) const { return joined(Join::And, other); }
    Criterion operator||(const Criterion &other) const { return joined(Join::Or, other); }
    Criterion andAlso(const Criterion &other) const { return joined(Join::And, other); }
    Criterion orElse(const Criterion &other) const { return joined(Join::Or, other); }

    bool isEmpty() const { return !m_node; }

    // The shape, for the compiler: a leaf test or a join of two criteria.
    bool isJoin() const;
    Join join() const;
    Criterion left() const;
    Criterion right() const;
    Test test() const;
    QString field() const;
    QVariant value() const;

private:
    struct Node;
    explicit Criterion(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static Criterion leaf(Test test, const QString &field, const QVariant &value);
    Criterion joined(Join join, const Criterion &other) const;

    std::shared_ptr<const Node> m_node;
};
