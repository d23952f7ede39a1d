#pragma once
#include <QComboBox>
#include <QList>

namespace varo {

// The page drop-down. It is as wide as its widest entry (and at least its
// minimum contents length), as a QComboBox that adjusts to its contents is,
// but it measures only the entries added since it last measured: a long
// report adds one at every page end, and Qt's own box measures them all
// again each time its size is asked for.
class PageBox : public QComboBox {
public:
    explicit PageBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void measureAfresh() const;

    QList<QMetaObject::Connection> m_watching;
    mutable int m_measured = 0; // the first entries, measured
    mutable int m_widest = 0;   // the widest of them, in pixels
};

} // namespace varo
