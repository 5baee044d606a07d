/*
 * Builds condition trees from shared nodes that do not change once made. The named factories go
 * through leaf() for a single test, and the operators go through joined(), which hangs two
 * existing trees under a new node without copying them. Since nodes are held as pointers to const,
 * criteria sharing a subtree cannot disturb one another. The accessors answer with defaults on an
 * empty criterion, so a reader asks isEmpty() and isJoin() first.
 */
#include "store/Criterion.h"

// A join uses join, left and right; a leaf uses test, field and value. The other members keep
// their defaults.
struct Criterion::Node
{
    bool isJoin = false;
    Join join = Join::And;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
    Test test = Test::Contains;
    QString field;
    QVariant value;
};

Criterion Criterion::leaf(Test test, const QString &field, const QVariant &value)
{
    auto node = std::make_shared<Node>();
    node->test = test;
    node->field = field;
    node->value = value;
    return Criterion(std::move(node));
}

Criterion Criterion::contains(const QString &field, const QString &text) { return leaf(Test::Contains, field, text); }
Criterion Criterion::beginsWith(const QString &field, const QString &text) { return leaf(Test::BeginsWith, field, text); }
Criterion Criterion::equals(const QString &field, const QString &text) { return leaf(Test::Equals, field, text); }
Criterion Criterion::exactly(const QString &field, const QVariant &value) { return leaf(Test::Exactly, field, value); }
Criterion Criterion::atLeast(const QString &field, const QVariant &value) { return leaf(Test::AtLeast, field, value); }
Criterion Criterion::below(const QString &field, const QVariant &value) { return leaf(Test::Below, field, value); }

Criterion Criterion::joined(Join join, const Criterion &other) const
{
    // Two empty criteria give an empty one, so a filter can grow from Criterion().
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    auto node = std::make_shared<Node>();
    node->isJoin = true;
    node->join = join;
    node->left = m_node;
    node->right = other.m_node;
    return Criterion(std::move(node));
}

bool Criterion::isJoin() const { return m_node && m_node->isJoin; }
Criterion::Join Criterion::join() const { return m_node ? m_node->join : Join::And; }
Criterion Criterion::left() const { return m_node ? Criterion(m_node->left) : Criterion(); }
Criterion Criterion::right() const { return m_node ? Criterion(m_node->right) : Criterion(); }
Criterion::Test Criterion::test() const { return m_node ? m_node->test : Test::Contains; }
QString Criterion::field() const { return m_node ? m_node->field : QString(); }
QVariant Criterion::value() const { return m_node ? m_node->value : QVariant(); }
