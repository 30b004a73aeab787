/*
 * Turns Space or Select with no modifier on a checkable, enabled current row into a toggle of its
 * check mark, whichever cell has focus. Every other key or row goes on to the tree's usual
 * handling.
 */
#include "ripper/TrackListView.h"

#include <QKeyEvent>

namespace ripper {

TrackListView::TrackListView(QWidget* parent) : QTreeWidget(parent) {}

void TrackListView::keyPressEvent(QKeyEvent* event)
{
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    QTreeWidgetItem* row = currentItem();
    if (space && event->modifiers() == Qt::NoModifier && row && (row->flags() & Qt::ItemIsUserCheckable) &&
        (row->flags() & Qt::ItemIsEnabled)) {
        row->setCheckState(CheckColumn, row->checkState(CheckColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace ripper
